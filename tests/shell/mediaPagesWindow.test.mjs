// The colors, text styles, variables, fonts, sounds and videos pages in the real window: each page opens and
// answers a click with its detail (the fonts page also with its glyph preview); a stored sound plays in the
// bottom bar until its time passes 0:00; an MP4 made by ffmpeg is stored with a thumbnail the web view decodes.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { mp4, wavFile } from '../browser/soundsFixtures.mjs';
import { PAGE_HELPERS } from './pageScripts.mjs';
import { runWindow } from './windowDriver.mjs';

const helpers = `${PAGE_HELPERS}
  const open = (route, selector) => openRoute(route, { p: window.__projectId }, selector);
  const detailOf = async (page) => (await until(() => page.shadowRoot.querySelector('.detailName'), 'the detail')).textContent;`;

let projectDir;
let prepare;

before(() => {
  projectDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-media-pages-window-'));
  prepare = (configDir) => fs.writeFileSync(path.join(configDir, 'persisted-scope.json'), JSON.stringify({ version: 1, entries: [{ path: projectDir, recursive: true }] }));
});
after(() => fs.rmSync(projectDir, { recursive: true, force: true }));

/** A step creating a project in its own empty folder under the granted one and opening it. */
const newProject = (folder) => {
  fs.mkdirSync(path.join(projectDir, folder));
  return { eval: `${helpers}
  while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
  const { appService, projectService } = window.__velmora;
  const projectPath = ${JSON.stringify(path.join(projectDir, folder))};
  const created = await appService.createNewProject({ name: 'Window Media', description: '', projectPath, template: 'default' });
  window.__projectId = created.id;
  appService.navigate('/project', { p: created.id });
  await until(() => deepFind('[data-testid="project-resolution"]'));
  await projectService.ensureRepository();
  return created.id;` };
};

test('the colors, text styles, variables and fonts pages answer a click with their detail', async () => {
  const [made, colors, styles, variables, fonts] = await runWindow([
    newProject('catalog'),
    { eval: `${helpers}
      const page = await open('/project/colors', 'vlm-colors');
      const grid = await until(() => page.shadowRoot.querySelector('vlm-catalog-resources-view'), 'the cards');
      const card = await until(() => [...grid.shadowRoot.querySelectorAll('.card')].find((c) => c.textContent.includes('White')), 'the White card');
      card.click();
      const name = await detailOf(page);
      await until(() => deepFind('vlm-detail-view', page.shadowRoot)?.shadowRoot?.textContent.includes('rgb('), 'the RGB value');
      return { name, text: deepFind('vlm-detail-view', page.shadowRoot).shadowRoot.textContent.includes('rgb(255, 255, 255)') };` },
    { eval: `${helpers}
      const page = await open('/project/text-styles', 'vlm-text-styles');
      const grid = await until(() => page.shadowRoot.querySelector('vlm-text-style-resources-view'), 'the cards');
      const card = await until(() => grid.shadowRoot.querySelector('.card'), 'a style card');
      card.click();
      const name = await detailOf(page);
      const preview = await until(() => page.shadowRoot.querySelector('[slot="text-style-preview"] .stylePreview'), 'the preview');
      return { name, card: card.querySelector('.cardName').textContent, painted: preview.style.getPropertyValue('font-size') };` },
    { eval: `${helpers}
      const { projectService } = window.__velmora;
      await projectService.createVariable({ variableId: 'windowScore', data: { type: 'variable', name: 'score', description: '', scope: 'device', variableType: 'number', default: 0, value: 0 }, parentId: null, position: 'last' });
      const page = await open('/project/variables', 'vlm-variables');
      const view = await until(() => page.shadowRoot.querySelector('vlm-group-variables-view'), 'the rows');
      const row = await until(() => view.shadowRoot.querySelector('.row[data-id="windowScore"]'), 'the score row');
      row.click();
      const name = await detailOf(page);
      const dialog = await until(() => view.shadowRoot.querySelector('lmcr-form#form'), 'the editor');
      return { name, title: dialog.shadowRoot.textContent.includes('Edit Variable') };` },
    { eval: `${helpers}
      const page = await open('/project/fonts', 'vlm-fonts');
      const grid = await until(() => page.shadowRoot.querySelector('vlm-media-resources-view'), 'the cards');
      const card = await until(() => [...grid.shadowRoot.querySelectorAll('.card')].find((c) => c.textContent.includes('sample_font')), 'the font card');
      card.click();
      const name = await detailOf(page);
      await until(() => deepFind('vlm-detail-view', page.shadowRoot)?.shadowRoot?.textContent.includes('Supported Scripts'), 'the analysis');
      card.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
      const glyph = await until(() => page.shadowRoot.querySelector('lmcr-dialog#previewDialog .glyphList .glyph'), 'the glyphs');
      await until(() => getComputedStyle(glyph).fontFamily.includes('vlm-font-preview-'), 'the glyph face');
      return { name, glyphs: page.shadowRoot.querySelectorAll('lmcr-dialog#previewDialog .glyphList .glyph').length > 0 };` },
  ], { prepare, timeoutMs: 120000 });
  assert.ok(made.ok, made.error);
  assert.ok(colors.ok, colors.error);
  assert.deepEqual(colors.value, { name: 'White', text: true });
  assert.ok(styles.ok, styles.error);
  assert.equal(styles.value.name, styles.value.card);
  assert.match(styles.value.painted, /^\d+(\.\d+)?px$/);
  assert.ok(variables.ok, variables.error);
  assert.deepEqual(variables.value, { name: 'score', title: true });
  assert.ok(fonts.ok, fonts.error);
  assert.deepEqual(fonts.value, { name: 'sample_font', glyphs: true });
});

/** A mono WAV of three seconds at 8,000 Hz of a quiet tone. */
const tone = () => wavFile({ rate: 8000, count: 24000, sampleAt: (index) => Math.round(2000 * Math.sin(index / 4)) });

const fileFrom = (base64, name, type) => `new File([Uint8Array.from(atob(${JSON.stringify(base64)}), (c) => c.charCodeAt(0))], ${JSON.stringify(name)}, { type: ${JSON.stringify(type)} })`;

test('a stored sound plays in the bottom bar past 0:00; an MP4 is stored with its thumbnail', async () => {
  const [made, stored, played, video] = await runWindow([
    newProject('media'),
    { eval: `${helpers}
      const { projectService } = window.__velmora;
      const [upload] = await projectService.uploadFiles([${fileFrom(tone().toString('base64'), 'tone.wav', 'audio/wav')}]);
      const soundId = projectService.createId();
      await projectService.createSound({ soundId, fileRecords: upload.fileRecords, parentId: null, position: 'last',
        data: { type: 'sound', fileId: upload.fileId, waveformDataFileId: upload.waveformDataFileId, duration: upload.duration, name: 'tone', description: '' } });
      const page = await open('/project/sounds', 'vlm-sounds');
      const grid = await until(() => page.shadowRoot.querySelector('vlm-media-resources-view'), 'the cards');
      await until(() => grid.shadowRoot.querySelector('.card[data-id="' + soundId + '"]'), 'the tone card');
      window.__soundId = soundId;
      return upload.duration;` },
    // Dispatched before anything is awaited, so the double click counts as the user's gesture, as a real one does.
    { eval: `${helpers}
      const page = deepFind('vlm-sounds');
      const card = page.shadowRoot.querySelector('vlm-media-resources-view').shadowRoot.querySelector('.card[data-id="' + window.__soundId + '"]');
      card.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
      const player = await until(() => page.shadowRoot.querySelector('#audioBar vlm-audio-player'), 'the player bar');
      return await until(() => { const text = player.shadowRoot.querySelector('.time')?.textContent ?? ''; return /^0:0[12] /.test(text) && text; }, 'the time past 0:00');` },
    { eval: `${helpers}
      const { projectService } = window.__velmora;
      const [clip] = [${fileFrom(mp4(projectDir).toString('base64'), 'clip.mp4', 'video/mp4')}];
      // The media stack's first start in a fresh process (and a cold plug-in cache) can outlast the thumbnail's
      // 2 s budget; a writer's editor has long been running by then, so the stack is started first.
      const warm = Object.assign(document.createElement('video'), { muted: true, preload: 'auto', src: URL.createObjectURL(clip) });
      await new Promise((resolve) => { warm.addEventListener('loadeddata', resolve, { once: true }); warm.addEventListener('error', resolve, { once: true }); setTimeout(resolve, 30000); });
      warm.removeAttribute('src');
      warm.load();
      const [upload] = await projectService.uploadFiles([clip]);
      const videoId = projectService.createId();
      await projectService.createVideo({ videoId, fileRecords: upload.fileRecords, parentId: null, position: 'last',
        data: { type: 'video', fileId: upload.fileId, thumbnailFileId: upload.thumbnailFileId, name: 'clip', description: '', duration: upload.duration, width: upload.dimensions?.width, height: upload.dimensions?.height } });
      if (!upload.thumbnailFileId) throw new Error('the upload made no thumbnail');
      const { url } = await projectService.getFileContent(upload.thumbnailFileId);
      const thumbnail = await createImageBitmap(await (await fetch(url)).blob());
      const page = await open('/project/videos', 'vlm-videos');
      const grid = await until(() => page.shadowRoot.querySelector('vlm-media-resources-view'), 'the cards');
      const card = await until(() => grid.shadowRoot.querySelector('.card[data-id="' + videoId + '"]'), 'the clip card');
      card.click();
      const name = await detailOf(page);
      return { name, size: [upload.dimensions?.width, upload.dimensions?.height], thumbnail: thumbnail.width > 0 && thumbnail.height > 0 };` },
  ], { prepare, timeoutMs: 120000 });
  assert.ok(made.ok, made.error);
  assert.ok(stored.ok, stored.error);
  assert.equal(Math.round(stored.value), 3);
  assert.ok(played.ok, played.error);
  assert.match(played.value, /^0:0[12] \/ 0:0[23]$/);
  assert.ok(video.ok, video.error);
  assert.deepEqual(video.value, { name: 'clip', size: [64, 48], thumbnail: true });
});
