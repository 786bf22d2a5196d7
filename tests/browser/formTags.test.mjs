// The tag field of the resource pages' add and edit forms in headless Chromium through the real bridge and SQLite:
// every add and edit form offers the tags the project holds for its page's scope, a chosen one is stored with the
// item, and clearing the field of an edit form clears the item's tags. What was stored is read back from project.db's drafts.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openResourcePageHost } from './resourcePageHost.mjs';
import { mp4, wavFile } from './soundsFixtures.mjs';

let host;
let page;
let seeded;

/** A tone of a quarter second, small enough to pass into the page. */
const tone = wavFile({ rate: 8000, count: 2000, sampleAt: (index) => Math.round(2000 * Math.sin(index / 4)) });

before(async () => {
  host = await openResourcePageHost({ prefix: 'form-tags', projectName: 'Form Tags' });
  ({ page } = host);
  const video = mp4(host.root);
  // The project's own tags, one per scope, and an item of each page that has none in the template.
  seeded = await page.evaluate(async ({ wav, clip }) => {
    const { projectService } = window.__velmora;
    const file = (base64, name, type) => new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name, { type });
    const tags = {};
    for (const scope of ['images', 'sounds', 'videos', 'fonts', 'colors', 'textStyles', 'layouts', 'controls', 'animations', 'characters', 'variables']) {
      const tagId = projectService.createId();
      await projectService.createTag({ scopeKey: scope, tagId, data: { type: 'tag', name: `Tag of ${scope}` } });
      tags[scope] = tagId;
    }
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
    const characterId = projectService.createId();
    const folderId = projectService.createId();
    await projectService.createCharacter({ characterId, parentId: null, position: 'last', data: {
      type: 'character', name: 'Mina', sprites: { items: { [folderId]: { id: folderId, type: 'folder', name: 'Default Sprites' } }, tree: [{ id: folderId, children: [] }] },
    } });
    const state = projectService.getRepositoryState();
    const named = (collection, name) => Object.values(state[collection].items).find((item) => item.type !== 'folder' && item.name === name).id;
    return {
      tags,
      items: {
        images: named('images', 'options_black_bg'), sounds: soundId, videos: videoId, fonts: named('fonts', 'sample_font'),
        colors: named('colors', 'White'), textStyles: named('textStyles', 'Default'), layouts: named('layouts', 'Default ADV'),
        controls: named('controls', 'Default Control'), animations: named('animations', 'Fade 1s'), characters: characterId,
        variables: variableId,
      },
    };
  }, { wav: tone.toString('base64'), clip: video.toString('base64') });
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

async function openEditForm(element, itemId, open = 'header') {
  await host.closeAlerts();
  const view = await host.mount(element, `vlm-base-file-explorer .row[data-id="${itemId}"]`);
  const row = view.locator(`vlm-base-file-explorer .row[data-id="${itemId}"]`);
  await row.click();
  if (open === 'dblclick') await row.dblclick();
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
      let form = await openEditForm(row.element, itemId, row.open);
      assert.deepEqual((await offeredTags(form)).map((text) => text.trim()), [tagName]);
      const field = form.locator('lmcr-tag-select[data-field="tagIds"]');
      await field.locator('.option', { hasText: tagName }).click();
      await field.locator('#apply').click();
      await field.locator('lmcr-tag', { hasText: tagName }).waitFor();
      await form.locator('lmcr-button', { hasText: row.button }).click();
      assert.deepEqual(await storedEventually(itemId, [seeded.tags[row.scope]]), [seeded.tags[row.scope]]);

      form = await openEditForm(row.element, itemId, row.open);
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
];

/** The tag ids of the latest draft that stores an item named `name`. */
function storedTagIdsByName(name) {
  return host.drafts().map((draft) => draft.payload).filter((payload) => payload.data?.name === name && Array.isArray(payload.data?.tagIds)).at(-1)?.data.tagIds;
}

describe('the tag field of the add forms', () => {
  for (const row of ADD_FORMS) {
    test(`${row.element}: offers the project's ${row.scope} tags and stores a chosen one with the new item`, async () => {
      await host.closeAlerts();
      const view = await host.mount(row.element, '.addButton');
      await view.locator('.addButton').first().click();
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
