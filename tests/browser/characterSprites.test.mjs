// The character sprites page in headless Chromium through the host: reached from a character's query, it stores
// uploads into that character's sprites, offers the character's own sprite tags, shows a sprite full size until
// Escape, refuses to delete a sprite a story line shows, says when the character does not exist, and leads back
// to the characters page by its back button.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { openResourcePageHost, png } from './resourcePageHost.mjs';

let host;
let page;
let characterId;
const spritesPage = () => page.locator('vlm-character-sprites');
const card = (name) => spritesPage().locator('vlm-media-resources-view .card', { hasText: name });

async function openSpritesOf(id) {
  await page.evaluate((target) => {
    const { appService } = window.__velmora;
    appService.navigate('/project/character-sprites', { characterId: target, p: appService.getPayload().p });
  }, id);
  await spritesPage().locator('vlm-media-resources-view').waitFor({ state: 'attached' });
}

before(async () => {
  host = await openResourcePageHost({ prefix: 'sprites', projectName: 'Cast', files: { 'smile.png': png(40, 60, [0, 200, 0]) } });
  ({ page } = host);
  characterId = await page.evaluate(async () => {
    const { projectService } = window.__velmora;
    const id = projectService.createId();
    const folderId = projectService.createId();
    await projectService.createCharacter({ characterId: id, parentId: null, position: 'last', data: {
      type: 'character', name: 'Mina', sprites: { items: { [folderId]: { id: folderId, type: 'folder', name: 'Default Sprites' } }, tree: [{ id: folderId, children: [] }] },
    } });
    await projectService.createTag({ scopeKey: `characterSprites:${id}`, data: { type: 'tag', name: 'Happy' } });
    await projectService.createTag({ scopeKey: 'images', data: { type: 'tag', name: 'Scenery' } });
    return id;
  });
});
after(() => host?.close());

describe('character sprites page', () => {
  test('an upload lands in the character\'s Default Sprites, and the tags offered are the character\'s own', async () => {
    await openSpritesOf(characterId);
    const chooser = page.waitForEvent('filechooser');
    await spritesPage().locator('vlm-media-resources-view .uploadButton').first().click();
    await (await chooser).setFiles(path.join(host.root, 'smile.png'));
    await page.waitForFunction((id) => Object.values(window.__velmora.projectService.getRepositoryState().characters.items[id].sprites.items)
      .some((item) => item.type === 'image'), characterId);

    const [{ payload }] = host.draftsOf('character.sprite.create');
    assert.equal(payload.characterId, characterId);
    assert.deepEqual([payload.data.type, payload.data.name, payload.data.width, payload.data.height], ['image', 'smile', 40, 60]);
    const sprites = await page.evaluate((id) => window.__velmora.projectService.getRepositoryState().characters.items[id].sprites, characterId);
    assert.deepEqual(sprites.tree[0].children.map((node) => node.id), [payload.spriteId]);

    await card('smile').click();
    await spritesPage().locator('.detailName', { hasText: 'smile' }).waitFor();
    const options = await spritesPage().locator('lmcr-tag-select#detailTags').evaluate((select) => select.options.map((option) => option.label));
    assert.deepEqual(options, ['Happy']);

    await card('smile').dblclick();
    await spritesPage().locator('[data-testid=sprite-preview] vlm-file-image').waitFor({ state: 'attached' });
    await page.keyboard.press('Escape');
    await spritesPage().locator('[data-testid=sprite-preview]').waitFor({ state: 'detached' });
  });

  test('a sprite a story line shows cannot be deleted; an unknown character says so', async () => {
    const spriteId = await page.evaluate(async (id) => {
      const { projectService } = window.__velmora;
      const state = projectService.getRepositoryState();
      const sprite = Object.keys(state.characters.items[id].sprites.items).find((key) => state.characters.items[id].sprites.items[key].type === 'image');
      const sceneId = state.story.initialSceneId;
      const scene = (await projectService.getRepository().getContextState({ sceneIds: [sceneId] })).scenes.items[sceneId];
      const [sectionId] = Object.keys(scene.sections.items);
      await projectService.createLineItem({ sectionId, position: 'last', lines: [{ data: { actions: { character: { items: [{ id, sprites: [{ id: 'base', resourceId: sprite }] }] } } } }] });
      return sprite;
    }, characterId);
    await openSpritesOf(characterId);
    await card('smile').click({ button: 'right' });
    await spritesPage().locator('vlm-media-resources-view lmcr-dropdown-menu').getByText('Delete', { exact: true }).click();
    await host.messages().first().waitFor();
    assert.equal(await host.messages().first().textContent(), 'Cannot delete resource, it is currently in use.');
    await host.closeAlerts();
    assert.equal(host.draftsOf('character.sprite.delete').length, 0);
    assert.ok(await page.evaluate(({ id, sprite }) => Boolean(window.__velmora.projectService.getRepositoryState().characters.items[id].sprites.items[sprite]), { id: characterId, sprite: spriteId }));

    await page.evaluate(() => window.__velmora.appService.navigate('/project/characters', { p: window.__velmora.appService.getPayload().p }));
    await page.locator('vlm-characters').waitFor({ state: 'attached' });
    await openSpritesOf('no-such-character');
    await spritesPage().getByText('Character not found.', { exact: true }).waitFor();
  });

  test('the back button of the sprites header returns to the characters page, with the project kept', async () => {
    await openSpritesOf(characterId);
    await spritesPage().locator('vlm-media-resources-view #backButton').click();
    await page.locator('vlm-characters').waitFor({ state: 'attached' });
    const at = await page.evaluate(() => ({ path: window.location.pathname, p: window.__velmora.appService.getPayload().p }));
    assert.equal(at.path, '/project/characters');
    assert.ok(at.p, 'the project stays in the address');
  });
});
