// The touch layouts, switched on by the interface configuration in the settings, on a phone-sized viewport:
// the tab bar's sheet and its variants, a resource page's bottom-sheet detail and explorer overlay, the projects
// page's "+" menu and the About page. The desktop build, with no such setting, shows none of them.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openResourcePageHost } from './resourcePageHost.mjs';

let host;
let page;

before(async () => {
  host = await openResourcePageHost({ prefix: 'touch', projectName: 'Pocket', viewport: { width: 390, height: 844 } });
  page = host.page;
  page.on('pageerror', (error) => console.error('page error:', error.message));
});
after(() => host?.close());

const projectUrl = (route) => `${host.origin}${route}?p=${host.project.id}`;
const pathName = () => new URL(page.url()).pathname;
const sheetPanel = () => page.locator('vlm-app vlm-mobile-sheet #sheet');

async function show(route) {
  await page.goto(projectUrl(route));
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
}

/** The settings written to app.db, then the window reloaded so every page reads them from the start. */
async function withSettings(values, route) {
  await page.evaluate(async (entries) => {
    for (const [key, value] of Object.entries(entries)) window.__velmora.appService.setUserConfig(key, value);
    await window.__velmora.flushPending();
  }, values);
  await show(route);
}

describe('the desktop build', () => {
  test('shows the sidebar, the desktop headers and no cloud section', async () => {
    await show('/project');
    await page.locator('vlm-sidebar').waitFor({ state: 'attached' });
    assert.equal(await page.getByTestId('tab-assets').count(), 0);
    await page.goto(`${host.origin}/projects`);
    await page.getByTestId('create-project').waitFor();
    assert.equal(await page.getByTestId('touch-header').count(), 0);
    assert.equal(await page.getByTestId('cloud-section').count(), 0);
    await show('/project/colors');
    await page.locator('vlm-colors #keyboardScope').waitFor();
    assert.equal(await page.getByTestId('mobile-explorer-button').count(), 0);
  });
});

describe('touch mode', () => {
  before(() => withSettings({ ui: { inputMode: 'touch' } }, '/project'));

  test('the tab bar opens each sheet variant, and its entries navigate', async () => {
    await page.getByTestId('tab-assets').waitFor();
    assert.equal(await page.locator('vlm-sidebar').count(), 0);
    const cases = [
      { tab: 'assets', sections: ['Assets', 'Animated Assets', 'User Interface'], entry: 'Colors', path: '/project/colors' },
      { tab: 'scene-map', sections: ['Scenes'], entry: 'Scene Map', path: '/project/scenes' },
      { tab: 'release', sections: ['Release'], entry: 'Web Server', path: '/project/releases/web-server' },
      { tab: 'settings', sections: ['Settings'], entry: 'About', path: '/project/about' },
    ];
    for (const { tab, sections, entry, path } of cases) {
      await page.getByTestId(`tab-${tab}`).click();
      const sheet = page.locator('vlm-mobile-sidebar');
      for (const section of sections) await sheet.getByText(section, { exact: true }).first().waitFor();
      await sheet.locator('.entry').filter({ hasText: new RegExp(`^${entry}$`) }).click();
      await page.waitForURL((url) => url.pathname === path);
      assert.equal(new URL(page.url()).searchParams.get('p'), host.project.id, `${tab}: the project stays in the address`);
      await sheetPanel().waitFor({ state: 'detached' });
    }
  });

  test('the overlay closes the sheet without navigating', async () => {
    await page.getByTestId('tab-release').click();
    await page.locator('vlm-mobile-sheet .overlay').first().click({ position: { x: 20, y: 20 } });
    await sheetPanel().waitFor({ state: 'detached' });
    assert.equal(pathName(), '/project/about');
  });

  test('the About page keeps its title on top and hides its side panel', async () => {
    await page.locator('vlm-about .title[data-sticky="true"]').waitFor();
    assert.equal(await page.locator('vlm-about').getByTestId('resizable-panel').count(), 0);
    const position = await page.locator('vlm-about .title').evaluate((element) => getComputedStyle(element).position);
    assert.equal(position, 'sticky');
  });

  test('the release and user settings pages hide their side panels too', async () => {
    const cases = [
      ['/project/releases/versions', 'vlm-versions', 'vlm-versions #addButton'],
      ['/project/releases/web-server', 'vlm-web-server', 'vlm-web-server vlm-resource-types'],
      ['/project/user', 'vlm-settings-user', 'vlm-settings-user vlm-resource-types'],
    ];
    for (const [route, tag, shown] of cases) {
      await show(route);
      await page.locator(shown).first().waitFor({ state: 'attached' });
      assert.equal(await page.locator(tag).getByTestId('resizable-panel').count(), 0, route);
    }
  });

  test('a resource page shows the detail as a bottom sheet and the explorer as an overlay that closes on a choice', async () => {
    await show('/project/colors');
    const colors = page.locator('vlm-colors');
    await colors.locator('.card').first().waitFor();
    assert.equal(await colors.locator('.detail').count(), 0, 'no detail column');
    assert.equal(await colors.locator('#keyboardScope').count(), 0, 'no explorer column');
    await colors.getByTestId('resource-type-colors').waitFor();

    const [first, second] = await colors.locator('.card .cardName').allTextContents();
    await colors.locator('.card').first().click();
    const sheet = colors.getByTestId('mobile-detail-sheet');
    await sheet.locator('.detailName').filter({ hasText: first }).waitFor();
    assert.equal(await sheet.locator('.detailSwatch').isVisible(), false, 'the preview slot stays off the sheet');
    await sheet.locator('.overlay').click({ position: { x: 20, y: 20 } });
    await sheet.locator('#sheet').waitFor({ state: 'detached' });
    await colors.locator('.card[data-selected="true"]').waitFor({ state: 'detached' });

    await colors.locator('#menuButton').click();
    const explorer = colors.getByTestId('mobile-explorer');
    await explorer.locator('vlm-base-file-explorer').getByText(second, { exact: true }).click();
    await explorer.waitFor({ state: 'detached' });
    await sheet.locator('.detailName').filter({ hasText: second }).waitFor();
    await colors.locator('.card[data-selected="true"]').filter({ hasText: second }).waitFor();

    // Opened while an item is selected, the explorer shows that item chosen. The sheet's shade lies over the
    // button then, so the click is sent to the button itself.
    await colors.locator('#menuButton').dispatchEvent('click');
    await explorer.locator('.row[data-selected="true"]').filter({ hasText: second }).waitFor();
    await explorer.getByTestId('mobile-explorer-close').click();
    await explorer.waitFor({ state: 'detached' });
    await sheet.locator('.detailName').filter({ hasText: second }).waitFor();
  });

  test('the characters and sprite sheets pages open their explorer as an overlay from the menu button', async () => {
    for (const { route, tag } of [
      { route: '/project/characters', tag: 'vlm-characters' },
      { route: '/project/spritesheets', tag: 'vlm-spritesheets' },
    ]) {
      await show(route);
      const view = page.locator(tag);
      const menuButton = view.locator('#menuButton');
      await menuButton.waitFor();
      assert.equal(await view.locator('.detail').count(), 0, `${tag}: no detail column`);
      assert.equal(await view.locator('#keyboardScope').count(), 0, `${tag}: no explorer column`);
      await menuButton.click();
      const explorer = view.getByTestId('mobile-explorer');
      await explorer.locator('vlm-base-file-explorer').getByText('Default', { exact: true }).waitFor();
      await view.locator('#mobileExplorerOverlay').click({ position: { x: 370, y: 400 } });
      await explorer.waitFor({ state: 'detached' });
    }
  });

  test('every kind of resource page draws its selection in the sheet, closed by its overlay', async () => {
    // The catalog, media and layouts frames, each with a collection the default template fills.
    const pages = [
      { route: '/project/text-styles', tag: 'vlm-text-styles' },
      { route: '/project/fonts', tag: 'vlm-fonts' },
      { route: '/project/layouts', tag: 'vlm-layouts' },
    ];
    for (const { route, tag } of pages) {
      await show(route);
      const view = page.locator(tag);
      const card = view.locator('.card').first();
      await card.waitFor();
      assert.equal(await view.locator('.detail').count(), 0, `${tag}: no detail column`);
      const name = (await card.locator('.cardName').first().textContent()).trim();
      await card.click();
      const sheet = view.getByTestId('mobile-detail-sheet');
      await sheet.locator('.detailName').filter({ hasText: name }).waitFor();
      await sheet.locator('.overlay').click({ position: { x: 20, y: 20 } });
      await sheet.locator('#sheet').waitFor({ state: 'detached' });
    }
  });

  test('the projects page shows the touch header, whose "+" menu creates a project and offers import disabled', async () => {
    await page.goto(`${host.origin}/projects`);
    const header = page.getByTestId('touch-header');
    await header.getByText('Zirozed').waitFor();
    assert.equal(await page.getByTestId('create-project').count(), 0);
    await page.getByTestId('touch-add').click();
    const importEntry = page.locator('lmcr-global-ui').getByTestId('menu-import-project');
    assert.equal(await importEntry.getAttribute('op'), '0.5');
    await importEntry.click();
    assert.equal(await page.getByTestId('create-dialog').count(), 0, 'the disabled entry does nothing');
    await page.locator('lmcr-global-ui').getByTestId('menu-create-project').click();
    await page.getByTestId('create-dialog').waitFor();
  });

  // Headless Chromium has no on-screen keyboard: the visual viewport is made 300 pixels shorter, as one would make it.
  test('the keyboard toolbar stands on the keyboard while a field has the focus, and its buttons keep that focus', async () => {
    await show('/project');
    const shown = await page.evaluate(async () => {
      const frame = () => new Promise((resolve) => { requestAnimationFrame(() => resolve()); });
      const field = document.body.appendChild(document.createElement('textarea'));
      const toolbar = document.body.appendChild(document.createElement('vlm-mobile-keyboard-toolbar'));
      const events = [];
      for (const name of ['keyboard-state-change', 'action-click']) toolbar.addEventListener(name, (event) => events.push([name, event.detail]));
      const fullHeight = window.visualViewport.height;
      Object.defineProperty(window.visualViewport, 'height', { configurable: true, get: () => fullHeight - 300 });
      field.focus();
      window.visualViewport.dispatchEvent(new Event('resize'));
      const bar = () => toolbar.shadowRoot.querySelector('.bar');
      for (let frames = 0; !bar() && frames < 300; frames += 1) await frame();
      if (!bar()) return { events };
      const bottom = bar().style.bottom;
      bar().querySelector('[data-action="add-actions"]').dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, composed: true, cancelable: true }));
      await frame();
      return { events, bottom, focused: document.activeElement === field };
    });
    assert.deepEqual(shown, {
      events: [['keyboard-state-change', { isVisible: true, bottom: 300 }], ['action-click', { actionId: 'add-actions' }]],
      bottom: '300px',
      focused: true,
    });
  });
});
