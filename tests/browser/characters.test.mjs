// The characters page in headless Chromium at the test host's origin, through the real bridge and SQLite: a new
// character with its "Default Sprites" folder and a cropped square avatar, a too small avatar refused, sprite
// groups checked in the edit dialog, and deletion refused while a story line names the character.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { openResourcePageHost, png } from './resourcePageHost.mjs';

let host;
let page;
let root;

const draftsOf = (type) => host.draftsOf(type);
const messages = () => host.messages();
const closeAlerts = () => host.closeAlerts();
const charactersPage = () => page.locator('#under-test vlm-characters');
const repositoryState = () => page.evaluate(() => window.__velmora.projectService.getRepositoryState());
const mountCharactersPage = () => host.mount('vlm-characters', 'vlm-characters-resources-view .addButton');

async function pickAvatar(avatarPath) {
  const chooser = page.waitForEvent('filechooser');
  await charactersPage().locator('[data-testid=avatar-slot]').click();
  await (await chooser).setFiles(avatarPath);
}

before(async () => {
  host = await openResourcePageHost({ prefix: 'characters', projectName: 'Cast', files: { 'wide.png': png(1000, 500), 'small.png': png(50, 80) } });
  ({ page, root } = host);
});
after(() => host?.close());

describe('characters page', () => {
  test('an avatar of 50 by 80 is refused before cropping', async () => {
    await mountCharactersPage();
    await charactersPage().locator('vlm-characters-resources-view .addButton').first().click();
    await pickAvatar(path.join(root, 'small.png'));
    await messages().first().waitFor();
    assert.equal(await messages().first().textContent(), 'Avatar image must be at least 64x64 pixels.');
    assert.equal(await charactersPage().locator('[data-testid=crop-dialog]').count(), 0);
    await closeAlerts();
  });

  test('a 1000 by 500 avatar is cropped to a 500 by 500 PNG stored with the new character and its Default Sprites', async () => {
    await mountCharactersPage();
    await charactersPage().locator('vlm-characters-resources-view .addButton').first().click();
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
    await charactersPage().locator('vlm-characters-resources-view .card', { hasText: 'Aiko' }).dblclick();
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
    await charactersPage().locator('vlm-characters-resources-view .card', { hasText: 'Aiko' }).click({ button: 'right' });
    await charactersPage().locator('vlm-characters-resources-view lmcr-dropdown-menu').getByText('Delete', { exact: true }).click();
    await messages().first().waitFor();
    assert.equal(await messages().first().textContent(), 'Cannot delete resource, it is currently in use.');
    assert.ok((await repositoryState()).characters.items[characterId]);
    assert.equal(draftsOf('character.delete').length, 0);
    await closeAlerts();
  });

  test("the detail's Sprites button opens the selected character's sprites", async () => {
    await mountCharactersPage();
    const [characterId] = Object.entries((await repositoryState()).characters.items).find(([, item]) => item.name === 'Aiko');
    await charactersPage().locator('vlm-characters-resources-view .card', { hasText: 'Aiko' }).click();
    await charactersPage().locator('[data-testid=sprites-button]').click();
    await page.waitForURL(/\/project\/character-sprites/);
    assert.equal(new URL(page.url()).searchParams.get('characterId'), characterId);
  });
});
