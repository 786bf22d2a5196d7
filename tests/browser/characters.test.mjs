// The characters page in headless Chromium at the test host's origin, through the real bridge and SQLite: a new
// character with its "Default Sprites" folder and a cropped square avatar, a too small avatar refused, sprite
// groups checked in the edit dialog, and deletion refused while a story line names the character.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { crc32, deflateSync } from 'node:zlib';
import { launchBrowser, startHttpHost } from './browser.mjs';

let browser;
let served;
let root;
let page;
let storyPath;

function chunk(type, body) {
  const head = Buffer.alloc(4);
  head.writeUInt32BE(body.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([Buffer.from(type), body])));
  return Buffer.concat([head, Buffer.from(type), body, crc]);
}

function png(width, height) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.alloc(1 + width * 3);
  for (let x = 0; x < width; x++) row.set([30, 120, 200], 1 + x * 3);
  const rows = Buffer.concat(Array.from({ length: height }, () => row));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

/** Drafts of project.db as {type, payload}, oldest first. */
function drafts() {
  const script = `
import json, sqlite3, sys, zlib, gzip
con = sqlite3.connect(sys.argv[1])
out = []
for kind, payload, compression in con.execute('SELECT type, payload, payload_compression FROM local_drafts ORDER BY draft_clock'):
    data = bytes(payload) if not isinstance(payload, str) else payload.encode()
    if compression == 'gzip': data = gzip.decompress(data)
    elif compression: data = zlib.decompress(data)
    out.append({'type': kind, 'payload': json.loads(data)})
print(json.dumps(out))`;
  return JSON.parse(execFileSync('python3', ['-c', script, path.join(storyPath, 'project.db')], { encoding: 'utf8', maxBuffer: 64 << 20 }));
}
const draftsOf = (type) => drafts().filter((draft) => draft.type === type);

const charactersPage = () => page.locator('#under-test vlm-characters');
const messages = () => page.locator('lmcr-global-ui .message');
const closeAlerts = () => page.evaluate(() => window.__velmora.appService.closeAll());
const repositoryState = () => page.evaluate(() => window.__velmora.projectService.getRepositoryState());

async function mountCharactersPage() {
  await page.evaluate(() => {
    document.querySelector('#under-test')?.remove();
    const holder = document.createElement('div');
    holder.id = 'under-test';
    holder.style.cssText = 'position: fixed; inset: 0; z-index: 1';
    holder.append(document.createElement('vlm-characters'));
    document.body.append(holder);
  });
  await charactersPage().locator('vlm-media-resources-view .uploadButton').first().waitFor();
}

async function pickAvatar(avatarPath) {
  const chooser = page.waitForEvent('filechooser');
  await charactersPage().locator('[data-testid=avatar-slot]').click();
  await (await chooser).setFiles(avatarPath);
}

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-characters-'));
  storyPath = path.join(root, 'story');
  fs.mkdirSync(storyPath);
  fs.writeFileSync(path.join(root, 'wide.png'), png(1000, 500));
  fs.writeFileSync(path.join(root, 'small.png'), png(50, 80));
  served = await startHttpHost({ grants: [root] });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  const project = await page.evaluate((projectPath) => window.__velmora.appService.createNewProject({
    name: 'Cast', description: '', projectPath, template: 'default',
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

describe('characters page', () => {
  test('an avatar of 50 by 80 is refused before cropping', async () => {
    await mountCharactersPage();
    await charactersPage().locator('vlm-media-resources-view .uploadButton').first().click();
    await pickAvatar(path.join(root, 'small.png'));
    await messages().first().waitFor();
    assert.equal(await messages().first().textContent(), 'Avatar image must be at least 64x64 pixels.');
    assert.equal(await charactersPage().locator('[data-testid=crop-dialog]').count(), 0);
    await closeAlerts();
  });

  test('a 1000 by 500 avatar is cropped to a 500 by 500 PNG stored with the new character and its Default Sprites', async () => {
    await mountCharactersPage();
    await charactersPage().locator('vlm-media-resources-view .uploadButton').first().click();
    await charactersPage().locator('#addForm [data-field="name"] input').fill('  Aiko ');
    await pickAvatar(path.join(root, 'wide.png'));
    const confirm = charactersPage().locator('[data-testid=crop-confirm]');
    await page.waitForFunction(() => {
      const dialog = document.querySelector('#under-test vlm-characters').shadowRoot.querySelector('vlm-square-image-crop-dialog');
      const button = dialog?.shadowRoot?.querySelector('[data-testid=crop-confirm]');
      return button && !button.hasAttribute('disabled');
    });
    await confirm.click();
    await charactersPage().locator('[data-testid=avatar-slot] vlm-file-image').waitFor({ state: 'attached' });
    await charactersPage().locator('#addForm').getByText('Add Character', { exact: true }).last().click();
    await charactersPage().locator('.detailName', { hasText: 'Aiko' }).waitFor();

    const [{ payload }] = draftsOf('character.create');
    assert.equal(payload.data.name, 'Aiko');
    const folders = Object.values(payload.data.sprites.items);
    assert.deepEqual(folders.map(({ type, name }) => ({ type, name })), [{ type: 'folder', name: 'Default Sprites' }]);
    const fileId = payload.data.fileId;
    const file = (await repositoryState()).files.items[fileId];
    assert.equal(file.mimeType, 'image/png');
    const size = await page.evaluate(async (id) => {
      const { url } = await window.__velmora.projectService.getFileContent(id);
      const bitmap = await createImageBitmap(await (await fetch(url)).blob());
      return [bitmap.width, bitmap.height];
    }, fileId);
    assert.deepEqual(size, [500, 500]);
  });

  test('a group without tags is refused; a character a story line names cannot be deleted', async () => {
    await mountCharactersPage();
    const state = await repositoryState();
    const [characterId] = Object.entries(state.characters.items).find(([, item]) => item.name === 'Aiko');
    await charactersPage().locator('vlm-media-resources-view .card', { hasText: 'Aiko' }).dblclick();
    await charactersPage().locator('[data-testid=group-add]').click();
    await charactersPage().locator('#groupForm [data-field="name"] input').fill('Pose');
    await charactersPage().locator('#groupForm').getByText('Add Group', { exact: true }).last().click();
    await messages().first().waitFor();
    assert.equal(await messages().first().textContent(), 'Sprite group 1 must have at least one tag.');
    await closeAlerts();

    await page.evaluate(async (id) => {
      const { projectService } = window.__velmora;
      const repository = projectService.getRepositoryState();
      const sceneId = repository.story.initialSceneId;
      const scene = (await projectService.getRepository().getContextState({ sceneIds: [sceneId] })).scenes.items[sceneId];
      const [sectionId] = Object.keys(scene.sections.items);
      await projectService.createLineItem({ sectionId, position: 'last', lines: [{ data: { actions: { dialogue: { characterId: id, content: [{ text: 'Hello' }] } } } }] });
    }, characterId);
    await mountCharactersPage();
    await charactersPage().locator('vlm-media-resources-view .card', { hasText: 'Aiko' }).click({ button: 'right' });
    await charactersPage().locator('vlm-media-resources-view lmcr-dropdown-menu').getByText('Delete', { exact: true }).click();
    await messages().first().waitFor();
    assert.equal(await messages().first().textContent(), 'Cannot delete resource, it is currently in use.');
    assert.ok((await repositoryState()).characters.items[characterId]);
    assert.equal(draftsOf('character.delete').length, 0);
    await closeAlerts();
  });
});
