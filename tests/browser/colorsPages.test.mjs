// The colors, text styles and variables pages in headless Chromium through the real bridge and SQLite: what a
// writer does on each page is read back from project.db's drafts and from the project after a reload.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openResourcePageHost } from './resourcePageHost.mjs';

let host;
let page;

before(async () => {
  host = await openResourcePageHost({ prefix: 'catalog-pages', projectName: 'Catalog' });
  page = host.page;
});
after(() => host?.close());

const service = (fn, arg) => page.evaluate(fn, arg);
const alertText = async () => {
  await host.messages().first().waitFor();
  const text = await host.messages().first().textContent();
  await host.closeAlerts();
  return text;
};

/** The colour `value` as the page computes it (rgb(...)). */
const computedColor = (value) => page.evaluate((given) => {
  const probe = document.createElement('div');
  probe.style.setProperty('color', given);
  document.body.append(probe);
  const color = getComputedStyle(probe).color;
  probe.remove();
  return color;
}, value);

/** The first value of `read()` other than undefined (drafts are written after the page returns); undefined after 10 s. */
async function eventually(read) {
  for (let tries = 0; tries < 100; tries += 1) {
    const value = await read();
    if (value !== undefined) return value;
    await page.waitForTimeout(100);
  }
  return undefined;
}

describe('colors page', () => {
  let view;
  let colorId;

  before(async () => {
    colorId = await service(async () => {
      const { projectService } = window.__velmora;
      const id = projectService.createId();
      await projectService.createColor({ colorId: id, data: { type: 'color', name: 'Dusk', description: '', hex: '#A1b2C3' }, parentId: null, position: 'last' });
      return id;
    });
    view = await host.mount('vlm-colors', `.card[data-id="${colorId}"]`);
  });

  test('a hex of mixed case shows its RGB value in the detail', async () => {
    await view.locator(`.card[data-id="${colorId}"]`).click();
    await view.locator('vlm-detail-view').getByText('rgb(161, 178, 195)', { exact: true }).waitFor();
    await view.locator('vlm-detail-view').getByText('#A1b2C3', { exact: true }).waitFor();
  });

  test('searching part of a hex finds the color and hides the others', async () => {
    await view.locator('lmcr-input#search input').fill('b2c3');
    await view.locator('.card').first().waitFor();
    assert.deepEqual(await view.locator('.card .cardName').allTextContents(), ['Dusk']);
    await view.locator('lmcr-input#search input').fill('');
  });

  test('cards come from the catalog grid with the swatch and hex; the card menu edits, a double click shows the swatch, Delete removes it', async () => {
    const card = view.locator(`vlm-catalog-resources-view .card[data-id="${colorId}"]`);
    const swatch = await card.locator('.swatch').evaluate((element) => getComputedStyle(element).backgroundImage);
    assert.equal(swatch, 'linear-gradient(rgb(161, 178, 195), rgb(161, 178, 195))');
    assert.equal(await card.locator('.cardCaption').textContent(), '#A1b2C3');

    await card.click({ button: 'right' });
    await view.locator('lmcr-dropdown-menu#cardMenu').getByText('Edit', { exact: true }).click();
    const form = view.locator('lmcr-form#editForm');
    assert.equal(await form.locator('lmcr-input[data-field="name"] input').inputValue(), 'Dusk');
    await view.locator('lmcr-dialog#editDialog').evaluate((dialog) => dialog.dispatchEvent(new CustomEvent('close')));
    await form.waitFor({ state: 'detached' });

    await card.dblclick();
    await view.locator('lmcr-dialog#previewDialog .previewSwatch').waitFor();
    await view.locator('lmcr-dialog#previewDialog').evaluate((dialog) => dialog.dispatchEvent(new CustomEvent('close')));

    const spareId = await service(async () => {
      const { projectService } = window.__velmora;
      const id = projectService.createId();
      await projectService.createColor({ colorId: id, data: { type: 'color', name: 'Spare', description: '', hex: '#123456' }, parentId: null, position: 'last' });
      return id;
    });
    const spare = view.locator(`vlm-catalog-resources-view .card[data-id="${spareId}"]`);
    await spare.click({ button: 'right' });
    await view.locator('lmcr-dropdown-menu#cardMenu').getByText('Delete', { exact: true }).click();
    await spare.waitFor({ state: 'detached' });
    const deleted = await eventually(() => host.draftsOf('color.delete').map((draft) => draft.payload).find((payload) => payload.colorIds?.includes(spareId)));
    assert.deepEqual(deleted.colorIds, [spareId]);
  });

  test('adding a color with a blank name warns; a named one is stored in the group', async () => {
    await view.locator('.addButton').first().click();
    const form = view.locator('lmcr-form#addForm');
    await form.locator('lmcr-input[data-field="name"] input').fill('   ');
    await form.locator('lmcr-button.action').click();
    assert.equal(await alertText(), 'Color name cannot be empty.');
    await form.locator('lmcr-input[data-field="name"] input').fill('Sea');
    await form.locator('lmcr-button.action').click();
    const created = await eventually(() => host.draftsOf('color.create').map((draft) => draft.payload).find((payload) => payload.data.name === 'Sea'));
    assert.deepEqual({ ...created.data, colorId: undefined }, { type: 'color', name: 'Sea', description: '', hex: '#ffffff', colorId: undefined });
  });
});

describe('text styles page', () => {
  test('removing an outline in the dialog stores no outline color after a reload', async () => {
    const styleId = await service(async () => {
      const { projectService } = window.__velmora;
      const state = projectService.getRepositoryState();
      const [style] = Object.values(state.textStyles.items).filter((item) => item.type === 'textStyle');
      const [color] = Object.values(state.colors.items).filter((item) => item.type === 'color');
      await projectService.updateTextStyle({ textStyleId: style.id, data: { strokeColorId: color.id, strokeWidth: 3 } });
      return style.id;
    });
    const view = await host.mount('vlm-text-styles', `.card[data-id="${styleId}"]`);
    await view.locator(`.card[data-id="${styleId}"]`).dblclick();
    const stroke = view.locator('lmcr-form#editForm lmcr-select[data-field="strokeColor"]');
    await stroke.locator('#clear').click();
    await view.locator('lmcr-form#editForm lmcr-button.action').click();
    const update = await eventually(() => host.draftsOf('textStyle.update').map((draft) => draft.payload).find((payload) => payload.textStyleId === styleId && payload.data.strokeColorId === null));
    assert.equal(update?.data.strokeWidth, 0);

    await page.reload();
    await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
    const stored = await service(async (id) => {
      await window.__velmora.projectService.ensureRepository();
      return window.__velmora.projectService.getRepositoryState().textStyles.items[id];
    }, styleId);
    assert.equal(Object.hasOwn(stored, 'strokeColorId'), false);
  });

  test('the dialog previews the chosen color live; a preview text of spaces shows the name on the card', async () => {
    const { styleId, hex } = await service(async () => {
      const { projectService } = window.__velmora;
      const state = projectService.getRepositoryState();
      const [style] = Object.values(state.textStyles.items).filter((item) => item.type === 'textStyle');
      await projectService.updateTextStyle({ textStyleId: style.id, data: { previewText: '   ' } });
      return { styleId: style.id, hex: state.colors.items[style.colorId].hex };
    });
    const view = await host.mount('vlm-text-styles', `.card[data-id="${styleId}"]`);
    const card = view.locator(`.card[data-id="${styleId}"]`);
    const name = await card.locator('.cardName').textContent();
    assert.equal(await card.locator('vlm-font-preview .text').textContent(), name);
    await card.dblclick();
    const preview = view.locator('.dialogPreview .stylePreview');
    const expected = await computedColor(hex);
    await page.waitForFunction(([element, color]) => getComputedStyle(element).color === color, [await preview.elementHandle(), expected]);
    await view.locator('lmcr-input#previewTextInput input').fill('Hello there');
    await view.locator('.dialogPreview', { hasText: 'Hello there' }).waitFor();
    await page.evaluate(() => window.__velmora.appService.closeAll?.());
  });
});

describe('text style cards', () => {
  test('the grid paints each card in its style (the outline under the fill) and outlines the selected one; Duplicate from the card menu stores a copy and selects it', async () => {
    const { styleId, name, hex, fileId } = await service(async () => {
      const { projectService } = window.__velmora;
      const state = projectService.getRepositoryState();
      const style = Object.values(state.textStyles.items).find((item) => item.type === 'textStyle');
      const color = Object.values(state.colors.items).find((item) => item.type === 'color' && /^#[0-9a-f]{6}$/i.test(item.hex ?? ''));
      await projectService.updateTextStyle({ textStyleId: style.id, data: {
        fontSize: 30, lineHeight: 2, fontWeight: '700', previewText: 'Sample line', colorId: color.id, strokeColorId: color.id, strokeWidth: 2,
      } });
      return { styleId: style.id, name: style.name, hex: color.hex, fileId: state.fonts.items[style.fontId]?.fileId };
    });
    const view = await host.mount('vlm-text-styles', `vlm-text-style-resources-view .card[data-id="${styleId}"]`);
    const card = view.locator(`vlm-text-style-resources-view .card[data-id="${styleId}"]`);
    const text = card.locator('vlm-font-preview .text');
    await text.filter({ hasText: 'Sample line' }).waitFor();
    const expected = await computedColor(hex);
    const look = await text.evaluate((element) => {
      const style = getComputedStyle(element);
      return {
        size: style.fontSize, lineHeight: style.lineHeight, weight: style.fontWeight, color: style.color, stroke: style.webkitTextStrokeWidth,
        outlineUnder: style.paintOrder.startsWith('stroke'),
      };
    });
    assert.deepEqual(look, { size: '30px', lineHeight: '60px', weight: '700', color: expected, stroke: '2px', outlineUnder: true });
    assert.ok(fileId, 'the default style names a font file');
    await page.waitForFunction(([element, family]) => getComputedStyle(element).fontFamily.includes(family), [await text.elementHandle(), `vlm-font-preview-${fileId}`]);

    await card.click();
    await card.and(view.locator('[data-selected="true"]')).waitFor();
    assert.equal(await card.evaluate((element) => getComputedStyle(element).outlineWidth), '2px');

    await card.click({ button: 'right' });
    await view.locator('lmcr-dropdown-menu#cardMenu').getByText('Duplicate', { exact: true }).click();
    const copy = await eventually(() => host.draftsOf('textStyle.create').map((draft) => draft.payload).find((payload) => payload.data.previewText === 'Sample line'));
    assert.notEqual(copy.textStyleId, styleId);
    assert.deepEqual([copy.data.name, copy.data.fontSize, copy.data.strokeWidth], [name, 30, 2]);
    await view.locator(`vlm-text-style-resources-view .card[data-id="${copy.textStyleId}"][data-selected="true"]`).waitFor();
    await view.locator('.detailName', { hasText: name }).waitFor();
  });
});

describe('text style fonts', () => {
  test("the cards of styles sharing a font fetch the font's file once", async () => {
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
    const { fileId, sharing } = await service(async () => {
      const { projectService } = window.__velmora;
      await projectService.ensureRepository();
      const state = projectService.getRepositoryState();
      const font = Object.values(state.fonts.items).find((item) => item.type === 'font');
      return { fileId: font.fileId, sharing: Object.values(state.textStyles.items).filter((item) => item.fontId === font.id).length };
    });
    assert.ok(sharing > 1, 'the default styles share their font');
    const fetched = [];
    const count = (request) => {
      if (request.url().includes(fileId)) fetched.push(request.url());
    };
    page.on('request', count);
    const view = await host.mount('vlm-text-styles', 'vlm-text-style-resources-view .card');
    const painted = view.locator('vlm-text-style-resources-view vlm-font-preview .text');
    for (const element of await painted.elementHandles()) {
      await page.waitForFunction(([text, family]) => getComputedStyle(text).fontFamily.includes(family), [element, `vlm-font-preview-${fileId}`]);
    }
    page.off('request', count);
    assert.equal(fetched.length, 1);
  });
});

describe('text style dialog', () => {
  test('"Add new color" in the color select makes a color in the chosen folder and picks it', async () => {
    const styleId = await service(() => Object.values(window.__velmora.projectService.getRepositoryState().textStyles.items).find((item) => item.type === 'textStyle').id);
    const view = await host.mount('vlm-text-styles', `.card[data-id="${styleId}"]`);
    await view.locator(`.card[data-id="${styleId}"]`).dblclick();
    const color = view.locator('lmcr-form#editForm lmcr-select[data-field="fontColor"]');
    await color.locator('#trigger').click();
    await color.locator('.option', { hasText: 'Add new color' }).click();
    const form = view.locator('lmcr-form#addColorForm');
    await form.locator('lmcr-input[data-field="name"] input').fill('Ember');
    await form.locator('lmcr-button.action').click();
    const created = await eventually(() => host.draftsOf('color.create').map((draft) => draft.payload).find((payload) => payload.data.name === 'Ember'));
    assert.deepEqual([created.data.hex, created.parentId ?? null], ['#ff0000', null]);
    await color.locator('lmcr-text', { hasText: 'Ember' }).first().waitFor();
    await view.locator('lmcr-form#editForm lmcr-button.action').click();
    const update = await eventually(() => host.draftsOf('textStyle.update').map((draft) => draft.payload).find((payload) => payload.textStyleId === styleId && payload.data.colorId === created.colorId));
    assert.ok(update);
  });
});

describe('variables page', () => {
  let folders;
  let view;

  before(async () => {
    folders = await service(async () => {
      const { projectService } = window.__velmora;
      const made = [];
      for (const name of ['Stats', 'Flags']) {
        const variableId = projectService.createId();
        await projectService.createVariable({ variableId, data: { type: 'folder', name }, parentId: null, position: 'last' });
        made.push(variableId);
      }
      await projectService.createVariable({
        variableId: 'scoreVar', parentId: made[0], position: 'last',
        data: { type: 'variable', name: 'score', description: '', scope: 'device', variableType: 'number', default: 0, value: 0 },
      });
      return made;
    });
    view = await host.mount('vlm-variables', 'vlm-group-variables-view .row[data-id="scoreVar"]');
  });

  async function addVariable(folderId, steps) {
    await view.locator(`.addButton[data-group-id="${folderId}"]`).click();
    const form = view.locator('lmcr-form#form');
    await steps(form);
    await form.locator('lmcr-button.action').click();
  }

  test('a second variable named score in another folder is refused', async () => {
    const before = host.draftsOf('variable.create').length;
    await addVariable(folders[1], (form) => form.locator('lmcr-input[data-field="name"] input').fill('score'));
    assert.equal(await alertText(), 'Variable name must be unique.');
    await view.locator('lmcr-dialog#dialog').evaluate((dialog) => dialog.dispatchEvent(new CustomEvent('close')));
    assert.equal(host.draftsOf('variable.create').length, before);
  });

  test('switching a new variable from String to Number stores the default 0', async () => {
    await addVariable(folders[1], async (form) => {
      await form.locator('lmcr-input[data-field="name"] input').fill('lives');
      await form.locator('lmcr-input[data-field="default"] input').fill('three');
      await form.locator('lmcr-select[data-field="variableType"] #trigger').click();
      await form.locator('lmcr-select[data-field="variableType"] .option', { hasText: 'Number' }).click();
      await form.locator('lmcr-input-number[data-field="default"]').waitFor();
    });
    const created = await eventually(() => host.draftsOf('variable.create').map((draft) => draft.payload).find((payload) => payload.data.name === 'lives'));
    assert.equal(created.parentId, folders[1]);
    assert.deepEqual([created.data.variableType, created.data.default, created.data.value, created.data.scope], ['number', 0, 0, 'context']);
  });

  test('renaming a variable in the explorer to a name in use is refused', async () => {
    const livesId = await service(() => Object.values(window.__velmora.projectService.getRepositoryState().variables.items).find((item) => item.name === 'lives').id);
    await view.evaluate((element, id) => element.shadowRoot.querySelector('vlm-base-file-explorer').dispatchEvent(new CustomEvent('file-action', {
      detail: { value: 'rename-item-confirmed', itemId: id, newName: 'score' }, bubbles: true, composed: true,
    })), livesId);
    assert.equal(await alertText(), 'Variable name must be unique.');
    assert.equal(await service((id) => window.__velmora.projectService.getRepositoryState().variables.items[id].name, livesId), 'lives');
  });

  test('a variable a story line sets cannot be deleted from its row', async () => {
    await service(async () => {
      const { projectService } = window.__velmora;
      const state = projectService.getRepositoryState();
      const scene = Object.values(state.scenes.items).find((item) => item.type === 'scene');
      const sectionId = scene.sections.tree[0].id;
      await projectService.createLineItem({ sectionId, data: { actions: { updateVariable: { id: 'u1', operations: [{ variableId: 'scoreVar', op: 'set', value: 3 }] } } } });
    });
    await view.locator('vlm-group-variables-view .row[data-id="scoreVar"]').click({ button: 'right' });
    await view.locator('lmcr-dropdown-menu#rowMenu').getByText('Delete').click();
    assert.equal(await alertText(), 'Cannot delete resource, it is currently in use.');
    assert.deepEqual(host.draftsOf('variable.delete'), []);
  });
});
