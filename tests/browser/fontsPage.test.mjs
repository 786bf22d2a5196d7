// The fonts page in headless Chromium at the test host's origin, through the real bridge and SQLite: fonts
// built here are uploaded into a folder, named after their files, and analysed when selected, each file on
// its own even when two share a family; an Embedded OpenType file is refused before anything is stored.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startHttpHost } from './browser.mjs';
import { completeFont } from '../../web/editor/resources/fonts/fontInfo/testFontBuilder.js';

let browser;
let served;
let root;
let page;
let storyPath;

function draftsOf(type) {
  const script = `
import json, sqlite3, sys, zlib, gzip
con = sqlite3.connect(sys.argv[1])
out = []
for kind, payload, compression in con.execute('SELECT type, payload, payload_compression FROM local_drafts WHERE type = ? ORDER BY draft_clock', (sys.argv[2],)):
    data = bytes(payload) if not isinstance(payload, str) else payload.encode()
    if compression == 'gzip': data = gzip.decompress(data)
    elif compression: data = zlib.decompress(data)
    out.append(json.loads(data))
print(json.dumps(out))`;
  return JSON.parse(execFileSync('python3', ['-c', script, path.join(storyPath, 'project.db'), type], { encoding: 'utf8' }));
}

const fontsPage = () => page.locator('#under-test vlm-fonts');
const groupView = () => fontsPage().locator('vlm-media-resources-view');
const messages = () => page.locator('lmcr-global-ui .message');
const storedFileCount = () => (fs.existsSync(path.join(storyPath, 'files')) ? fs.readdirSync(path.join(storyPath, 'files')).length : 0);

async function mountFontsPage() {
  await page.evaluate(() => {
    document.querySelector('#under-test')?.remove();
    const holder = document.createElement('div');
    holder.id = 'under-test';
    holder.style.cssText = 'position: fixed; inset: 0; z-index: 1';
    holder.append(document.createElement('vlm-fonts'));
    document.body.append(holder);
  });
  await fontsPage().locator('vlm-base-file-explorer .row').first().waitFor();
}

async function uploadThroughButton(groupId, files) {
  const chooser = page.waitForEvent('filechooser');
  await groupView().locator(`.uploadButton[data-group-id="${groupId}"]`).click();
  await (await chooser).setFiles(files);
}

const detailValue = (label) => fontsPage().locator('vlm-detail-view lmcr-view', { has: page.locator(`lmcr-text:text-is("${label}")`) }).last().locator('lmcr-text').last();

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-fonts-'));
  storyPath = path.join(root, 'story');
  fs.mkdirSync(storyPath);
  served = await startHttpHost({ grants: [root] });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  const project = await page.evaluate((projectPath) => window.__velmora.appService.createNewProject({
    name: 'Fonts', description: '', projectPath, template: 'default',
  }), storyPath);
  await page.goto(`${served.origin}/project?p=${project.id}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => window.__velmora.projectService.ensureRepository());
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(root, { recursive: true, force: true });
});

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
