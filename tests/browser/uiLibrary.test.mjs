// The lmcr- interface kit in headless Chromium: style attributes and dimensions, popover placement, inputs,
// the form's checks, the global UI with its toasts and settling dialogs, and text that stays text.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { uiSession } from './uiSession.mjs';

const { openKit } = uiSession();

test('dimensions and style attributes: fixed widths, shares of a row, screen and hover prefixes', async () => {
  const { page } = await openKit({ viewport: { width: 700, height: 500 } });
  const result = await page.evaluate(async () => {
    const fixed = window.put(document.body, 'lmcr-view', { w: '120' });
    const row = window.put(document.body, 'lmcr-view', { d: 'h', w: '310', g: '10' });
    const two = window.put(row, 'lmcr-view', { w: '2/3fb', h: '10' });
    const one = window.put(row, 'lmcr-view', { w: '1/3fb', h: '10' });
    const screen = window.put(document.body, 'lmcr-view', { w: '100', 'md-w': '50', 'xl-h': '30', h: '10' });
    const hover = window.put(document.body, 'lmcr-view', { wh: '40', 'h-op': '0.5', bgc: 'pr' });
    await window.settle();
    const style = getComputedStyle(fixed);
    return {
      fixed: [style.width, style.minWidth, style.maxWidth],
      shares: [two.getBoundingClientRect().width, one.getBoundingClientRect().width],
      screen: [screen.getBoundingClientRect().width, screen.getBoundingClientRect().height],
      hoverBox: (() => { const r = hover.getBoundingClientRect(); return [r.x + 20, r.y + 20]; })(),
    };
  });
  assert.deepEqual(result.fixed, ['120px', '120px', '120px']);
  assert.ok(Math.abs(result.shares[0] - 193.33) < 0.1, `two thirds: ${result.shares[0]}`);
  assert.ok(Math.abs(result.shares[1] - 96.67) < 0.1, `one third: ${result.shares[1]}`);
  assert.deepEqual(result.screen, [50, 30]);
  await page.mouse.move(...result.hoverBox);
  const opacity = await page.evaluate(() => getComputedStyle(document.querySelector('[h-op]')).opacity);
  assert.equal(opacity, '0.5');
});

test('a hostile background image stays a quoted url and the element stays visible', async () => {
  const { page } = await openKit();
  const result = await page.evaluate(async () => {
    const hostile = '/p/a.png"); } :host { display: none !important; } x { background: url("';
    const box = window.put(document.body, 'lmcr-view', { wh: '50', bgi: hostile, bgc: 'pr' });
    const semicolon = window.put(document.body, 'lmcr-view', { wh: '50', bgi: 'my;file}.png', bgc: 'pr' });
    await window.settle();
    return {
      display: [getComputedStyle(box).display, getComputedStyle(semicolon).display],
      height: box.getBoundingClientRect().height,
      image: getComputedStyle(semicolon).backgroundImage,
    };
  });
  assert.deepEqual(result.display, ['flex', 'flex']);
  assert.equal(result.height, 50);
  assert.match(result.image, /^url\(".*my;file(}|%7D)\.png"\)$/);
});

test('a popover anchored near the corner stays 8 pixels inside the window, below the point rather than over it', async () => {
  const { page } = await openKit();
  const rect = await page.evaluate(async () => {
    const popover = window.put(document.body, 'lmcr-popover', { open: '', x: '10', y: '10', place: 'te' });
    window.put(popover, 'div', { slot: 'content' }, {}, 'Menu');
    await window.settle();
    const panel = popover.shadowRoot.querySelector('.panel').getBoundingClientRect();
    return { left: panel.left, top: panel.top, width: panel.width };
  });
  // Asked above (10, 10), where there is no room: it goes 8 pixels under the point.
  assert.deepEqual({ left: rect.left, top: rect.top }, { left: 8, top: 18 });
  assert.ok(rect.width >= 200 && rect.width <= 400);
});

test('inputs: a number below min commits min and shows it; empty commits null; checkbox and key reload', async () => {
  const { page } = await openKit();
  await page.evaluate(() => {
    window.changes = [];
    const number = window.put(document.body, 'lmcr-input-number', { id: 'number', min: '1', max: '5' });
    number.addEventListener('value-change', (event) => window.changes.push(event.detail.value));
    const box = window.put(document.body, 'lmcr-checkbox', { id: 'box', label: 'Loop' });
    box.addEventListener('value-change', (event) => window.changes.push(event.detail.value));
    window.put(document.body, 'lmcr-input', { id: 'text', value: 'first', key: 'a' });
  });
  const number = page.locator('#number input');
  await number.fill('0');
  await number.press('Enter');
  const shown = await number.inputValue();
  await number.fill('');
  await number.press('Enter');
  await page.locator('#box input').check();
  await page.locator('#text input').fill('typed');
  await page.evaluate(() => {
    const text = document.querySelector('#text');
    text.setAttribute('value', 'second');
    text.setAttribute('key', 'b');
  });
  assert.equal(shown, '1');
  assert.deepEqual(await page.evaluate(() => window.changes), [1, null, true]);
  assert.equal(await page.locator('#text input').inputValue(), 'second');
});

const FORM = {
  fields: [
    { name: 'agree', type: 'checkbox', label: 'Agree', required: true },
    { name: 'when', type: 'input-date', label: 'When', min: '2020-01-01' },
    { name: 'mail', type: 'input-text', label: 'Mail', rules: [{ rule: 'pattern', value: 'email' }, { rule: 'minLength', value: 6 }] },
    { name: 'extra', type: 'input-text', label: 'Extra', $when: 'agree == true' },
    { type: 'section', label: 'More', fields: [{ name: 'count', type: 'input-number', label: 'Count', required: { message: 'Give a count' } }] },
    { name: 'tags', type: 'tag-select', label: 'Tags' },
    { name: 'color', type: 'color-picker', label: 'Colour' },
    { name: 'level', type: 'slider', label: 'Level', min: 3 },
  ],
  actions: { buttons: [{ id: 'cancel', label: 'Cancel' }, { id: 'save', label: 'Save', validate: true }] },
};

test('form: empty values, required checkbox, formats and rules, hidden fields dropped, actions', async () => {
  const { page } = await openKit();
  const result = await page.evaluate(async (definition) => {
    const events = [];
    const form = window.put(document.body, 'lmcr-form', {}, { form: definition, defaultValues: { when: '2019-12-31', mail: 'a@b' } });
    for (const type of ['form-change', 'form-action']) form.addEventListener(type, (event) => events.push([type, event.detail]));
    await window.settle();
    const start = form.getValues();
    const checked = form.validate();
    const shownErrors = [...form.shadowRoot.querySelectorAll('.error')].map((node) => node.textContent);
    form.setValues({ values: { agree: true, extra: 'x', count: 0, when: '2021-02-03', mail: 'me@example.org' } });
    const afterSet = form.validate();
    const valuesShown = form.getValues();
    form.setValues({ agree: false });
    const hidden = form.getValues();
    form.reset();
    return { start, checked, shownErrors, afterSet, valuesShown, hidden, reset: form.getValues(), events };
  }, FORM);
  assert.deepEqual(result.start, { agree: false, when: '2019-12-31', mail: 'a@b', count: null, tags: [], color: '#000000', level: 3 });
  assert.deepEqual(result.checked, {
    valid: false,
    errors: { agree: 'This field is required', when: 'Must be on or after 2020-01-01', mail: 'Invalid format', count: 'Give a count' },
  });
  assert.deepEqual(result.shownErrors, ['This field is required', 'Must be on or after 2020-01-01', 'Invalid format', 'Give a count']);
  assert.deepEqual(result.afterSet, { valid: true, errors: {} });
  assert.equal(result.valuesShown.extra, 'x');
  assert.equal(Object.hasOwn(result.hidden, 'extra'), false);
  assert.deepEqual(result.reset, result.start);

  // Typing sends form-change; Save validates and reports; the required checkbox message shows.
  await page.locator('lmcr-form lmcr-input[data-field="mail"] input').fill('x@y.zz');
  await page.locator('lmcr-form lmcr-button[data-testid="save"] button').click();
  const events = await page.evaluate(() => {
    const form = document.querySelector('lmcr-form');
    return new Promise((resolve) => {
      const seen = [];
      form.addEventListener('form-change', (event) => seen.push(['form-change', event.detail.name, event.detail.value]));
      form.addEventListener('form-action', (event) => seen.push(['form-action', event.detail.actionId, event.detail.valid, event.detail.errors.agree]));
      form.shadowRoot.querySelector('lmcr-input[data-field="mail"]').dispatchEvent(new CustomEvent('value-input', { detail: { value: 'q@r.st' } }));
      form.shadowRoot.querySelector('lmcr-button[data-testid="save"] ').shadowRoot.querySelector('button').click();
      resolve(seen);
    });
  });
  assert.deepEqual(events, [['form-change', 'mail', 'q@r.st'], ['form-action', 'save', false, 'This field is required']]);
});

test('global UI: two confirmations in a row both settle, Escape resolves false, alerts stay text', async () => {
  const { page } = await openKit();
  await page.evaluate(() => {
    const element = window.put(document.body, 'lmcr-global-ui');
    window.ui = window.kit.createGlobalUIManager(element);
    window.results = [];
    window.ui.showConfirm({ message: 'First?' }).then((value) => window.results.push(['first', value]));
    window.ui.showConfirm({ message: 'Second?', confirmText: 'Delete', cancelText: 'Keep' }).then((value) => window.results.push(['second', value]));
  });
  await page.locator('lmcr-global-ui lmcr-button[data-testid="confirm"] button').click();
  await page.evaluate(() => { window.ui.showConfirm({ message: 'Third?' }).then((value) => window.results.push(['third', value])); });
  await page.keyboard.press('Escape');
  await page.evaluate(() => {
    window.ui.showAlert({ title: 'Error', message: '<img src=x onerror="window.injected=1">notes' })
      .then((value) => window.results.push(['alert', value ?? 'closed']));
  });
  const alert = await page.evaluate(() => {
    const root = document.querySelector('lmcr-global-ui').shadowRoot;
    return { images: root.querySelectorAll('img').length, text: root.querySelector('.message').textContent, injected: window.injected ?? null };
  });
  await page.locator('lmcr-global-ui lmcr-dialog .backdrop').click({ position: { x: 5, y: 5 } });
  const errors = await page.evaluate(async () => {
    const messages = [];
    for (const call of [() => window.ui.showAlert({}), () => window.ui.showConfirm({}), () => window.ui.showDropdownMenu({}), () => window.ui.showFormDialog({}),
      () => window.ui.showComponentDialog({}), () => window.ui.showComponentDialog({ component: 'x-y', buttons: [{ id: 'a', label: 'A', role: 'other' }] })]) {
      await call().catch((error) => messages.push(error.message));
    }
    try { window.ui.showToast({}); } catch (error) { messages.push(error.message); }
    return messages;
  });
  assert.deepEqual(await page.evaluate(() => window.results), [['first', false], ['second', true], ['third', false], ['alert', 'closed']]);
  assert.deepEqual(alert, { images: 0, text: '<img src=x onerror="window.injected=1">notes', injected: null });
  assert.deepEqual(errors, [
    'message is required for showAlert', 'message is required for showConfirm', 'items array is required for showDropdown',
    'form object is required for showFormDialog', 'component tag name is required for showComponentDialog',
    "component dialog button role must be 'confirm' or 'cancel'", 'message is required for showToast',
  ]);
});

test('global UI: form dialogs resolve with the action or null; menus with the item', async () => {
  const { page } = await openKit();
  await page.evaluate(() => {
    const element = window.put(document.body, 'lmcr-global-ui');
    window.ui = window.kit.createGlobalUIManager(element);
    window.results = [];
    const form = { fields: [{ name: 'title', type: 'input-text', required: true }], actions: { buttons: [{ id: 'ok', label: 'OK', validate: true }] } };
    window.ui.showFormDialog({ form }).then((value) => window.results.push(value));
  });
  await page.locator('lmcr-global-ui lmcr-button[data-testid="ok"] button').click();
  await page.locator('lmcr-global-ui lmcr-input[data-field="title"] input').fill('Scene one');
  await page.locator('lmcr-global-ui lmcr-button[data-testid="ok"] button').click();
  await page.evaluate(() => { window.ui.showDropdownMenu({ x: 50, y: 50, items: [{ label: 'Rename', id: 'rename', testId: 'rename' }] }).then((value) => window.results.push(value.id)); });
  await page.locator('lmcr-global-ui [data-testid="rename"]').click();
  await page.evaluate(() => { window.ui.showFormDialog({ form: { fields: [] } }).then((value) => window.results.push(value)); });
  await page.keyboard.press('Escape');
  assert.deepEqual(await page.evaluate(() => window.results), [
    { actionId: 'ok', values: { title: 'Scene one' }, valid: true, errors: {} }, 'rename', null,
  ]);
});

test('toasts get running ids and are gone after 3000 ms', async () => {
  const { page } = await openKit({ clock: true });
  const ids = await page.evaluate(() => {
    const element = window.put(document.body, 'lmcr-global-ui');
    window.ui = window.kit.createGlobalUIManager(element);
    window.ui.showToast({ message: 'Saved <b>a</b>' });
    window.ui.showToast({ message: 'Failed', title: 'Error', status: 'error', position: 'bottom' });
    return [...element.shadowRoot.querySelectorAll('.toast')].map((toast) => [toast.id, toast.querySelector('.toastMessage').textContent]);
  });
  assert.deepEqual(ids, [['toast-1', 'Saved <b>a</b>'], ['toast-2', 'Failed']]);
  await page.clock.runFor(2900);
  const leaving = await page.evaluate(() => [...document.querySelector('lmcr-global-ui').shadowRoot.querySelectorAll('.toast')].map((t) => t.getAttribute('op')));
  await page.clock.runFor(100);
  const left = await page.evaluate(() => document.querySelector('lmcr-global-ui').shadowRoot.querySelectorAll('.toast').length);
  assert.deepEqual(leaving, ['0', '0']);
  assert.equal(left, 0);
});

test('links: relative and web addresses only; web addresses go to the opener and the page stays', async () => {
  const { page } = await openKit();
  const opened = [];
  await page.route('**/ipc/**', async (route) => {
    opened.push([decodeURIComponent(new URL(route.request().url()).pathname), route.request().postDataJSON()]);
    await route.fulfill({ contentType: 'application/json', body: JSON.stringify({ ok: true, value: null }) });
  });
  const links = await page.evaluate(async () => {
    window.put(document.body, 'lmcr-text', { id: 'web', href: 'https://velmora.app/docs/x', 'new-tab': '' }, {}, 'Docs');
    window.put(document.body, 'lmcr-text', { id: 'script', href: 'javascript:alert(1)' }, {}, 'Bad');
    window.put(document.body, 'lmcr-view', { id: 'local', href: '/project/images' }, {}, 'Images');
    await window.settle();
    const anchor = (id) => document.getElementById(id).shadowRoot.querySelector('a');
    return { web: [anchor('web')?.getAttribute('href'), anchor('web')?.rel], script: anchor('script'), local: anchor('local')?.getAttribute('href') };
  });
  assert.deepEqual(links, { web: ['https://velmora.app/docs/x', 'noopener noreferrer'], script: null, local: '/project/images' });
  const before = page.url();
  await page.locator('lmcr-text#web').click({ position: { x: 5, y: 5 } });
  await page.waitForTimeout(100);
  assert.equal(page.url(), before);
  assert.deepEqual(opened, [['/ipc/plugin:opener|open_url', { url: 'https://velmora.app/docs/x' }]]);
});

test('item text with blanks, quotes and markup stays text in the sidebar, table and select', async () => {
  const { page } = await openKit();
  const names = ['a b', 'say "hi" onclick=x', "it's <b>bold</b>"];
  const result = await page.evaluate(async (labels) => {
    const sidebar = window.put(document.body, 'lmcr-sidebar', {}, { items: labels.map((label, i) => ({ id: `i${i}`, label, icon: 'image' })), selectedItemId: 'i1' });
    const table = window.put(document.body, 'lmcr-table', {}, { data: { columns: [{ key: 'name', label: 'Name "x"' }], rows: labels.map((name) => ({ name })) } });
    const select = window.put(document.body, 'lmcr-select', {}, { options: labels.map((label, value) => ({ label, value })), selectedValue: 2 });
    await window.settle();
    const texts = (root, selector) => [...root.querySelectorAll(selector)].map((node) => node.textContent);
    const known = ['class', 'd', 'av', 'g', 'ph', 'pos', 'cur', 'data-index', 'data-testid', 'style', 'h', 'bgc'];
    const attributes = [...sidebar.shadowRoot.querySelectorAll('.item')].map((node) => node.getAttributeNames().filter((n) => !known.includes(n)));
    return {
      sidebar: texts(sidebar.shadowRoot, '.item lmcr-text'),
      table: texts(table.shadowRoot, 'td'),
      header: texts(table.shadowRoot, 'th'),
      select: select.shadowRoot.querySelector('#trigger lmcr-text').textContent,
      bold: document.querySelectorAll('b').length + sidebar.shadowRoot.querySelectorAll('b').length + table.shadowRoot.querySelectorAll('b').length,
      attributes,
    };
  }, names);
  assert.deepEqual(result.sidebar, names);
  assert.deepEqual(result.table, names);
  assert.deepEqual(result.header, ['Name "x"']);
  assert.equal(result.select, names[2]);
  assert.equal(result.bold, 0);
  assert.deepEqual(result.attributes, [[], [], []]);
});

test('sidebar sizes by mode and rows clicked report their item', async () => {
  const { page } = await openKit();
  const result = await page.evaluate(async () => {
    const items = [{ id: 'a', label: 'A', icon: 'image' }, { id: 'b', label: 'B', icon: 'folder' }];
    const widths = {};
    for (const mode of ['full', 'shrunk-md', 'shrunk-lg']) {
      const bar = window.put(document.body, 'lmcr-sidebar', {}, { mode, items });
      await window.settle();
      const item = bar.shadowRoot.querySelector('.item');
      widths[mode] = [bar.shadowRoot.querySelector('#sidebar').getBoundingClientRect().width, item.getBoundingClientRect().height,
        bar.shadowRoot.querySelectorAll('.item lmcr-text').length];
      bar.remove();
    }
    const clicks = [];
    const table = window.put(document.body, 'lmcr-table', {}, { data: { columns: [{ key: 'n', label: 'N' }], rows: [{ n: 1 }, { n: 2 }] } });
    table.addEventListener('row-click', (event) => clicks.push(event.detail));
    await window.settle();
    table.shadowRoot.querySelectorAll('tr.row')[1].click();
    return { widths, clicks };
  });
  assert.deepEqual(result.widths, { full: [272, 40, 2], 'shrunk-md': [64, 40, 0], 'shrunk-lg': [64, 48, 0] });
  assert.deepEqual(result.clicks, [{ rowIndex: 1, rowData: { n: 2 } }]);
});
