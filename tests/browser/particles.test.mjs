// Particle effects in headless Chromium at the test host's origin: a preset laid out for 1280 by 720, and its
// thumbnail rendered through the real graphics service with a stored texture, captured and turned into a PNG
// of the effect's size; a missing canvas stops at its named stage; the page's preview over a chosen background;
// the effect's form offering the project's particle tags; the edit form of a full-HD effect, whose preview draws
// into a bounded canvas, storing a changed field.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';
import { launchBrowser, startHttpHost } from './browser.mjs';
import { openResourcePageHost, png } from './resourcePageHost.mjs';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const RED_PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGP4z8AARwzEcQCukw/x0F8jngAAAABJRU5ErkJggg==', 'base64');

async function bundle() {
  const result = await esbuild.build({
    stdin: {
      contents: "export { createGraphicsService } from './web/graphics/service/graphicsService.js';"
        + "export { invoke } from './web/native/invoke.js';"
        + "export { buildPreset } from './web/editor/resources/particles/presets.js';"
        + "export { renderParticleThumbnail } from './web/editor/resources/particles/particleThumbnail.js';",
      resolveDir: ROOT,
    },
    bundle: true, format: 'esm', write: false, logLevel: 'error',
  });
  return result.outputFiles[0].text;
}

/** The width and height of the stored thumbnail image `fileId`, read back through the page. */
function thumbnailSize(host, fileId) {
  return host.page.evaluate(async (id) => {
    const { url } = await window.__velmora.projectService.getFileContent(id);
    const bitmap = await createImageBitmap(await (await fetch(url)).blob());
    return [bitmap.width, bitmap.height];
  }, fileId);
}

let browser;
let served;
let folder;
let page;

before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-particles-'));
  fs.mkdirSync(path.join(folder, 'files'));
  fs.writeFileSync(path.join(folder, 'project.db'), '');
  fs.writeFileSync(path.join(folder, 'files', 'red'), RED_PNG);
  served = await startHttpHost({ grants: [folder] });
  browser = await launchBrowser();
  page = await browser.newPage();
  const code = await bundle();
  await page.route(`${served.origin}/particles-test.js`, (route) => route.fulfill({ contentType: 'text/javascript', body: code }));
  await page.goto(`${served.origin}/`);
  await page.evaluate(async () => {
    const modules = await import('/particles-test.js');
    window.particlesTest = modules;
    const origin = await modules.invoke('get_project_media_server_origin');
    window.service = modules.createGraphicsService({ subject: { dispatch() {} }, projectMediaOrigin: origin });
  });
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

test('Rain for a 1280 by 720 project spans from x -120, 1520 wide', async () => {
  const source = await page.evaluate(() => window.particlesTest.buildPreset('rain', { width: 1280, height: 720 }).modules.emission.source);
  assert.deepEqual(source, { kind: 'rect', data: { x: -120, y: -80, width: 1520, height: 48 } });
});

test('the thumbnail renders at the effect size and is stored as a PNG; no canvas stops at its stage', async () => {
  const redUrl = `asset://localhost/${encodeURIComponent(path.join(folder, 'files', 'red'))}`;
  const result = await page.evaluate(async (url) => {
    const { buildPreset, renderParticleThumbnail } = window.particlesTest;
    const preset = buildPreset('snow', { width: 64, height: 36 });
    const particle = { ...preset, modules: { ...preset.modules, appearance: { ...preset.modules.appearance, texture: 'img1' } } };
    const images = { items: { img1: { type: 'image', fileId: 'red' } }, tree: [] };
    const stage = document.createElement('div');
    document.body.append(stage);
    let stored;
    const options = {
      graphicsService: window.service, particle, images,
      textureUrls: () => ({ red: { url, type: 'image/png' } }),
      storeFile: (file) => { stored = file; return { fileId: 'thumb' }; },
    };
    const done = await renderParticleThumbnail({ ...options, canvas: stage });
    const bitmap = await createImageBitmap(new Blob([stored.bytes], { type: stored.mimeType }));
    let failure;
    try {
      await renderParticleThumbnail({ ...options, canvas: undefined });
    } catch (error) {
      failure = { message: error.message, stage: error.stage };
    }
    return { store: done.store, mimeType: stored.mimeType, size: [bitmap.width, bitmap.height], failure };
  }, redUrl);
  assert.deepEqual(result.store, { fileId: 'thumb' });
  assert.equal(result.mimeType, 'image/png');
  assert.deepEqual(result.size, [64, 36]);
  assert.deepEqual(result.failure, { message: 'Failed to save particle thumbnail: preview canvas unavailable.', stage: 'canvas' });
});

describe('the particles page', () => {
  let host;
  let particlesPage;
  const form = () => particlesPage.locator('#particleForm');
  async function choose(field, label) {
    await form().locator(`lmcr-select[data-field="${field}"] #trigger`).click();
    await form().locator(`lmcr-select[data-field="${field}"] .option`, { hasText: label }).first().click();
  }
  async function alertText() {
    await host.messages().first().waitFor();
    const text = await host.messages().first().textContent();
    await host.closeAlerts();
    return text;
  }

  /**
   * What the preview shows near its left edge (clear of the selector dialog, though under its dimming): "red", "black"
   * or the pixel, once it shows `want` (the preview draws asynchronously).
   */
  async function previewShows(want) {
    const preview = particlesPage.locator('[data-testid=particle-preview-canvas]');
    let seen;
    for (let attempt = 0; attempt < 50 && seen !== want; attempt += 1) {
      const shot = (await preview.screenshot()).toString('base64');
      const [r, g, b] = await host.page.evaluate(async (base64) => {
        const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))]));
        const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
        context.drawImage(bitmap, 0, 0);
        return [...context.getImageData(Math.floor(bitmap.width / 20), bitmap.height >> 1, 1, 1).data];
      }, shot);
      if (r > 60 && g < 20 && b < 20) seen = 'red';
      else seen = Math.max(r, g, b) < 20 ? 'black' : `${r},${g},${b}`;
    }
    return seen;
  }

  before(async () => {
    host = await openResourcePageHost({ prefix: 'particles-page', projectName: 'Weather', projectResolution: { width: 1280, height: 720 } });
    await host.page.evaluate(async (bytes) => {
      const file = new File([new Uint8Array(bytes)], 'Drop.png', { type: 'image/png' });
      await window.__velmora.projectService.importImageFile({ file, parentId: null, imageId: 'dropImage' });
    }, [...png(8, 8, [255, 0, 0])]);
    particlesPage = await host.mount('vlm-particles', 'vlm-catalog-resources-view .addButton');
  });
  after(() => host?.close());

  test('Rain with a texture: step 1 checks the texture, step 2 stores the effect with its thumbnail in project.db', async () => {
    await particlesPage.locator('vlm-catalog-resources-view .addButton').first().click();
    await choose('presetId', 'Rain');
    await form().getByText('Next', { exact: true }).click();
    assert.equal(await alertText(), 'Particle texture image is required.');
    await choose('textureImageId', 'Drop');
    await form().getByText('Next', { exact: true }).click();
    await particlesPage.locator('[data-testid=particle-tab-basics]').waitFor();
    assert.equal(await form().locator('[data-field="name"] input').inputValue(), 'Rain');
    await form().locator('[data-field="seed"] input').fill('');
    await particlesPage.locator('[data-testid=particle-tab-emission]').click();
    await choose('emissionMode', 'Burst');
    assert.equal(await form().locator('[data-field="maxActive"]').count(), 0);
    await form().getByText('Add Particle', { exact: true }).last().click();
    await particlesPage.locator('.detailName', { hasText: 'Rain' }).waitFor();

    const [{ payload }] = host.draftsOf('particle.create');
    const { data } = payload;
    assert.deepEqual([data.type, data.width, data.height, data.seed], ['particle', 1280, 720, null]);
    assert.deepEqual(data.modules.appearance.texture, 'dropImage');
    assert.equal(data.modules.emission.mode, 'burst');
    assert.deepEqual(['rate', 'maxActive', 'duration'].filter((key) => Object.hasOwn(data.modules.emission, key)), []);
    assert.deepEqual(data.modules.emission.source, { kind: 'rect', data: { x: -120, y: -80, width: 1520, height: 48 } });
    assert.deepEqual(await thumbnailSize(host, data.thumbnailFileId), [1280, 720]);
  });

  test('a background image shows behind the preview at once; Cancel restores the earlier one, Select keeps it', async () => {
    const entryName = () => particlesPage.locator('[data-testid=particle-background] .backgroundName').textContent();
    const pick = async () => {
      await particlesPage.locator('[data-testid=particle-background]').click();
      await particlesPage.locator('.imageChoice', { hasText: 'Drop' }).click();
    };
    await particlesPage.locator('vlm-catalog-resources-view .addButton').first().click();
    assert.equal(await entryName(), 'None');
    assert.equal(await previewShows('black'), 'black');
    await pick();
    assert.equal(await entryName(), 'Drop');
    assert.equal(await previewShows('red'), 'red');
    await particlesPage.locator('#imageChoiceCancel').click();
    assert.equal(await entryName(), 'None');
    assert.equal(await previewShows('black'), 'black');
    await pick();
    await particlesPage.locator('#imageChoiceSubmit').click();
    assert.equal(await particlesPage.locator('.imageChoice').count(), 0);
    assert.equal(await entryName(), 'Drop');
    await choose('presetId', 'Sparkle');
    assert.equal(await previewShows('red'), 'red');
    // Closing the dialog stops its preview's renderer, which would keep drawing the detached canvas.
    await host.page.evaluate(() => {
      const service = window.__velmora.graphicsService;
      window.previewStops = 0;
      const destroy = service.destroy;
      service.destroy = () => { window.previewStops += 1; service.destroy = destroy; return destroy(); };
    });
    await form().getByText('Cancel', { exact: true }).click();
    assert.equal(await host.page.evaluate(() => window.previewStops), 1);
  });

  test('a particle a story line names cannot be deleted from its card', async () => {
    const [particleId] = await host.page.evaluate(async () => {
      const { projectService } = window.__velmora;
      const state = projectService.getRepositoryState();
      const id = Object.keys(state.particles.items).find((key) => state.particles.items[key].type === 'particle');
      const sceneId = state.story.initialSceneId;
      const scene = (await projectService.getRepository().getContextState({ sceneIds: [sceneId] })).scenes.items[sceneId];
      const [sectionId] = Object.keys(scene.sections.items);
      await projectService.createLineItem({ sectionId, position: 'last', lines: [{ data: { actions: { visual: { items: [{ id: 'fx', resourceId: id }] } } } }] });
      return [id];
    });
    particlesPage = await host.mount('vlm-particles', 'vlm-catalog-resources-view .addButton');
    await particlesPage.locator('vlm-catalog-resources-view .card', { hasText: 'Rain' }).click({ button: 'right' });
    await particlesPage.locator('vlm-catalog-resources-view lmcr-dropdown-menu').getByText('Delete', { exact: true }).click();
    assert.equal(await alertText(), 'Cannot delete resource, it is currently in use.');
    assert.ok((await host.page.evaluate(() => window.__velmora.projectService.getRepositoryState().particles.items))[particleId]);
    assert.equal(host.draftsOf('particle.delete').length, 0);
  });

  test("the effect's form offers the project's particle tags and stores the chosen one with the new effect", async () => {
    const tagId = await host.page.evaluate(async () => {
      const { projectService } = window.__velmora;
      const id = projectService.createId();
      await projectService.createTag({ scopeKey: 'particles', tagId: id, data: { type: 'tag', name: 'Weather' } });
      return id;
    });
    particlesPage = await host.mount('vlm-particles', 'vlm-catalog-resources-view .addButton');
    await particlesPage.locator('vlm-catalog-resources-view .addButton').first().click();
    await choose('textureImageId', 'Drop');
    await form().getByText('Next', { exact: true }).click();
    const tags = form().locator('lmcr-tag-select[data-field="tagIds"]');
    await tags.locator('#trigger').click();
    await tags.locator('.option').first().waitFor();
    assert.deepEqual((await tags.locator('.option').allTextContents()).map((text) => text.trim()), ['Weather']);
    await tags.locator('.option', { hasText: 'Weather' }).click();
    await tags.locator('#apply').click();
    await tags.locator('lmcr-tag', { hasText: 'Weather' }).waitFor();
    await form().locator('[data-field="name"] input').fill('Tagged Snow');
    await form().getByText('Add Particle', { exact: true }).last().click();
    await particlesPage.locator('.detailName', { hasText: 'Tagged Snow' }).waitFor();
    const created = host.draftsOf('particle.create').map((draft) => draft.payload.data).find((data) => data.name === 'Tagged Snow');
    assert.deepEqual(created.tagIds, [tagId]);
  });
});

describe('the edit form of a full-HD effect', () => {
  let host;

  before(async () => {
    host = await openResourcePageHost({ prefix: 'particles-hd', projectName: 'Full HD' });
    await host.page.evaluate(async (bytes) => {
      const { projectService } = window.__velmora;
      const file = new File([new Uint8Array(bytes)], 'Flake.png', { type: 'image/png' });
      await projectService.importImageFile({ file, parentId: null, imageId: 'flakeImage' });
      await projectService.createParticle({ particleId: 'hdSnow', parentId: null, position: 'last', data: {
        type: 'particle', name: 'HD Snow', description: '', width: 1920, height: 1080, seed: 5, modules: {
          emission: { mode: 'continuous', rate: 40, maxActive: 200, duration: 'infinite', particleLifetime: { min: 3, max: 5 },
            source: { kind: 'rect', data: { x: 0, y: -20, width: 1920, height: 20 } } },
          movement: { velocity: { kind: 'directional', speed: { min: 60, max: 120 }, direction: 90 } },
          appearance: { texture: 'flakeImage' },
        },
      } });
    }, [...png(8, 8, [255, 255, 255])]);
  });
  after(() => host?.close());

  test('opens with a preview canvas of at most 640 by 360 pixels, and a changed rate and name are stored', async () => {
    assert.deepEqual(await host.page.evaluate(() => window.__velmora.projectService.getRepositoryState().project.resolution), { width: 1920, height: 1080 });
    const row = 'vlm-base-file-explorer .row[data-id="hdSnow"]';
    const view = await host.mount('vlm-particles', row);
    await view.locator(row).click();
    await view.locator('#detailHeader').click();
    const form = view.locator('#particleForm');
    assert.equal(await form.locator('[data-field="width"] input').inputValue(), '1920');
    const canvas = view.locator('[data-testid=particle-preview-canvas] canvas');
    await canvas.waitFor();
    const [width, height] = await canvas.evaluate((element) => [element.width, element.height]);
    assert.ok(width * height <= 640 * 360 && width * 9 === height * 16, `preview canvas ${width} x ${height}`);

    await form.locator('[data-field="name"] input').fill('HD Snow Storm');
    await view.locator('[data-testid=particle-tab-emission]').click();
    await form.locator('[data-field="emissionRate"] input').fill('90');
    await form.getByText('Update Particle', { exact: true }).click();
    await view.locator('.detailName', { hasText: 'HD Snow Storm' }).waitFor();

    const { data } = host.draftsOf('particle.update').at(-1).payload;
    assert.deepEqual([data.name, data.width, data.height, data.modules.emission.rate], ['HD Snow Storm', 1920, 1080, 90]);
    assert.deepEqual(await thumbnailSize(host, data.thumbnailFileId), [1920, 1080]);
  });
});
