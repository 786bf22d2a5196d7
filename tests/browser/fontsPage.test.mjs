// The fonts page in headless Chromium at the test host's origin, through the real bridge and SQLite: fonts
// built here are uploaded into a folder, named after their files, and analysed when selected, each file on
// its own even when two share a family; an Embedded OpenType file is refused before anything is stored.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openResourcePageHost } from './resourcePageHost.mjs';
import { completeFont } from '../../web/editor/resources/fonts/fontInfo/testFontBuilder.js';

let host;
let page;

const draftsOf = (type) => host.draftsOf(type).map((draft) => draft.payload);
const fontsPage = () => page.locator('#under-test vlm-fonts');
const groupView = () => fontsPage().locator('vlm-media-resources-view');
const messages = () => host.messages();
const storedFileCount = () => (fs.existsSync(path.join(host.storyPath, 'files')) ? fs.readdirSync(path.join(host.storyPath, 'files')).length : 0);
const mountFontsPage = () => host.mount('vlm-fonts', 'vlm-base-file-explorer .row');

async function uploadThroughButton(groupId, files) {
  const chooser = page.waitForEvent('filechooser');
  await groupView().locator(`.uploadButton[data-group-id="${groupId}"]`).click();
  await (await chooser).setFiles(files);
}

const detailValue = (label) => fontsPage().locator('vlm-detail-view lmcr-view', { has: page.locator(`lmcr-text:text-is("${label}")`) }).last().locator('lmcr-text').last();

before(async () => {
  host = await openResourcePageHost({ prefix: 'fonts', projectName: 'Fonts' });
  page = host.page;
});
after(() => host?.close());

describe('font uploads', () => {
  let folderId;

  test('two files of one family are stored under that family and each is analysed on its own', async () => {
    folderId = await page.evaluate(async () => {
      const { projectService } = window.__velmora;
      const fontId = projectService.createId();
      await projectService.createFont({ fontId, data: { type: 'folder', name: 'Titles' }, parentId: null, position: 'last' });
      return fontId;
    });
    await mountFontsPage();
    const latin = Buffer.from(completeFont({ family: 'Press Start 2P', groups: [[32, 126]], weight: 700, italic: true }));
    const han = Buffer.from(completeFont({ family: 'Press Start 2P', groups: [[0x4e00, 0x4fff]] }));
    await uploadThroughButton(folderId, [
      { name: 'Press Start 2P.ttf', mimeType: 'font/ttf', buffer: latin },
      { name: 'Press Start 2P.otf', mimeType: 'font/otf', buffer: han },
    ]);
    await page.waitForFunction(() => Object.values(window.__velmora.projectService.getRepositoryState().fonts.items)
      .filter((item) => item.type === 'font').length === 2);
    await groupView().locator('.card[data-interactive="true"]').nth(1).waitFor();
    let created = [];
    while (created.length < 2) {
      created = draftsOf('font.create').filter((payload) => payload.data.type === 'font');
      await page.waitForTimeout(100);
    }
    assert.deepEqual(created.map(({ data, parentId }) => [data.name, data.fontFamily, parentId]), [
      ['Press Start 2P', 'Press Start 2P', folderId], ['Press Start 2P', 'Press Start 2P', folderId],
    ]);
    const expected = [['Latin', 'Bold', 'Yes'], ['Han', 'Normal', 'No']];
    for (const [index, [scripts, weight, italics]] of expected.entries()) {
      await groupView().locator(`.card[data-id="${created[index].fontId}"]`).click();
      await fontsPage().locator('vlm-detail-view lmcr-text', { hasText: scripts }).first().waitFor();
      assert.equal(await detailValue('Supported Scripts').textContent(), scripts);
      assert.equal(await detailValue('Weight').textContent(), weight);
      assert.equal(await detailValue('Supports Italics').textContent(), italics);
    }
  });

  test('a double click previews the glyphs in the face of its own file; the edit dialog shows Aa in it', async () => {
    const fonts = await page.evaluate(() => Object.values(window.__velmora.projectService.getRepositoryState().fonts.items)
      .filter((item) => item.type === 'font' && item.name === 'Press Start 2P'));
    const han = fonts.find((font) => font.fileId && font.id !== fonts[0].id) ?? fonts[1];
    await groupView().locator(`.card[data-id="${han.id}"]`).dblclick();
    const glyph = fontsPage().locator('lmcr-dialog#previewDialog .glyphList .glyph').first();
    await glyph.waitFor();
    await page.waitForFunction(([element, family]) => getComputedStyle(element).fontFamily.startsWith(family), [await glyph.elementHandle(), `vlm-font-preview-${han.fileId}`]);
    assert.match(await glyph.textContent(), /^[\u4e00-\u4fff]$/u);
    await page.evaluate(() => window.__velmora.appService.closeAll?.());
    await fontsPage().locator('lmcr-dialog#previewDialog').evaluate((dialog) => dialog.dispatchEvent(new CustomEvent('close')));
    await fontsPage().locator('lmcr-dialog#previewDialog').waitFor({ state: 'detached' });

    await groupView().locator(`.card[data-id="${fonts[0].id}"]`).click({ button: 'right' });
    await groupView().locator('lmcr-dropdown-menu#cardMenu').getByText('Edit').click();
    const sample = fontsPage().locator('lmcr-dialog#editDialog vlm-font-preview .text');
    await sample.waitFor();
    assert.equal(await sample.textContent(), 'Aa');
    await page.waitForFunction(([element, family]) => getComputedStyle(element).fontFamily.startsWith(family),
      [await sample.elementHandle(), `vlm-font-preview-${fonts[0].fileId}`]);
    await fontsPage().locator('lmcr-dialog#editDialog').evaluate((dialog) => dialog.dispatchEvent(new CustomEvent('close')));
  });

  test('an Embedded OpenType file is refused before anything is stored', async () => {
    const drafts = draftsOf('font.create').length;
    const files = storedFileCount();
    await uploadThroughButton(folderId, [{ name: 'Legacy.EOT', mimeType: 'application/vnd.ms-fontobject', buffer: Buffer.from('not stored') }]);
    await messages().first().waitFor();
    assert.equal(await messages().first().textContent(), 'Invalid file format. Please upload a font file (.ttf, .otf, .woff, .woff2, or .ttc)');
    await page.evaluate(() => window.__velmora.appService.closeAll());
    assert.equal(draftsOf('font.create').length, drafts);
    assert.equal(storedFileCount(), files);
  });
});
