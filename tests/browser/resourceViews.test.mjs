// The resource views in headless Chromium at the test host's origin: the editable detail panel turning clicks into
// the page's events (text and number popovers, a select, the colour dialog, the image-selector dialog over the
// groups the page answers with, a replaced picture), item text drawn as text, drop areas that let no refused file
// through, stacked images, and the explorer's row icons, trailing icons and drop line.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { openResourcePageHost, png } from './resourcePageHost.mjs';

let host;
let page;

const EVENTS = ['replace-item', 'item-update', 'color-updated', 'text-style-updated', 'request-image-groups', 'image-selector-updated', 'file-selected',
  'item-click', 'item-dblclick', 'add-click', 'item-edit', 'item-delete', 'item-duplicate', 'sprites-button-click'];

/** Mounts `tagName` with `props` once `readySelector` is inside it, recording the events it sends in window.sent. */
async function mountWith(tagName, readySelector, props) {
  const element = await host.mount(tagName, readySelector, props);
  await element.evaluate((target, events) => {
    window.sent = [];
    for (const type of events) {
      target.addEventListener(type, (event) => window.sent.push({ type, detail: event.detail?.file ? { ...event.detail, file: event.detail.file.name } : event.detail }));
    }
  }, EVENTS);
  return element;
}

const sent = () => page.evaluate(() => window.sent);
const lastSent = async (type) => (await sent()).filter((event) => event.type === type).at(-1)?.detail;

before(async () => {
  host = await openResourcePageHost({ prefix: 'views', projectName: 'Views', files: { 'new.png': png(40, 30) } });
  ({ page } = host);
});
after(() => host?.close());

describe('detail panel', () => {
  const fields = [
    { type: 'text', name: 'name', label: 'Name', value: '<img src=x onerror=alert(1)>', editable: true },
    { type: 'number', name: 'speed', label: 'Speed', value: 4, max: 10, editable: true },
    { type: 'select', name: 'mode', label: 'Mode', value: 'a', options: [{ label: 'Alpha', value: 'a' }, { label: 'Beta', value: 'b' }], editable: true },
    { type: 'color', name: 'hex', label: 'Colour', value: '#00ff00', editable: true },
    { type: 'image-selector', name: 'background', label: 'Background', value: null, editable: true },
    { type: 'image', name: 'picture', label: 'Picture', accept: '.png', editable: true },
    { type: 'text', name: 'fixed', label: 'Fixed', value: 'read only' },
  ];

  test('item text is drawn as text; a read-only field opens nothing', async () => {
    const panel = await mountWith('vlm-detail-panel', '.field', { fields });
    await panel.locator('.editText').first().waitFor();
    assert.equal(await panel.locator('.editText').first().textContent(), '<img src=x onerror=alert(1)>');
    assert.equal(await panel.locator('img[src=x]').count(), 0);
    await panel.locator('.field[data-index="6"] .editText').click();
    assert.equal(await panel.locator('#popoverForm').count(), 0);
  });

  test('the text popover, the select and the colour dialog each send their change', async () => {
    const panel = await mountWith('vlm-detail-panel', '.field', { fields });
    await panel.locator('.field[data-index="0"] .editText').click();
    await panel.locator('#popoverForm [data-field="name"] input').fill('Aiko');
    await panel.locator('#popoverForm').getByText('Submit', { exact: true }).click();
    await page.waitForFunction(() => window.sent.some((event) => event.type === 'item-update'));
    assert.deepEqual(await lastSent('item-update'), { formValues: { name: 'Aiko' } });

    await panel.locator('.field[data-index="2"] lmcr-select #trigger').click();
    await panel.locator('.field[data-index="2"] .option', { hasText: 'Beta' }).click();
    assert.deepEqual(await lastSent('item-update'), { formValues: { mode: 'b' } });

    await panel.locator('.swatch').click();
    await panel.locator('#colorForm').getByText('Update Color', { exact: true }).click();
    await page.waitForFunction(() => window.sent.some((event) => event.type === 'color-updated'));
    assert.deepEqual(await lastSent('color-updated'), { fieldIndex: 3, hex: '#00ff00' });
  });

  test('an image field is chosen from the groups the page answers with; a picture replaced by a picked file', async () => {
    const panel = await mountWith('vlm-detail-panel', '.field', { fields });
    await panel.locator('.selectImage').click();
    assert.deepEqual(await lastSent('request-image-groups'), { fieldIndex: 4, currentValue: null });
    await panel.evaluate((element) => element.showImageSelector({
      fieldIndex: 4, currentValue: null,
      groups: [{ id: 'bg', fullLabel: 'Backgrounds', children: [{ id: 'sea', name: 'Sea' }, { id: 'sky', name: 'Sky' }] }],
    }));
    await panel.locator('vlm-image-selector .card[data-id="sky"]').click();
    assert.equal(await panel.locator('vlm-image-selector .card[data-id="sky"]').getAttribute('data-selected'), 'true');
    await panel.locator('#imageOk').click();
    assert.deepEqual(await lastSent('image-selector-updated'), { fieldIndex: 4, imageId: 'sky' });

    const chooser = page.waitForEvent('filechooser');
    await panel.locator('.field[data-index="5"] .pickFile').click();
    await (await chooser).setFiles(path.join(host.root, 'new.png'));
    await page.waitForFunction(() => window.sent.some((event) => event.type === 'replace-item'));
    const replaced = await lastSent('replace-item');
    assert.deepEqual([replaced.file, replaced.fieldIndex, replaced.field.name], ['new.png', 5, 'picture']);
  });

  test('the text style dialog offers the page\'s colours and fonts and sends the edited style; closing sends nothing', async () => {
    const panel = await mountWith('vlm-detail-panel', '.field', { fields });
    const open = () => panel.evaluate((element) => element.showTextStyleDialog({
      fieldIndex: 2, values: { fontColor: 'white', fontStyle: 'serif', previewText: 'Hello' },
      colorOptions: [{ label: 'White', value: 'white' }, { label: 'Red', value: 'red' }], fontOptions: [{ label: 'Serif', value: 'serif' }],
    }));
    await open();
    const form = panel.locator('#textStyleForm');
    await form.getByText('Edit Text Style', { exact: true }).waitFor();
    await form.getByText('Edit the text style', { exact: true }).waitFor();
    assert.equal(await form.locator('[data-field="fontSize"] input').inputValue(), '16');
    assert.equal(await form.locator('[data-field="fontWeight"] input').inputValue(), 'normal');
    await form.locator('[data-field="fontColor"] #trigger').click();
    await form.locator('[data-field="fontColor"] .option', { hasText: 'Red' }).click();
    await form.locator('[data-field="fontSize"] input').fill('24');
    await form.getByText('Update Text Style', { exact: true }).click();
    await page.waitForFunction(() => window.sent.some((event) => event.type === 'text-style-updated'));
    assert.deepEqual(await lastSent('text-style-updated'), { fieldIndex: 2, fontSize: '24', fontColor: 'red', fontStyle: 'serif', fontWeight: 'normal', previewText: 'Hello' });
    assert.equal(await panel.locator('#textStyleDialog').count(), 0);

    await open();
    await page.keyboard.press('Escape');
    await panel.locator('#textStyleDialog').waitFor({ state: 'detached' });
    assert.equal((await sent()).filter((event) => event.type === 'text-style-updated').length, 1);
  });
});

describe('media grid in scale mode', () => {
  test('image cards start at the card width and grow by a tenth per zoom step', async () => {
    const groups = [{ id: 'g', fullLabel: 'Pictures', children: [1, 2, 3].map((n) => ({ id: `i${n}`, name: `Image ${n}`, cardKind: 'image' })) }];
    const grid = await mountWith('vlm-media-resources-view', '.card', { groups, zoomControlMode: 'scale', maxWidth: 300, imageHeight: 150, showZoomControls: true });
    const card = grid.locator('.card').first();
    await card.waitFor();
    assert.equal(Math.round((await card.boundingBox()).width), 300);
    await grid.evaluate((element) => element.zoomIn());
    await page.waitForFunction(() => Math.round(document.querySelector('#under-test vlm-media-resources-view').shadowRoot.querySelector('.card').getBoundingClientRect().width) === 330);
    // The zoom controls sit in a popover behind the header's zoom button, and it stays open while zooming.
    await grid.locator('#zoomButton').click();
    await grid.locator('#headerPopover #zoomOut').click();
    await grid.locator('#headerPopover #zoomOut').click();
    await page.waitForFunction(() => Math.round(document.querySelector('#under-test vlm-media-resources-view').shadowRoot.querySelector('.card').getBoundingClientRect().width) === 270);
  });
});

describe('catalog, characters and text style grids', () => {
  const HOSTILE = '<img src=x onerror=alert(1)>';
  const groupsOf = (cardKind) => [{ id: 'g1', fullLabel: 'Folder <b>1</b>', children: [
    { id: 'a', name: HOSTILE, cardKind, hex: '#ff0000', previewText: HOSTILE, fontSize: '20', fontColor: 'red; background: url(x)' },
    { id: 'b', name: 'Second', cardKind, isInteractive: false },
  ] }];
  const GRIDS = [
    { tag: 'vlm-catalog-resources-view', kind: 'color', add: 'Add', noun: 'items', menu: ['Duplicate', 'item-duplicate'] },
    { tag: 'vlm-characters-resources-view', kind: undefined, add: 'Add Character', noun: 'characters', menu: ['Delete', 'item-delete'] },
    { tag: 'vlm-text-style-resources-view', kind: undefined, add: 'Add Text Style', noun: 'text styles', menu: ['Duplicate', 'item-duplicate'] },
  ];

  for (const { tag, kind, add, noun, menu } of GRIDS) {
    test(`${tag}: item text drawn as text; clicks, add and the card menu send their events; an inert card none`, async () => {
      const grid = await mountWith(tag, '.card', { groups: groupsOf(kind), navTitle: HOSTILE });
      const first = grid.locator('.card[data-id="a"]');
      assert.equal(await first.locator('.cardName').textContent(), HOSTILE);
      assert.equal(await grid.locator('.groupName').textContent(), 'Folder <b>1</b>');
      assert.equal(await grid.evaluate((element) => element.shadowRoot.querySelectorAll('img[src="x"], b').length), 0);
      await first.click();
      await first.dblclick();
      await grid.locator('.card[data-id="b"]').click();
      await grid.locator('.addButton').getByText(add, { exact: true }).click();
      await first.click({ button: 'right' });
      await grid.locator('lmcr-dropdown-menu#cardMenu').getByText(menu[0], { exact: true }).click();
      // A double click is two clicks and the double click; the inert card sends nothing.
      assert.deepEqual((await sent()).map(({ type, detail }) => [type, detail.itemId ?? detail.groupId]), [
        ['item-click', 'a'], ['item-click', 'a'], ['item-click', 'a'], ['item-dblclick', 'a'], ['add-click', 'g1'], [menu[1], 'a'],
      ]);
    });

    test(`${tag}: the empty texts name the search and the tag filter`, async () => {
      const grid = await mountWith(tag, '.emptyText', { groups: [], searchQuery: 'zz' });
      assert.equal(await grid.locator('.emptyText').textContent(), `No ${noun} found matching "zz"`);
      await grid.evaluate((element) => Object.assign(element, { searchQuery: '', selectedTagFilterValues: ['t'] }));
      await page.waitForFunction(({ name, text }) => document.querySelector(`#under-test ${name}`).shadowRoot.querySelector('.emptyText')?.textContent === text,
        { name: tag, text: `No ${noun} found for the selected tags` });
    });
  }

  test('the character card\'s sprites button sends its own event, not a card click', async () => {
    const grid = await mountWith('vlm-characters-resources-view', '.card', { groups: groupsOf(undefined) });
    await grid.locator('.card[data-id="a"] .spritesButton').click();
    assert.deepEqual((await sent()).map(({ type, detail }) => [type, detail.itemId]), [['sprites-button-click', 'a']]);
  });

  test('catalog cards are 225 wide and grow by a tenth per zoom step; text style cards are 360 wide', async () => {
    const width = () => grid.locator('.card').first().evaluate((card) => Math.round(card.getBoundingClientRect().width));
    let grid = await mountWith('vlm-catalog-resources-view', '.card', { groups: groupsOf('color'), showZoomControls: true });
    assert.equal(await width(), 225);
    await grid.locator('#zoomIn').click();
    await page.waitForFunction(() => Math.round(document.querySelector('#under-test vlm-catalog-resources-view').shadowRoot.querySelector('.card').getBoundingClientRect().width) === 248);
    grid = await mountWith('vlm-text-style-resources-view', '.card', { groups: groupsOf(undefined) });
    assert.equal(await width(), 360);
  });
});

describe('drop areas and stacked images', () => {
  const drop = (locator, files) => locator.evaluate((element, list) => {
    const transfer = new DataTransfer();
    for (const { name, type } of list) transfer.items.add(new File(['x'], name, { type }));
    element.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, composed: true, cancelable: true }));
  }, files);

  test('a .txt dropped on an area taking .mp3 sends nothing; an .mp3 goes out alone', async () => {
    const area = await mountWith('vlm-drag-drop', '#area', { acceptedFileTypes: ['.mp3'], uploadText: 'Drop sounds' });
    await area.locator('#area').waitFor();
    await drop(area.locator('#area'), [{ name: 'notes.txt', type: 'text/plain' }]);
    assert.deepEqual(await sent(), []);
    await drop(area.locator('#area'), [{ name: 'notes.txt', type: 'text/plain' }, { name: 'theme.mp3', type: 'audio/mpeg' }]);
    assert.deepEqual((await sent()).map((event) => event.type), ['file-selected']);
  });

  test('the drop bar takes only images', async () => {
    const bar = await mountWith('vlm-drag-drop-bar', '#bar', {});
    await bar.locator('#bar').waitFor({ state: 'attached' });
    await drop(bar.locator('#bar'), [{ name: 'a.mp3', type: 'audio/mpeg' }]);
    await drop(bar.locator('#bar'), [{ name: 'a.png', type: 'image/png' }, { name: 'b.mp3', type: 'audio/mpeg' }]);
    assert.equal((await sent()).length, 1);
  });

  test('stacked images draw one layer per file id in the same box', async () => {
    const stack = await mountWith('vlm-stacked-file-images', '.layer', { fileIds: ['a', 'b', 'c'], w: 120, h: 80 });
    await stack.locator('.layer').first().waitFor({ state: 'attached' });
    const boxes = await stack.locator('.layer').evaluateAll((layers) => layers.map((layer) => JSON.stringify(layer.getBoundingClientRect())));
    assert.equal(boxes.length, 3);
    assert.equal(new Set(boxes).size, 1);
  });
});

describe('file image and boolean properties', () => {
  test('a file image whose file id becomes empty drops the picture it showed', async () => {
    const fileId = await page.evaluate(async () => {
      const bytes = await (await fetch('data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==')).blob();
      const [upload] = await window.__velmora.projectService.uploadFiles([new File([bytes], 'dot.png', { type: 'image/png' })]);
      return upload.fileId;
    });
    const image = await mountWith('vlm-file-image', '.picture', { fileId, w: '40', h: '40' });
    await image.evaluate((element) => { element.fileId = ''; });
    await image.locator('.picture').waitFor({ state: 'detached' });
  });

  test('boolean texts are read trimmed and in any case', async () => {
    const cases = [
      { value: ' FALSE ', shown: 0 }, { value: '0 ', shown: 0 }, { value: 'False', shown: 0 },
      { value: ' True', shown: 1 }, { value: '1', shown: 1 }, { value: '', shown: 1 },
    ];
    for (const { value, shown } of cases) {
      const grid = await mountWith('vlm-media-resources-view', '.root', { groups: [], showTagFilter: value });
      assert.equal(await grid.locator('#tagFilter').count(), shown, `showTagFilter ${JSON.stringify(value)}`);
    }
  });
});

describe('explorer rows', () => {
  const ROWS = [
    { id: 'f', name: 'Folder', type: 'folder', level: 0, hasChildren: true, icon: 'folder' },
    { id: 'g', name: 'Inner', type: 'folder', level: 1, hasChildren: true, parentId: 'f', icon: 'folder' },
    { id: 's', name: 'Rain', type: 'sound', level: 2, parentId: 'g', icon: 'audio', trailingSvg: 'check' },
    { id: 'p', name: 'Snow', type: 'particle', level: 1, parentId: 'f', icon: 'particles' },
    { id: 'h', name: 'Hero', type: 'spritesheet', level: 1, parentId: 'f', icon: 'spritesheet' },
    { id: 't', name: 'Title', type: 'text', level: 1, parentId: 'f', icon: 'text' },
    { id: 'c', name: 'Box', type: 'container', level: 1, parentId: 'f', icon: 'container' },
    { id: 'l', name: 'Menu', type: 'layout', isFragment: true, level: 1, parentId: 'f', icon: 'fragment' },
    { id: 'i', name: 'Sky', type: 'image', level: 1, parentId: 'f', icon: 'image' },
  ];
  const items = ROWS.map(({ icon: _icon, ...row }) => row);

  test('each row shows the icon of its type, a fragment its own, and a trailing icon when it has one', async () => {
    const explorer = await mountWith('vlm-base-file-explorer', '.row', { items });
    for (const row of ROWS) {
      const icon = explorer.locator(`.row[data-id="${row.id}"] .rowIcon`);
      assert.equal(await icon.getAttribute('data-icon'), row.icon, row.name);
      assert.ok((await icon.evaluate((element) => element.shadowRoot?.innerHTML ?? element.innerHTML)).includes('<svg'), `${row.name}: the icon is drawn`);
    }
    assert.equal(await explorer.locator('.row[data-id="s"] .trailing').count(), 1);
    assert.equal(await explorer.locator('.trailing').count(), 1, 'only the row that names one');
  });

  test('while dragging, the line marking the target edge is indented 24 pixels per level of the target', async () => {
    const explorer = await mountWith('vlm-base-file-explorer', '.row', { items, allowDrag: true });
    const cases = [
      { target: 'g', fraction: 0.1, position: 'above', level: 1 },
      { target: 's', fraction: 0.9, position: 'below', level: 2 },
      { target: 'f', fraction: 0.1, position: 'above', level: 0 },
    ];
    for (const { target, fraction, position, level } of cases) {
      const from = await explorer.locator('.row[data-id="i"]').boundingBox();
      const to = await explorer.locator(`.row[data-id="${target}"]`).boundingBox();
      await page.mouse.move(from.x + 40, from.y + from.height / 2);
      await page.mouse.down();
      await page.mouse.move(from.x + 40, from.y + from.height / 2 + 10, { steps: 3 });
      await page.mouse.move(to.x + 40, to.y + to.height * fraction, { steps: 5 });
      const line = explorer.locator(`.row[data-id="${target}"] .dropLine[data-drop="${position}"] .dropBar`);
      await line.waitFor();
      const bar = await line.boundingBox();
      assert.equal(Math.round(bar.x - to.x), 24 * level, `${position} ${target}`);
      assert.equal(Math.round(bar.height), 2);
      assert.ok(Math.abs((position === 'above' ? bar.y - to.y : to.y + to.height - (bar.y + bar.height))) <= 1, `${position} ${target}: on the edge`);
      await page.keyboard.press('Escape');
      await page.mouse.up();
    }
  });
});
