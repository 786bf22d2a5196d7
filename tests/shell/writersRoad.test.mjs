// A writer's whole road in the real window, by clicks where a writer clicks and with the native dialogs and the
// file chooser answered in the writer's place: a project created from the template in an empty folder, a
// picture uploaded, a character with a cropped avatar, two lines typed into the first scene (one given that
// picture as its background) and seen on the canvas, a version cut and exported, the export served from the
// web-server page and played in Chromium to the new lines; then "Quit", a fresh start on the same
// configuration, and everything found as it was. Screenshots of each page visited are kept in build/road-*.png.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { launchBrowser } from '../browser/browser.mjs';
import { canvasShot, colourAt } from '../browser/canvasShot.mjs';
import { rawPng } from '../browser/rawPng.mjs';
import { PAGE_HELPERS } from './pageScripts.mjs';
import { runWindow } from './windowDriver.mjs';

const helpers = PAGE_HELPERS;

const shot = (name) => ({ snapshot: `build/road-${name}.png` });

// The picture the new line shows: one colour the template never uses.
const MAGENTA = [230, 20, 200];

function createProjectSteps(projectDir) {
  return [
    { answer: projectDir },
    { eval: `${helpers}
      await ready();
      press(await until(() => deepFind('[data-testid="create-project"]')));
      const dialog = await until(() => deepFind('vlm-project-create-dialog'));
      type(await until(() => { const field = deepFind('[data-field="name"]', dialog); return field && deepFind('input', field); }), 'Road Story');
      press(await until(() => deepFind('[data-testid="browse"]', dialog)));
      await until(() => { const field = deepFind('[data-field="projectPath"]', dialog); return field && deepFind('input', field)?.value === ${JSON.stringify(projectDir)}; });
      press(deepFind('[data-testid="create-submit"]'));
      const card = await until(() => deepAll('[data-testid="project-card"]').find((c) => c.textContent.includes('Road Story')));
      card.click();
      await until(() => deepFind('[data-testid="project-resolution"]'));
      return window.__velmora.appService.getPayload().p;` },
    shot('project'),
  ];
}

function uploadImageSteps(picturePath) {
  return [
    { answer: [picturePath] },
    { eval: `${helpers}
      deepFind('[data-testid="sidebar-assets"]')?.click();
      window.__velmora.appService.navigate('/project/images', window.__velmora.appService.getPayload());
      await until(() => { const page = deepFind('vlm-images'); return page && deepFind('.uploadButton', page); });
      return 'shown';` },
    // A file chooser opens only close to a user action: the click is a step of its own.
    { eval: `${helpers} press(deepFind('.uploadButton', deepFind('vlm-images'))); return 'asked';` },
    { eval: `${helpers}
      const page = deepFind('vlm-images');
      const names = () => Object.values(window.__velmora.projectService.getRepositoryState().images.items).map((i) => i.name);
      try { await until(() => names().includes('Magenta')); } catch { return { names: names(), inputs: deepAll('input[type=file]').length, text: page.shadowRoot.textContent.slice(0, 300) }; }
      const card = await until(() => deepAll('.card', page.shadowRoot).find((c) => c.textContent.includes('Magenta')));
      card.click();
      return card.textContent.trim();` },
    shot('images'),
  ];
}

function createCharacterSteps(avatarPath) {
  return [
    { answer: [avatarPath] },
    { eval: `${helpers}
      window.__velmora.appService.navigate('/project/characters', window.__velmora.appService.getPayload());
      const page = await until(() => deepFind('vlm-characters'));
      press(await until(() => deepFind('.addButton', page)));
      const dialog = await until(() => deepFind('#addDialog', page));
      type(await until(() => { const field = deepFind('[data-field="name"]', dialog); return field && deepFind('input', field); }), 'Mira');
      return 'named';` },
    { eval: `${helpers} deepFind('[data-testid="avatar-slot"]', deepFind('#addDialog', deepFind('vlm-characters'))).click(); return 'asked';` },
    { eval: `${helpers}
      const page = deepFind('vlm-characters');
      const dialog = deepFind('#addDialog', page);
      press(await until(() => { const b = deepFind('[data-testid="crop-confirm"]', page); return b && !b.hasAttribute('disabled') ? b : null; }));
      await until(() => deepFind('vlm-file-image', deepFind('[data-testid="avatar-slot"]', dialog)));
      press(deepFind('.action', deepFind('lmcr-form', dialog)));
      const card = await until(() => deepAll('.card', page).find((c) => c.textContent.includes('Mira')));
      card.click();
      const state = window.__velmora.projectService.getRepositoryState();
      const mira = Object.values(state.characters.items).find((c) => c.name === 'Mira');
      return { avatar: state.files.items[mira.fileId]?.mimeType ?? null };` },
    shot('characters'),
  ];
}

const PROLOGUE_FIRST_LINE = 'rnrHProq89m9';
const NEW_LINES = ['A new morning on the road.', 'Mira waves from the hill.'];

function writeLinesSteps() {
  return [
    { eval: `${helpers}
      window.__velmora.appService.navigate('/project/scenes', window.__velmora.appService.getPayload());
      const map = await until(() => deepFind('vlm-scenes'));
      const row = await until(() => deepAll('.sceneRow', map).find((r) => r.textContent.trim() === 'Prologue'));
      row.dispatchEvent(new MouseEvent('dblclick', { bubbles: true, composed: true }));
      const page = await until(() => { const p = deepFind('vlm-scene-editor-lexical'); return p?.deps?.store.getState().lines.length ? p : null; });
      const editor = page.shadowRoot.querySelector('vlm-scene-document-editor-lexical');
      const deepActive = (root = document) => { const a = root.activeElement; return a?.shadowRoot?.activeElement ? deepActive(a.shadowRoot) : a; };
      const enter = () => deepActive().dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', keyCode: 13, bubbles: true, composed: true, cancelable: true }));
      const frames = async (n) => { for (let i = 0; i < n; i += 1) await new Promise((r) => requestAnimationFrame(r)); };
      // As a writer does: the caret put at the end of a line, Enter, then the new line typed.
      let after = '${PROLOGUE_FIRST_LINE}';
      const added = [];
      for (const text of ${JSON.stringify(NEW_LINES)}) {
        await editor.focusLine({ lineId: after, cursorPosition: -1 });
        await frames(2);
        const before = page.deps.store.getState().lines.map((line) => line.id);
        enter();
        const created = await until(() => page.deps.store.getState().lines.map((line) => line.id).find((id) => !before.includes(id)), 'a new line');
        await frames(3);
        await editor.focusLine({ lineId: created, cursorPosition: -1 });
        document.execCommand('insertText', false, text);
        await until(() => JSON.stringify(page.deps.store.getState().lines).includes(text), 'the typed text');
        added.push(created);
        after = created;
      }
      window.__road = { added };
      return added;` },
    // The first new line gets the uploaded picture as its background, through the actions dialog.
    { eval: `${helpers}
      const page = deepFind('vlm-scene-editor-lexical');
      const [first] = window.__road.added;
      const editor = page.shadowRoot.querySelector('vlm-scene-document-editor-lexical');
      await editor.focusLine({ lineId: first, cursorPosition: 0 });
      await until(() => page.deps.store.getState().selectedLineId === first, 'the selected line');
      press(page.shadowRoot.querySelector('#addActionsButton'));
      const dialog = page.shadowRoot.querySelector('#actionsDialog');
      (await until(() => deepFind('.pick[data-id="4"]', dialog), 'the background pick')).click();
      const editorForm = await until(() => deepFind('vlm-command-line-background', dialog), 'the background editor');
      const field = await until(() => deepFind('[data-field="resourceId"]', editorForm), 'the background field');
      deepFind('#trigger', field).click();
      (await until(() => deepAll('.option', field).find((option) => option.textContent.trim() === 'Magenta'), 'the picture')).click();
      press(await until(() => deepAll('lmcr-button', editorForm).find((button) => button.textContent.trim() === 'Submit'), 'submit'));
      const images = window.__velmora.projectService.getRepositoryState().images.items;
      const magenta = Object.values(images).find((image) => image.name === 'Magenta').id;
      await until(() => page.deps.store.getState().lines.find((line) => line.id === first).actions.background?.resourceId === magenta, 'the stored background');
      const shown = await until(() => window.__velmora.graphicsService.engineSelectPresentationState()?.background?.resourceId === magenta, 'the canvas background');
      // The line numbers, the text and the line's marks stand side by side, as the editor's sheet lays them out.
      const layout = getComputedStyle(deepFind('.vlm-doc-surface', page)).display;
      return { lines: page.deps.store.getState().lines.map((line) => (line.actions?.dialogue?.content ?? []).map((c) => c.text).join('')), shown, layout };` },
    shot('scene-editor'),
  ];
}

function releaseSteps(zipPath) {
  return [
    { eval: `${helpers}
      window.__velmora.appService.navigate('/project/releases/versions', window.__velmora.appService.getPayload());
      const page = await until(() => deepFind('vlm-versions'));
      press(await until(() => page.shadowRoot.querySelector('#addButton')));
      type(await until(() => { const field = deepFind('[data-field="name"]', page); return field && deepFind('input', field); }), 'First cut');
      press(await until(() => deepFind('.action', deepFind('lmcr-form', page))));
      const row = await until(() => [...page.shadowRoot.querySelectorAll('.versionRow')].find((r) => r.textContent.includes('First cut')));
      row.click();
      await until(() => page.shadowRoot.querySelector('#exportButton:not([disabled])'));
      return 'cut';` },
    shot('versions'),
    { answer: zipPath },
    { eval: `${helpers} press(deepFind('vlm-versions').shadowRoot.querySelector('#exportButton')); return 'asked';` },
    { eval: `${helpers}
      await until(() => deepAll('*').some((e) => e.shadowRoot?.textContent.includes('Export completed')), 'the export');
      window.__velmora.appService.closeAll();
      return 'exported';` },
  ];
}

// The window's close button, then "Quit" in the question that follows; the program then ends by itself.
const quitSteps = [
  { close: true },
  { eval: `${helpers}
    const quit = await until(() => buttonNamed('Quit'));
    press(quit);
    return 'quitting';` },
  { wait: 60000 },
  { eval: "return 'still open';" },
];

// The second start, on the configuration the first one left: everything is where the writer left it, then the
// export is served from the web-server page and stays served until the test has played it.
function comeBackSteps(siteDir, playedMark) {
  return [
    { eval: `${helpers}
      await ready();
      const card = await until(() => deepAll('[data-testid="project-card"]').find((c) => c.textContent.includes('Road Story')));
      card.click();
      await until(() => deepFind('[data-testid="project-resolution"]'));
      const { appService, projectService } = window.__velmora;
      appService.navigate('/project/images', appService.getPayload());
      const image = await until(() => { const page = deepFind('vlm-images'); return page && deepAll('.card', page).find((c) => c.textContent.trim() === 'Magenta'); }, 'the picture');
      appService.navigate('/project/characters', appService.getPayload());
      const character = await until(() => { const page = deepFind('vlm-characters'); return page && deepAll('.card', page).find((c) => c.textContent.includes('Mira')); }, 'the character');
      appService.navigate('/project/scenes', appService.getPayload());
      const row = await until(() => { const map = deepFind('vlm-scenes'); return map && deepAll('.sceneRow', map).find((r) => r.textContent.trim() === 'Prologue'); });
      row.dispatchEvent(new MouseEvent('dblclick', { bubbles: true, composed: true }));
      const page = await until(() => { const p = deepFind('vlm-scene-editor-lexical'); return p?.deps?.store.getState().lines.length ? p : null; });
      const state = projectService.getRepositoryState();
      const mira = Object.values(state.characters.items).find((c) => c.name === 'Mira');
      return {
        image: Boolean(image), character: Boolean(character), avatar: Boolean(mira?.fileId),
        lines: page.deps.store.getState().lines.map((line) => (line.actions?.dialogue?.content ?? []).map((c) => c.text).join('')).filter(Boolean),
        background: page.deps.store.getState().lines.some((line) => state.images.items[line.actions?.background?.resourceId]?.name === 'Magenta'),
      };` },
    shot('reopened'),
    { answer: siteDir },
    { eval: `${helpers}
      window.__velmora.appService.navigate('/project/releases/web-server', window.__velmora.appService.getPayload());
      await until(() => { const page = deepFind('vlm-web-server'); return page && page.shadowRoot.querySelector('#addButton'); });
      return 'shown';` },
    { eval: `${helpers} press(deepFind('vlm-web-server').shadowRoot.querySelector('#addButton')); return 'asked';` },
    { eval: `${helpers}
      const card = await until(() => deepFind('vlm-web-server').shadowRoot.querySelector('.serverCard'));
      return { url: card.textContent.match(/http:\\/\\/127\\.0\\.0\\.1:\\d+\\/?/)?.[0] ?? null };` },
    shot('web-server'),
    { eval: `${helpers}
      for (let i = 0; i < 3; i += 1) if (await until(() => window.__velmora.invoke('plugin:fs|exists', { path: ${JSON.stringify(playedMark)} })).catch(() => false)) break;
      return 'played';` },
  ];
}

// Plays the served build in Chromium from the title screen to the first new line; returns the colour at the
// centre of the stage on the title screen and there (the picture is drawn at its own size in the middle).
async function playToNewLine(url) {
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage({ viewport: { width: 960, height: 540 } });
    await page.goto(url);
    const loading = page.locator('#loading');
    await loading.filter({ hasText: 'Click to start' }).waitFor();
    await loading.click();
    await page.locator('#loading.hidden').waitFor({ state: 'attached' });
    const titleColour = await waitForColour(page, (colour) => !isMagenta(colour));
    // "START" on the title screen; then the Prologue's first line, and Enter moves on to the new line.
    await page.mouse.click(408, 314);
    await page.waitForTimeout(1000);
    await page.keyboard.press('Enter');
    return { titleColour, lineColour: await waitForColour(page, isMagenta) };
  } finally {
    await browser.close();
  }
}

const isMagenta = (colour) => colour.every((value, index) => Math.abs(value - MAGENTA[index]) < 12);

async function waitForColour(page, wanted) {
  let seen;
  for (let i = 0; i < 100; i += 1) {
    seen = colourAt(await canvasShot(page), 0.5, 0.5);
    if (wanted(seen)) return seen;
    await page.waitForTimeout(100);
  }
  return seen;
}

test("a writer's road: create, upload, write, see, release, export, serve, play, quit and come back", async () => {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-road-'));
  const projectDir = path.join(home, 'Road Story');
  const picturePath = path.join(home, 'Magenta.png');
  const avatarPath = path.join(home, 'mira.png');
  const zipPath = path.join(home, 'road-story.zip');
  const siteDir = path.join(home, 'site');
  const playedMark = path.join(siteDir, 'played.txt');
  fs.mkdirSync(projectDir);
  fs.writeFileSync(picturePath, rawPng(320, 180, () => [...MAGENTA, 255]));
  fs.writeFileSync(avatarPath, rawPng(300, 200, (x) => (x < 150 ? [40, 90, 200, 255] : [240, 200, 40, 255])));
  try {
    const lines = await runWindow([
      ...createProjectSteps(projectDir),
      ...uploadImageSteps(picturePath),
      ...createCharacterSteps(avatarPath),
      ...writeLinesSteps(),
      ...releaseSteps(zipPath),
      ...quitSteps,
    ], { keepIn: home, timeoutMs: 240000 });
    const evals = lines.filter((line) => line.step === 'eval');
    for (const line of evals) assert.ok(line.ok, line.error);
    assert.equal(evals.at(-1).value, 'quitting', 'the window closed after "Quit"');
    const [, , , uploaded, , , character, , written] = evals;
    assert.equal(uploaded.value, 'Magenta');
    assert.ok(['image/png', 'image/webp'].includes(character.value.avatar));
    assert.deepEqual(written.value.lines.filter(Boolean), NEW_LINES);
    assert.equal(written.value.shown, true, 'the canvas shows the new background');
    assert.equal(written.value.layout, 'grid', 'the document editor is laid out in its columns');

    execFileSync('unzip', ['-q', zipPath, '-d', siteDir]);
    let played;
    const again = await runWindow([...comeBackSteps(siteDir, playedMark), ...quitSteps], {
      keepIn: home,
      timeoutMs: 300000,
      onLine: (line) => {
        if (!line.value?.url) return;
        played = playToNewLine(line.value.url).finally(() => fs.writeFileSync(playedMark, 'played'));
      },
    });
    const evalsAgain = again.filter((line) => line.step === 'eval');
    for (const line of evalsAgain) assert.ok(line.ok, line.error);
    assert.deepEqual(evalsAgain[0].value, { image: true, character: true, avatar: true, lines: NEW_LINES, background: true });
    assert.match(evalsAgain[3].value.url, /^http:\/\/127\.0\.0\.1:\d+\/?$/);
    const { titleColour, lineColour } = await played;
    assert.ok(!isMagenta(titleColour), `the title screen first (${titleColour})`);
    assert.ok(isMagenta(lineColour), `the new line's background in the played build (${lineColour})`);
    assert.equal(evalsAgain.at(-1).value, 'quitting');
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
});
