// The tag field of the resource pages' add and edit forms in headless Chromium through the real bridge and SQLite:
// every add and edit form offers the tags the project holds for its page's scope, a chosen one is stored with the
// item, and clearing the field of an edit form clears the item's tags. What was stored is read back from project.db's drafts.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { openResourcePageHost, png } from './resourcePageHost.mjs';
import { mp4, wavFile } from './soundsFixtures.mjs';

let host;
let page;
let seeded;

/** A sprite sheet's sources: a 32 by 16 PNG of two frames and its atlas. */
const SHEET_FILES = {
  'hero.png': png(32, 16, [200, 40, 40]),
  'hero.json': JSON.stringify({ frames: { a: { frame: { x: 0, y: 0, w: 16, h: 16 } }, b: { frame: { x: 16, y: 0, w: 16, h: 16 } } } }),
};

/** A tone of a quarter second, small enough to pass into the page. */
const tone = wavFile({ rate: 8000, count: 2000, sampleAt: (index) => Math.round(2000 * Math.sin(index / 4)) });

before(async () => {
  host = await openResourcePageHost({ prefix: 'form-tags', projectName: 'Form Tags', files: SHEET_FILES });
  ({ page } = host);
  const video = mp4(host.root);
  // The project's own tags, one per scope, and an item of each page that has none in the template.
  seeded = await page.evaluate(async ({ wav, clip, sheet }) => {
    const { projectService } = window.__velmora;
    const file = (base64, name, type) => new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name, { type });
    const tags = {};
    const characterId = projectService.createId();
    const scopes = ['images', 'sounds', 'videos', 'fonts', 'colors', 'textStyles', 'layouts', 'controls', 'animations', 'characters', 'variables',
      'transforms', 'spritesheets', 'particles'];
    const addTag = async (scopeKey, label) => {
      const tagId = projectService.createId();
      await projectService.createTag({ scopeKey, tagId, data: { type: 'tag', name: `Tag of ${label}` } });
      tags[label] = tagId;
    };
    for (const scope of scopes) await addTag(scope, scope);
    const [sound] = await projectService.uploadFiles([file(wav, 'tone.wav', 'audio/wav')]);
    const soundId = projectService.createId();
    await projectService.createSound({ soundId, fileRecords: sound.fileRecords, parentId: null, position: 'last',
      data: { type: 'sound', name: 'Tone', description: '', fileId: sound.fileId, waveformDataFileId: sound.waveformDataFileId, duration: sound.duration } });
    const [movie] = await projectService.uploadFiles([file(clip, 'clip.mp4', 'video/mp4')]);
    const videoId = projectService.createId();
    await projectService.createVideo({ videoId, fileRecords: movie.fileRecords, parentId: null, position: 'last',
      data: { type: 'video', name: 'Clip', description: '', fileId: movie.fileId, thumbnailFileId: movie.thumbnailFileId, duration: movie.duration, width: movie.width, height: movie.height } });
    const variableId = projectService.createId();
    await projectService.createVariable({ variableId, parentId: null, position: 'last', data: {
      type: 'variable', name: 'mood', description: '', scope: 'context', variableType: 'string', default: '', value: '', isEnum: false, enumValues: [],
    } });
    const folderId = projectService.createId();
    const [smile] = await projectService.uploadFiles([file(sheet, 'smile.png', 'image/png')]);
    const spriteId = projectService.createId();
    await projectService.createCharacter({ characterId, fileRecords: smile.fileRecords, parentId: null, position: 'last', data: {
      type: 'character', name: 'Mina', sprites: {
        items: { [folderId]: { id: folderId, type: 'folder', name: 'Default Sprites' }, [spriteId]: { id: spriteId, type: 'image', name: 'smile', fileId: smile.fileId, width: 32, height: 16 } },
        tree: [{ id: folderId, children: [{ id: spriteId, children: [] }] }],
      },
    } });
    await addTag(`characterSprites:${characterId}`, 'characterSprites');
    const [hero] = await projectService.uploadFiles([file(sheet, 'hero.png', 'image/png')]);
    const spritesheetId = projectService.createId();
    await projectService.createSpritesheet({ spritesheetId, fileRecords: hero.fileRecords, parentId: null, position: 'last', data: {
      type: 'spritesheet', name: 'Hero', description: '', fileId: hero.fileId, sheetWidth: 32, sheetHeight: 16, frameCount: 2,
      jsonData: { frames: { a: { frame: { x: 0, y: 0, w: 16, h: 16 } }, b: { frame: { x: 16, y: 0, w: 16, h: 16 } } } },
      animations: { default: { frames: [0, 1], fps: 24, loop: true } },
    } });
    const state = projectService.getRepositoryState();
    const named = (collection, name) => Object.values(state[collection].items).find((item) => item.type !== 'folder' && item.name === name).id;
    // A snow effect at the project's full resolution, drawn with one of the template's images.
    const particleId = projectService.createId();
    await projectService.createParticle({ particleId, parentId: null, position: 'last', data: {
      type: 'particle', name: 'Snow', description: '', width: state.project.resolution.width, height: state.project.resolution.height, modules: {
        emission: { mode: 'continuous', rate: 20, maxActive: 60, duration: 'infinite', particleLifetime: { min: 2, max: 4 },
          source: { kind: 'rect', data: { x: 0, y: 0, width: state.project.resolution.width, height: 10 } } },
        movement: { velocity: { kind: 'directional', speed: 80, direction: 90 } },
        appearance: { texture: named('images', 'options_black_bg') },
      },
    } });
    return {
      tags,
      items: {
        images: named('images', 'options_black_bg'), sounds: soundId, videos: videoId, fonts: named('fonts', 'sample_font'),
        colors: named('colors', 'White'), textStyles: named('textStyles', 'Default'), layouts: named('layouts', 'Default ADV'),
        controls: named('controls', 'Default Control'), animations: named('animations', 'Fade 1s'), characters: characterId,
        variables: variableId, transforms: named('transforms', 'Bottom Left'), spritesheets: spritesheetId,
        characterSprites: spriteId, particles: particleId,
      },
      characterId,
    };
  }, { wav: tone.toString('base64'), clip: video.toString('base64'), sheet: SHEET_FILES['hero.png'].toString('base64') });
});
after(() => host?.close());

/** The edit forms reached by selecting the item in the explorer and clicking the detail's header. */
const EDIT_FORMS = [
  { scope: 'images', element: 'vlm-images', button: 'Update Image' },
  { scope: 'sounds', element: 'vlm-sounds', button: 'Update Sound' },
  { scope: 'videos', element: 'vlm-videos', button: 'Update Video' },
  { scope: 'fonts', element: 'vlm-fonts', button: 'Update Font' },
  { scope: 'colors', element: 'vlm-colors', button: 'Update Color' },
  { scope: 'textStyles', element: 'vlm-text-styles', button: 'Update Text Style' },
  { scope: 'layouts', element: 'vlm-layouts', button: 'Save' },
  { scope: 'controls', element: 'vlm-controls', button: 'Update Control' },
  { scope: 'animations', element: 'vlm-animations', button: 'Update Animation' },
  { scope: 'characters', element: 'vlm-characters', button: 'Update Character' },
  { scope: 'variables', element: 'vlm-variables', button: 'Update Variable', open: 'dblclick' },
  { scope: 'transforms', element: 'vlm-transforms', button: 'Update Transform' },
  { scope: 'spritesheets', element: 'vlm-spritesheets', button: 'Update Spritesheet' },
  { scope: 'characterSprites', element: 'vlm-character-sprites', button: 'Update Sprite', query: 'characterId' },
  { scope: 'particles', element: 'vlm-particles', button: 'Update Particle' },
];

/** The stored tag ids of an item, from its latest draft that names them. */
function storedTagIds(itemId) {
  const written = host.drafts().map((draft) => draft.payload).filter((payload) => Object.values(payload).includes(itemId) && Array.isArray(payload.data?.tagIds));
  return written.at(-1)?.data.tagIds;
}

async function storedEventually(itemId, expected) {
  for (let tries = 0; tries < 100; tries += 1) {
    if (JSON.stringify(storedTagIds(itemId)) === JSON.stringify(expected)) return expected;
    await page.waitForTimeout(100);
  }
  return storedTagIds(itemId);
}

/**
 * The page alone over the shell; a page that reads its character from the location (`query`) is reached through
 * the shell instead, as its Sprites button does.
 */
async function showPage({ element, query }, readySelector) {
  if (!query) return host.mount(element, readySelector);
  await page.evaluate(({ key, id }) => {
    document.querySelector('#under-test')?.remove();
    const { appService } = window.__velmora;
    appService.navigate('/project/character-sprites', { [key]: id, p: appService.getPayload().p });
  }, { key: query, id: seeded.characterId });
  const view = page.locator(element);
  await view.locator(readySelector).first().waitFor();
  return view;
}

async function openEditForm(row, itemId) {
  await host.closeAlerts();
  const view = await showPage(row, `vlm-base-file-explorer .row[data-id="${itemId}"]`);
  const explorerRow = view.locator(`vlm-base-file-explorer .row[data-id="${itemId}"]`);
  await explorerRow.click();
  if (row.open === 'dblclick') await explorerRow.dblclick();
  else await view.locator('#detailHeader').click();
  const form = view.locator('lmcr-dialog[open] lmcr-form').first();
  await form.locator('lmcr-tag-select[data-field="tagIds"] #trigger').waitFor();
  return form;
}

/** Opens the form's tag field and reads the offered tags. */
async function offeredTags(form) {
  const field = form.locator('lmcr-tag-select[data-field="tagIds"]');
  await field.locator('#trigger').click();
  await field.locator('.option').first().waitFor();
  return field.locator('.option').allTextContents();
}

describe('the tag field of the edit forms', () => {
  for (const row of EDIT_FORMS) {
    test(`${row.element}: offers the project's ${row.scope} tags, stores a chosen one and clears them`, async () => {
      const itemId = seeded.items[row.scope];
      const tagName = `Tag of ${row.scope}`;
      let form = await openEditForm(row, itemId);
      assert.deepEqual((await offeredTags(form)).map((text) => text.trim()), [tagName]);
      const field = form.locator('lmcr-tag-select[data-field="tagIds"]');
      await field.locator('.option', { hasText: tagName }).click();
      await field.locator('#apply').click();
      await field.locator('lmcr-tag', { hasText: tagName }).waitFor();
      await form.locator('lmcr-button', { hasText: row.button }).click();
      assert.deepEqual(await storedEventually(itemId, [seeded.tags[row.scope]]), [seeded.tags[row.scope]]);

      form = await openEditForm(row, itemId);
      const chosen = form.locator('lmcr-tag-select[data-field="tagIds"] lmcr-tag', { hasText: tagName });
      await chosen.waitFor();
      await chosen.locator('.remove').click();
      await form.locator('lmcr-tag-select[data-field="tagIds"] lmcr-tag').waitFor({ state: 'detached' });
      await form.locator('lmcr-button', { hasText: row.button }).click();
      assert.deepEqual(await storedEventually(itemId, []), []);
    });
  }
});

/**
 * The add forms reached by a group's add button. `fill` completes the form's other required fields; the new item
 * is found by its name in the create draft.
 */
const ADD_FORMS = [
  { scope: 'colors', element: 'vlm-colors', button: 'Add Color' },
  { scope: 'textStyles', element: 'vlm-text-styles', button: 'Add Text Style', fill: async (form) => {
    for (const [field, option] of [['fontColor', 'White'], ['fontStyle', 'sample_font'], ['fontWeight', '400 - Normal']]) {
      await form.locator(`[data-field="${field}"] #trigger`).click();
      await form.locator(`[data-field="${field}"] .option`, { hasText: option }).first().click();
    }
  } },
  { scope: 'layouts', element: 'vlm-layouts', button: 'Add Layout' },
  { scope: 'controls', element: 'vlm-controls', button: 'Add Control' },
  { scope: 'animations', element: 'vlm-animations', button: 'Continue' },
  { scope: 'characters', element: 'vlm-characters', button: 'Add Character' },
  { scope: 'variables', element: 'vlm-variables', button: 'Add Variable' },
  { scope: 'transforms', element: 'vlm-transforms', button: 'Add Transform' },
  { scope: 'spritesheets', element: 'vlm-spritesheets', add: '.uploadButton', button: 'Add Spritesheet', prepare: async (view) => {
    for (const [testId, name] of [['image-source', 'hero.png'], ['atlas-source', 'hero.json']]) {
      const chooser = page.waitForEvent('filechooser');
      await view.locator(`[data-testid=${testId}]`).click();
      await (await chooser).setFiles(path.join(host.root, name));
    }
    await view.locator('lmcr-dialog[open] [data-clip]').first().waitFor();
  } },
  { scope: 'particles', element: 'vlm-particles', button: 'Add Particle', prepare: async (view) => {
    const texture = view.locator('#particleForm lmcr-select[data-field="textureImageId"]');
    await texture.locator('#trigger').click();
    await texture.locator('.option', { hasText: 'options_black_bg' }).first().click();
    await view.locator('#particleForm').getByText('Next', { exact: true }).click();
  } },
];

/** The tag ids of the latest draft that stores an item named `name`. */
function storedTagIdsByName(name) {
  return host.drafts().map((draft) => draft.payload).filter((payload) => payload.data?.name === name && Array.isArray(payload.data?.tagIds)).at(-1)?.data.tagIds;
}

describe('the tag field of the add forms', () => {
  for (const row of ADD_FORMS) {
    test(`${row.element}: offers the project's ${row.scope} tags and stores a chosen one with the new item`, async () => {
      await host.closeAlerts();
      const add = row.add ?? '.addButton';
      const view = await host.mount(row.element, add);
      await view.locator(add).first().click();
      await row.prepare?.(view);
      const form = view.locator('lmcr-dialog[open] lmcr-form').first();
      await form.locator('lmcr-tag-select[data-field="tagIds"] #trigger').waitFor();
      const tagName = `Tag of ${row.scope}`;
      assert.deepEqual((await offeredTags(form)).map((text) => text.trim()), [tagName]);
      const field = form.locator('lmcr-tag-select[data-field="tagIds"]');
      await field.locator('.option', { hasText: tagName }).click();
      await field.locator('#apply').click();
      await field.locator('lmcr-tag', { hasText: tagName }).waitFor();
      const name = `New ${row.scope}`;
      await form.locator('[data-field="name"] input').fill(name);
      await row.fill?.(form);
      await form.locator('lmcr-button', { hasText: row.button }).click();
      let stored;
      for (let tries = 0; tries < 100 && !stored; tries += 1) {
        stored = storedTagIdsByName(name);
        if (!stored) await page.waitForTimeout(100);
      }
      assert.deepEqual(stored, [seeded.tags[row.scope]]);
    });
  }
});
