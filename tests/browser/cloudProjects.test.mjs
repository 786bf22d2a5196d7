// The projects page's cloud section, switched on by its setting, against a loopback stub of the account
// service: signing in through the sign-in page, the profile's cards, creating a cloud project, every answer of
// "Add Member", and logging out. Tokens travel only as bearer headers: never into app.db or the console.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { startAccountStub } from './accountStub.mjs';
import { launchBrowser, startHttpHost } from './browser.mjs';

const TOKEN = 'cloud-token-5d2e';
const REFRESH = 'cloud-refresh-8a41';
const USER = { id: 'u7', email: 'ann@example.com', creatorDisplayName: 'Ann Vale', creatorDisplayColor: '#336699' };

// The profile's projects: one complete, one with every field left to its default.
const PROFILE_PROJECTS = [
  { id: 'c1', name: 'Harbor Lights', role: 'owner', data: { description: 'A port town mystery' }, members: [{ id: 'u7' }, { id: 'u8' }], updated: '2026-12-01' },
  { id: 'c2' },
];

// "Add Member" answers by the e-mail asked for.
const MEMBER_SUMMARIES = {
  'new@example.com': { added: ['new@example.com'] },
  'bob@example.com': { summary: { added: [], alreadyMembers: ['bob@example.com'] } },
  'ghost@example.com': { notFound: ['ghost@example.com'] },
  'owner@example.com': { owners: 1 },
  'odd@example.com': {},
};

const created = [];
const bearerOk = (headers) => headers.authorization === `Bearer ${TOKEN}`;
const refused = { error: { code: -32001, message: 'unauthorized', data: { code: 'UNAUTHORIZED' } } };

const METHODS = {
  'user.requestAuthOtp': () => ({ result: { sent: true } }),
  'user.authenticate': () => ({ result: { isNewUser: false, authToken: TOKEN, refreshToken: REFRESH, user: USER } }),
  'user.getProfile': (params, headers) => (bearerOk(headers) ? { result: { user: USER, projects: [...created, ...PROFILE_PROJECTS] } } : refused),
  'project.createProject': ({ name, description }, headers) => {
    if (!bearerOk(headers)) return refused;
    const project = { id: `n${created.length + 1}`, name, role: 'owner', data: { description }, members: [{ id: 'u7' }] };
    created.unshift(project);
    return { result: project };
  },
  'project.addMembers': ({ memberEmails }, headers) => (bearerOk(headers) ? { result: MEMBER_SUMMARIES[memberEmails[0]] } : refused),
};

let stub;
let served;
let browser;
let page;
const consoleText = [];

before(async () => {
  stub = await startAccountStub(METHODS);
  served = await startHttpHost();
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  page.on('console', (message) => consoleText.push(message.text()));
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await stub.routeFrom(page);
  await page.goto(`${served.origin}/projects`);
  await page.waitForSelector('body[data-ready]');
  // The switch is a setting; the page reads it when it is shown again.
  await page.evaluate(() => window.__velmora.appService.setUserConfig('projects.showCloudProjects', true));
  await page.evaluate(() => window.__velmora.appService.navigate('/authenticate'));
  await page.getByTestId('auth-back').click();
  await page.waitForURL((url) => url.pathname === '/projects');
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  stub?.close();
});

const section = () => page.getByTestId('cloud-section');
const cardNames = () => page.getByTestId('cloud-project-card').locator('.cardName').allTextContents();
const alertText = () => page.locator('lmcr-global-ui .message');
const dismissAlert = () => page.locator('lmcr-global-ui lmcr-button').last().click();
const dialogField = (name) => page.locator(`lmcr-global-ui [data-field="${name}"] input`);
const dialogButton = (id) => page.locator(`lmcr-global-ui [data-testid="${id}"]`);
const setting = (key) => page.evaluate((name) => window.__velmora.appService.getUserConfig(name), key);
const appDbText = () => execFileSync('python3', ['-c', 'import sqlite3, sys\nprint(sqlite3.connect(sys.argv[1]).execute("SELECT group_concat(value) FROM kv").fetchone()[0])', path.join(served.host.configDir, 'app.db')], { encoding: 'utf8' });

async function chooseCardMenu(name, entry) {
  await page.getByTestId('cloud-project-card').filter({ hasText: name }).click({ button: 'right' });
  await page.locator('lmcr-global-ui').getByText(entry, { exact: true }).click();
}

describe('the cloud section, switched on', () => {
  test('signed out it offers only the login, which leads to the sign-in page', async () => {
    await section().getByText('Login to see your cloud projects').waitFor();
    await section().getByText('Authenticate to load projects from your Velmora account.').waitFor();
    await section().getByText('Cloud projects are the projects stored in your Velmora account.').waitFor();
    assert.equal(await page.getByTestId('create-cloud-project').count(), 0);
    await page.getByTestId('cloud-login').click();
    await page.waitForURL((url) => url.pathname === '/authenticate');
  });

  test('signing in shows the user and the profile\'s projects with their defaults', async () => {
    await page.locator('[data-field="email"] input').fill(USER.email);
    await page.getByTestId('request-otp').click();
    await page.locator('[data-field="otp"] input').fill('424242');
    await page.getByTestId('next').click();
    await page.waitForURL((url) => url.pathname === '/projects');

    await page.getByTestId('cloud-user').filter({ hasText: 'Ann Vale' }).waitFor();
    await page.getByTestId('cloud-project-card').nth(1).waitFor();
    assert.deepEqual(await cardNames(), ['Harbor Lights', 'Untitled']);
    const [first, second] = await page.getByTestId('cloud-project-card').allInnerTexts();
    for (const text of ['owner', 'A port town mystery', '2 members', 'Updated 2026-12-01']) assert.ok(first.includes(text), `${text} in ${first}`);
    for (const text of ['member', '0 members']) assert.ok(second.includes(text), `${text} in ${second}`);
    assert.deepEqual((await setting('auth.user')), {
      id: 'u7', email: USER.email, name: 'Ann Vale', displayColor: '#336699', avatar: undefined, registered: true,
    });
    const profileCall = stub.calls.find(({ method }) => method === 'user.getProfile');
    assert.equal(profileCall.authorization, `Bearer ${TOKEN}`);
  });

  test('a cloud project needs a name; the created one is put first', async () => {
    await page.getByTestId('create-cloud-project').click();
    await dialogButton('submit').click();
    await page.locator('lmcr-global-ui').getByText('Project name is required').waitFor();
    await dialogField('name').fill('  Night Ferry ');
    await dialogField('description').fill('  crossing at dawn  ');
    await dialogButton('submit').click();
    await page.getByTestId('cloud-project-card').nth(2).waitFor();
    assert.deepEqual(await cardNames(), ['Night Ferry', 'Harbor Lights', 'Untitled']);
    const call = stub.calls.findLast(({ method }) => method === 'project.createProject');
    assert.deepEqual(call.params, { name: 'Night Ferry', description: 'crossing at dawn' });
  });

  test('"Add Member" refuses a malformed address and answers each summary with its own text', async () => {
    await chooseCardMenu('Harbor Lights', 'Add Member');
    await page.locator('lmcr-global-ui').getByText('Add Member - Harbor Lights').waitFor();
    await dialogField('email').fill('not an address');
    await dialogButton('submit').click();
    await page.locator('lmcr-global-ui').getByText('Please enter a valid email address').waitFor();
    await dialogButton('cancel').click();

    const answers = [
      ['new@example.com', 'Member added.'],
      ['bob@example.com', 'User is already a member.'],
      ['ghost@example.com', 'User not found.'],
      ['owner@example.com', 'Project owner cannot be added as a member.'],
      ['odd@example.com', 'No member was added.'],
    ];
    for (const [email, text] of answers) {
      await chooseCardMenu('Harbor Lights', 'Add Member');
      await dialogField('email').fill(email);
      const profileReload = page.waitForRequest((request) => request.postData()?.includes('"user.getProfile"'));
      await dialogButton('submit').click();
      await alertText().filter({ hasText: text }).waitFor();
      await dismissAlert();
      await profileReload;
      const call = stub.calls.findLast(({ method }) => method === 'project.addMembers');
      assert.deepEqual(call.params, { projectId: 'c1', memberEmails: [email] });
    }
  });

  test('the user menu edits the profile and the e-mail kept in "auth.user"', async () => {
    const chooseUserMenu = async (entry) => {
      await page.getByTestId('cloud-user').click();
      await page.locator('lmcr-global-ui').getByText(entry, { exact: true }).click();
    };
    await chooseUserMenu('Edit profile');
    await page.locator('lmcr-global-ui').getByText('Edit Profile').waitFor();
    await dialogField('displayName').fill('Ann V.');
    await dialogButton('submit').click();
    await page.getByTestId('cloud-user').filter({ hasText: 'Ann V.' }).waitFor();
    assert.deepEqual(await setting('auth.user'), { email: USER.email, name: 'Ann V.', displayColor: '#336699', avatar: '' });

    await chooseUserMenu('Settings');
    await dialogField('email').fill('');
    await dialogButton('submit').click();
    await page.locator('lmcr-global-ui').getByText('This field is required').waitFor();
    await dialogField('email').fill('ann.vale@example.com');
    await dialogButton('submit').click();
    await page.locator('lmcr-global-ui [data-field="email"]').waitFor({ state: 'detached' });
    assert.equal((await setting('auth.user')).email, 'ann.vale@example.com');
    assert.equal((await setting('auth.user')).name, 'Ann V.');
  });

  test('Logout asks first, then clears the session, the user and the list', async () => {
    await page.getByTestId('cloud-user').click();
    await page.locator('lmcr-global-ui').getByText('Logout', { exact: true }).click();
    await alertText().filter({ hasText: 'Are you sure you want to logout?' }).waitFor();
    await page.locator('lmcr-global-ui lmcr-button').filter({ hasText: 'Cancel' }).click();
    assert.equal((await setting('auth.session')).authToken, TOKEN);

    await page.getByTestId('cloud-user').click();
    await page.locator('lmcr-global-ui').getByText('Logout', { exact: true }).click();
    await page.locator('lmcr-global-ui lmcr-button').filter({ hasText: 'Logout' }).click();
    await section().getByText('Login to see your cloud projects').waitFor();
    assert.equal(await page.getByTestId('cloud-project-card').count(), 0);
    assert.equal(await setting('auth.session'), undefined);
    assert.equal(await setting('auth.user'), undefined);
  });

  test('no token reached app.db or the console', async () => {
    await page.evaluate(() => window.__velmora.flushPending());
    const stored = appDbText();
    const logged = consoleText.join('\n');
    for (const secret of [TOKEN, REFRESH]) {
      assert.ok(!stored.includes(secret), 'no token in app.db');
      assert.ok(!logged.includes(secret), 'no token in the console');
    }
  });
});
