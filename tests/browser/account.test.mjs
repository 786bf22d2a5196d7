// Signing in against a loopback JSON-RPC stub of the account service: a new user's expired register code
// is renewed once, the session is stored and the page returns to the projects; the tokens stay out of app.db.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { startAccountStub } from './accountStub.mjs';
import { launchBrowser, startHttpHost } from './browser.mjs';

const TOKEN = 'auth-token-7f3c';
const REFRESH = 'refresh-token-91ab';

let stub;
let served;
let browser;
let page;

// The service's answers: a new user, a first register code that has expired, a renewed one that works.
const METHODS = {
  'user.requestAuthOtp': () => ({ result: { sent: true } }),
  'user.authenticate': () => ({ result: { isNewUser: true, registerCode: ' code-1 ' } }),
  'user.register': ({ registerCode }) => (registerCode === 'code-2'
    ? { result: { authToken: TOKEN, refreshToken: REFRESH, user: { id: 'u1', email: 'ann@example.com', creatorDisplayName: 'Ann' } } }
    : { error: { code: -32000, message: 'expired', data: { code: 'REGISTER_CODE_EXPIRED' } } }),
  'user.reissueToken': () => ({ result: { token: ' code-2 ' } }),
};

before(async () => {
  stub = await startAccountStub(METHODS);
  served = await startHttpHost();
  browser = await launchBrowser();
  page = await browser.newPage();
  await stub.routeFrom(page);
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  stub?.close();
});

const appDbText = () => execFileSync('python3', ['-c', 'import sqlite3, sys\nprint(sqlite3.connect(sys.argv[1]).execute("SELECT group_concat(value) FROM kv").fetchone()[0])', path.join(served.host.configDir, 'app.db')], { encoding: 'utf8' });

test('a new user registers after one renewal of an expired code and lands on the projects', async () => {
  await page.goto(`${served.origin}/authenticate`);
  await page.locator('[data-field="email"] input').fill('ann@example.com');
  await page.getByTestId('request-otp').click();
  await page.getByTestId('requested-email').filter({ hasText: 'ann@example.com' }).waitFor();
  await page.locator('[data-field="otp"] input').fill('123456');
  await page.getByTestId('next').click();
  await page.getByText('Complete registration to continue.').waitFor();

  await page.locator('[data-field="acceptTerms"] input').check();
  await page.getByTestId('register').click();
  await page.locator('lmcr-global-ui .message').filter({ hasText: 'Please accept Terms and Privacy Policy.' }).waitFor();
  await page.locator('lmcr-global-ui lmcr-button').last().click();
  await page.locator('[data-field="acceptPrivacy"] input').check();
  await page.getByTestId('register').click();
  await page.waitForURL((url) => url.pathname === '/projects');

  assert.deepEqual(stub.calls.map(({ method }) => method), ['user.requestAuthOtp', 'user.authenticate', 'user.register', 'user.reissueToken', 'user.register']);
  assert.deepEqual(stub.calls.slice(2).map(({ params }) => params.registerCode), ['code-1', 'code-1', 'code-2']);
  const session = await page.evaluate(() => window.__velmora.appService.getUserConfig('auth.session'));
  assert.deepEqual(session, { authToken: TOKEN, refreshToken: REFRESH });
  await page.evaluate(() => window.__velmora.flushPending());
  const stored = appDbText();
  assert.ok(stored.includes('"email":"ann@example.com"'), 'the user is stored');
  assert.ok(!stored.includes(TOKEN) && !stored.includes(REFRESH), 'no token in app.db');
});

// The appearance page is registered without a route of its own: it is placed on the projects page as a page would be.
test('the appearance page draws each theme in its colours; the current theme changes nothing, the other is applied and kept', async () => {
  await page.goto(`${served.origin}/projects`);
  await page.evaluate(() => document.body.append(document.createElement('vlm-appearance')));
  const card = (theme) => page.locator(`vlm-appearance [data-theme="${theme}"]`);
  await card('light').waitFor();
  const colours = await page.evaluate(() => {
    const root = document.querySelector('vlm-appearance').shadowRoot;
    const colour = (theme, part) => getComputedStyle(root.querySelector(`[data-theme="${theme}"] .${part}`)).backgroundColor;
    return ['dark', 'light'].map((theme) => ['preview', 'previewPanel', 'previewCard', 'previewAccent65'].map((part) => colour(theme, part)));
  });
  assert.deepEqual(colours, [
    ['oklch(0.145 0 0)', 'oklch(0.18 0 0)', 'oklch(0.269 0 0)', 'oklch(0.371 0 0)'],
    ['oklch(1 0 0)', 'oklch(0.99 0 0)', 'oklch(0.97 0 0)', 'oklch(0.95 0 0)'],
  ]);
  // Each theme the page asks the app service for is written down on its way through.
  await page.evaluate(() => {
    const service = window.__velmora.appService;
    const setTheme = service.setTheme;
    window.themesAsked = [];
    service.setTheme = (theme) => {
      window.themesAsked.push(theme);
      return setTheme(theme);
    };
  });
  const state = () => page.evaluate(() => ({
    current: [...document.querySelector('vlm-appearance').shadowRoot.querySelectorAll('[data-current="true"]')].map((node) => node.dataset.theme),
    asked: window.themesAsked,
    stored: window.__velmora.appService.getUserConfig('appearance.theme'),
    dark: document.documentElement.classList.contains('dark'),
  }));
  assert.deepEqual(await state(), { current: ['dark'], asked: [], stored: 'dark', dark: true });

  await card('dark').click();
  assert.deepEqual(await state(), { current: ['dark'], asked: [], stored: 'dark', dark: true }, 'choosing the current theme does nothing');

  await card('light').click();
  assert.deepEqual(await state(), { current: ['light'], asked: ['light'], stored: 'light', dark: false });
  await page.evaluate(() => window.__velmora.flushPending());
  assert.match(appDbText(), /"appearance":\{"theme":"light"\}/);
});

test('a blank e-mail or code is answered by an alert and asks nothing of the service; a malformed e-mail stays with the form', async () => {
  await page.goto(`${served.origin}/authenticate`);
  const form = page.getByTestId('auth-form');
  const alert = page.locator('lmcr-global-ui .message');
  const cases = [
    { what: 'an empty e-mail', step: 'request-otp', field: 'email', value: '', told: 'Email is required.' },
    { what: 'an e-mail of blanks', step: 'request-otp', field: 'email', value: '   ', told: 'Email is required.' },
    { what: 'a malformed e-mail', step: 'request-otp', field: 'email', value: 'ann@example', inline: 'Please enter a valid email address' },
    { what: 'a good e-mail moves on', step: 'request-otp', field: 'email', value: 'ann@example.com', next: 'verify-otp' },
    { what: 'an empty code', step: 'verify-otp', field: 'otp', value: '', told: 'OTP is required.' },
    { what: 'a code of blanks', step: 'verify-otp', field: 'otp', value: '  ', told: 'OTP is required.' },
  ];
  for (const { what, step, field, value, told, inline, next } of cases) {
    const calls = stub.calls.length;
    await form.locator(`[data-field="${field}"] input`).fill(value);
    await page.getByTestId(step === 'request-otp' ? 'request-otp' : 'next').click();
    if (next) {
      await page.locator(`[data-testid="auth-form"][data-step="${next}"]`).waitFor({ state: 'attached' });
      assert.deepEqual(stub.calls.slice(calls).map(({ method }) => method), ['user.requestAuthOtp'], what);
      continue;
    }
    if (told) {
      await alert.filter({ hasText: told }).waitFor();
      await page.evaluate(() => window.__velmora.appService.closeAll());
    } else {
      await form.locator('.error', { hasText: inline }).waitFor();
      assert.equal(await alert.count(), 0, what);
    }
    assert.equal(await form.getAttribute('data-step'), step, what);
    assert.equal(stub.calls.length, calls, what);
  }
});
