// The older resources page mounted alone over the shell: a button per resource page with its name as text,
// a click opening that page in the same project, and an entry with no route logged instead of navigating.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openResourcePageHost } from './resourcePageHost.mjs';

let host;
let page;

before(async () => {
  host = await openResourcePageHost({ prefix: 'resources', projectName: 'Resources' });
  ({ page } = host);
});
after(() => host?.close());

test('the buttons carry the category and page names as text', async () => {
  const view = await host.mount('vlm-resources', '.entry');
  const text = await view.evaluate((element) => element.shadowRoot.textContent);
  for (const label of ['Resources', 'Assets', 'Animated Assets', 'User Interface', 'System', 'Releases']) assert.ok(text.includes(label), label);
  assert.deepEqual(await view.locator('.entry').allTextContents(), [
    'Images', 'Sounds', 'Videos', 'Characters', 'Transforms', 'Animations', 'Particles', 'Spritesheets', 'Colors', 'Fonts',
    'Text Styles', 'Layouts', 'Controls', 'Variables', 'About', 'Versions', 'Web Server',
  ]);
});

test('a click opens the page in the current project', async () => {
  const view = await host.mount('vlm-resources', '.entry');
  await view.getByTestId('resource-textStyles').click();
  await page.waitForURL((url) => url.pathname === '/project/text-styles');
  assert.equal(new URL(page.url()).searchParams.get('p'), host.project.id);
});

test('an entry without a route is logged and goes nowhere', async () => {
  const view = await host.mount('vlm-resources', '.entry');
  const before = page.url();
  const logged = page.waitForEvent('console', (message) => message.text().startsWith('[resources]'));
  await view.getByTestId('resource-images').evaluate((button) => { button.dataset.resourceId = 'nowhere'; });
  await view.getByTestId('resource-images').click();
  assert.equal((await logged).text(), '[resources] Missing route for resource id: nowhere');
  assert.equal(page.url(), before);
});
