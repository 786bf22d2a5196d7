// The scene pages in the real window. The scene editor: the canvas draws the template's first line; text
// typed into a line and the window quit at once ("Quit" in the close question) is in project.db, with a main
// checkpoint that covers it, and in the page after reopening; an action added by clicks in the actions dialog is stored. The scene map: the scenes
// and their arrow are drawn, a click in the explorer selects, a double click opens the scene editor. The
// sections graph is drawn and a click on a node opens its section. The full preview plays from the Preview
// button, its story moves the selected line and closing it gives the renderer back to the live canvas. The live
// canvas draws the line a click selects, in the render state and on the screen.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { grantingFolder, PAGE_HELPERS } from './pageScripts.mjs';
import { readSnapshot, regionOf } from './snapshotPixels.mjs';
import { runWindow } from './windowDriver.mjs';

const TITLE = 'iRTgNydNpCf2';
const PROLOGUE = 'TCqgd9g8BGUq';
const PROLOGUE_FIRST_LINE = 'rnrHProq89m9';
const TYPED = 'typed before quitting';

const helpers = `${PAGE_HELPERS}
  // A navigation asked for while another is still running is dropped, so it is asked again until it lands.
  const openScene = async (p, s) => {
    for (let attempt = 0; attempt < 30; attempt += 1) {
      window.__velmora.appService.navigate('/project/scene-editor', { p, s });
      for (let i = 0; i < 40; i += 1) {
        const found = deepFind('vlm-scene-editor-lexical');
        if (found?.deps?.store.getState().sceneId === s && found.deps.store.getState().lines.length) return found;
        await new Promise((r) => setTimeout(r, 50));
      }
    }
    throw new Error('the scene editor never showed ' + s);
  };`;

function storedText(projectDir) {
  const script = `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print('\\n'.join(bytes(p).decode() if isinstance(p, (bytes, memoryview)) else p for (p,) in db.execute('SELECT payload FROM local_drafts')))`;
  return execFileSync('python3', ['-c', script, path.join(projectDir, 'project.db')], { encoding: 'utf8' });
}

// Where the stored main checkpoint stands, and how long the history is.
function mainCheckpointAndHistory(projectDir) {
  const script = `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
(position,) = db.execute("SELECT last_committed_id FROM materialized_view_state WHERE view_name = 'project_repository_main_state'").fetchone()
(drafts,) = db.execute('SELECT COUNT(*) FROM local_drafts').fetchone()
print(position, drafts)`;
  return execFileSync('python3', ['-c', script, path.join(projectDir, 'project.db')], { encoding: 'utf8' }).trim().split(' ').map(Number);
}

/** Runs `use({projectDir, prepare})` with an empty project folder the window may use, removed afterwards. */
async function inProjectFolder(use) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-scene-window-'));
  const projectDir = path.join(dir, 'story');
  fs.mkdirSync(projectDir);
  const prepare = grantingFolder(dir);
  try {
    await use({ projectDir, prepare });
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

/** The window script's start: the page ready, the helpers, and a new project from the template shown. */
const newProjectScript = (projectDir) => `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
        ${helpers}
        const { appService, graphicsService } = window.__velmora;
        const created = await appService.createNewProject({ name: 'Window Story', description: '', projectPath: ${JSON.stringify(projectDir)}, template: 'default' });
        appService.navigate('/project', { p: created.id });
        await until(() => deepFind('vlm-project'), 'the project page');`;

/** Runs `script` in the window over a new project from the template and compares what it returns with `expected`. */
async function inNewProject(script, expected) {
  await inProjectFolder(async ({ projectDir, prepare }) => {
    const [result] = await runWindow([{ eval: `${newProjectScript(projectDir)}
        ${script}` }], { prepare, timeoutMs: 150000 });
    assert.ok(result.ok, result.error);
    assert.deepEqual(result.value, expected);
  });
}

test('the canvas shows the first line; typed text survives quitting and reopening', async () => {
  await inProjectFolder(async ({ projectDir, prepare }) => {
    const [shown] = await runWindow([
      { eval: `${newProjectScript(projectDir)}
        const titlePage = await openScene(created.id, '${TITLE}');
        const canvas = await until(() => titlePage.shadowRoot.querySelector('vlm-scene-editor-preview-canvas').shadowRoot.querySelector('#canvasHost canvas'));
        const background = await until(() => graphicsService.engineSelectPresentationState()?.background?.resourceId);
        const elements = graphicsService.engineSelectRenderState()?.elements?.length ?? 0;
        appService.navigate('/project', { p: created.id });
        await until(() => deepFind('vlm-project'));
        const page = await openScene(created.id, '${PROLOGUE}');
        const editor = page.shadowRoot.querySelector('vlm-scene-document-editor-lexical');
        await editor.focusLine({ lineId: '${PROLOGUE_FIRST_LINE}', cursorPosition: -1 });
        document.execCommand('insertText', false, ${JSON.stringify(TYPED)});
        const typed = await until(() => JSON.stringify(page.deps.store.getState().lines).includes(${JSON.stringify(TYPED)}));
        return { canvas: canvas.width > 0, background, drawn: elements > 0, typed, projectId: created.id };` },
      { close: true },
      { eval: `${helpers}
        const quit = await until(() => deepAll('lmcr-button').find((button) => button.textContent.trim() === 'Quit'));
        (quit.shadowRoot?.querySelector('button') ?? quit).click();
        return 'quitting';` },
      { wait: 30000 },
      { eval: "return 'still open';" },
    ], { prepare, timeoutMs: 200000 });
    assert.ok(shown.ok, shown.error);
    assert.deepEqual(shown.value, { ...shown.value, canvas: true, background: 'kvab7Hp7f9ph', drawn: true, typed: true });
    assert.ok(storedText(projectDir).includes(TYPED), 'the typed text is stored before the window closes');
    const [checkpointed, history] = mainCheckpointAndHistory(projectDir);
    assert.equal(checkpointed, history, 'the checkpoint is written before the window closes, so reopening replays nothing');

    const [reopened] = await runWindow([
      { eval: `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
        ${helpers}
        const entry = await window.__velmora.appService.openExistingProject(${JSON.stringify(projectDir)});
        const page = await openScene(entry?.id ?? ${JSON.stringify(shown.value.projectId)}, '${PROLOGUE}');
        return JSON.stringify(page.deps.store.getState().lines).includes(${JSON.stringify(TYPED)});` },
    ], { prepare, timeoutMs: 150000 });
    assert.ok(reopened.ok, reopened.error);
    assert.equal(reopened.value, true);
  });
});

test('an action is added to a line through the actions dialog by clicks in the window', async () => {
  await inProjectFolder(async ({ projectDir, prepare }) => {
    const [added] = await runWindow([
      { eval: `${newProjectScript(projectDir)}
        const page = await openScene(created.id, '${PROLOGUE}');
        const editor = page.shadowRoot.querySelector('vlm-scene-document-editor-lexical');
        await editor.focusLine({ lineId: '${PROLOGUE_FIRST_LINE}', cursorPosition: 0 });
        await until(() => page.deps.store.getState().selectedLineId === '${PROLOGUE_FIRST_LINE}', 'the selected line');
        press(page.shadowRoot.querySelector('#addActionsButton'));
        const dialog = page.shadowRoot.querySelector('#actionsDialog');
        const pick = await until(() => dialog.shadowRoot.querySelector('vlm-command-line-actions')?.shadowRoot.querySelector('.pick[data-id="9"]'), 'the picker');
        pick.click();
        const form = await until(() => dialog.shadowRoot.querySelector('vlm-command-line-set-next-line-config')?.shadowRoot.querySelector('#form'), 'the editor');
        const submit = await until(() => deepAll('lmcr-button', form.shadowRoot).find((button) => button.textContent.trim() === 'Submit'), 'the submit button');
        press(submit);
        await until(() => page.shadowRoot.querySelector('.side .actionRow[data-kind="setNextLineConfig"]'), 'the new action in the list');
        return page.deps.store.getState().lines.find((line) => line.id === '${PROLOGUE_FIRST_LINE}').actions.setNextLineConfig;` },
    ], { prepare, timeoutMs: 150000 });
    assert.ok(added.ok, added.error);
    assert.deepEqual(added.value, { applyMode: 'singleLine', manual: { enabled: true, requireLineCompleted: false }, auto: { enabled: false, trigger: 'fromComplete', delay: 1000 } });
    assert.ok(storedText(projectDir).includes('"setNextLineConfig"'), 'the action is stored');
  });
});

test('the sections graph draws the sections of a scene and a click on a node opens that section', async () => {
  await inNewProject(`const service = window.__velmora.projectService;
        const say = (text) => ({ dialogue: { content: [{ text }] } });
        const scene = await service.createSceneWithInitialContent({ name: 'Fork', sectionName: 'Start', lineData: { actions: say('start') } });
        const next = await service.createSectionItem({ sceneId: scene.sceneId, name: 'Next', position: 'last' });
        await service.createLineItem({ sectionId: next, data: { actions: say('next') }, position: 'last' });
        await service.createLineItem({ sectionId: scene.sectionId, data: { actions: { ...say('go'), sectionTransition: { sectionId: next } } }, position: 'last' });
        const page = await openScene(created.id, scene.sceneId);
        press(page.shadowRoot.querySelector('#overviewButton'));
        press(await until(() => page.shadowRoot.querySelector('#overviewGraphToggle'), 'the graph toggle'));
        const node = await until(() => page.shadowRoot.querySelector('#sectionsGraph .graphNode[data-section-id="' + next + '"]'), 'the node');
        const arrow = page.shadowRoot.querySelector('#sectionsGraph .graphEdge[data-from="' + scene.sectionId + '"][data-to="' + next + '"] .edgeLine');
        const box = node.getBoundingClientRect();
        const hit = page.shadowRoot.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
        (hit?.closest('.graphNode') ?? node).dispatchEvent(new MouseEvent('click', { bubbles: true, composed: true }));
        const opened = await until(() => page.deps.store.getState().selectedSectionId === next && page.deps.store.getState().lines.length === 1, 'the section');
        return { drawn: box.width > 0 && arrow.getTotalLength() > 0, onTop: hit?.closest('.graphNode') === node, opened };`, { drawn: true, onTop: true, opened: true });
});

test('the full preview opens from the Preview button, clicks in it move the selected line, and Close gives the canvas back', async () => {
  await inNewProject(`const page = await openScene(created.id, '${PROLOGUE}');
        const liveCanvas = () => page.shadowRoot.querySelector('vlm-scene-editor-preview-canvas').shadowRoot.querySelector('#canvasHost canvas');
        await until(liveCanvas, 'the live canvas');
        const second = page.deps.store.getState().lines[1].id;
        press(page.shadowRoot.querySelector('#previewButton'));
        const preview = await until(() => page.shadowRoot.querySelector('vlm-vn-preview'), 'the preview');
        const canvas = await until(() => !preview.shadowRoot.textContent.includes('Loading preview...') && preview.shadowRoot.querySelector('#previewHost canvas'), 'the preview canvas');
        const box = canvas.getBoundingClientRect();
        const at = { clientX: box.left + box.width / 2, clientY: box.top + box.height / 2, bubbles: true, composed: true, pointerId: 1, pointerType: 'mouse', isPrimary: true, button: 0 };
        for (let i = 0; i < 6 && page.deps.store.getState().selectedLineId !== second; i += 1) {
          canvas.dispatchEvent(new PointerEvent('pointerdown', { ...at, buttons: 1 }));
          canvas.dispatchEvent(new PointerEvent('pointerup', at));
          await new Promise((r) => setTimeout(r, 400));
        }
        const moved = page.deps.store.getState().selectedLineId === second;
        press(page.shadowRoot.querySelector('#previewClose'));
        const back = Boolean(await until(() => liveCanvas() && !page.shadowRoot.querySelector('vlm-vn-preview'), 'the live canvas again'));
        return { shown: box.width > 0, moved, back };`, { shown: true, moved: true, back: true });
});

test('over a full-screen background the full preview\'s line reveals by itself and one click in the middle advances it', async () => {
  await inNewProject(`const service = window.__velmora.projectService;
        const say = (text) => ({ ui: { resourceId: 'hBbCtWE3QK4d' }, mode: 'adv', content: [{ text }] });
        await service.updateLineActions({ lineId: '${PROLOGUE_FIRST_LINE}', data: {
          dialogue: say('Over the background.'), control: { resourceId: 'jcAHTYccvYmx' }, background: { resourceId: 'gWzWEUPnc8LZ' },
        } });
        const page = await openScene(created.id, '${PROLOGUE}');
        const second = page.deps.store.getState().lines[1].id;
        await service.updateLineActions({ lineId: second, data: { dialogue: say('The next line.') } });
        press(page.shadowRoot.querySelector('#previewButton'));
        const preview = await until(() => page.shadowRoot.querySelector('vlm-vn-preview'), 'the preview');
        const canvas = await until(() => !preview.shadowRoot.textContent.includes('Loading preview...') && preview.shadowRoot.querySelector('#previewHost canvas'), 'the preview canvas');
        const drawn = (id) => JSON.stringify(graphicsService.engineSelectRenderState()?.elements ?? []).includes(id);
        const background = Boolean(await until(() => drawn('gWzWEUPnc8LZ') || drawn('bg-'), 'the background'));
        const completed = Boolean(await until(() => drawn('"zhTeoHSoUzrp"'), 'the continue hint of a completed line'));
        const box = canvas.getBoundingClientRect();
        const at = { clientX: box.left + box.width / 2, clientY: box.top + box.height / 2, bubbles: true, composed: true, pointerId: 1, pointerType: 'mouse', isPrimary: true, button: 0 };
        canvas.dispatchEvent(new PointerEvent('pointerdown', { ...at, buttons: 1 }));
        canvas.dispatchEvent(new PointerEvent('pointerup', at));
        const moved = Boolean(await until(() => page.deps.store.getState().selectedLineId === second, 'the next line'));
        return { background, completed, moved };`, { background: true, completed: true, moved: true });
});

test('the scene map draws the scenes, answers a click in the explorer and opens a scene on a double click', async () => {
  await inNewProject(`appService.navigate('/project/scenes', { p: created.id });
        const page = await until(() => deepFind('vlm-scenes'), 'the scene map');
        const board = page.shadowRoot.querySelector('vlm-whiteboard').shadowRoot;
        const arrow = await until(() => board.querySelector('line[data-from="${TITLE}"][data-to="${PROLOGUE}"]'), 'the arrow');
        const titleBox = board.querySelector('.item[data-item-id="${TITLE}"]').getBoundingClientRect();
        const row = await until(() => page.shadowRoot.querySelector('.sceneRow[data-scene-id="${PROLOGUE}"]'), 'the explorer row');
        row.click();
        const selected = await until(() => board.querySelector('.item[data-item-id="${PROLOGUE}"][data-selected="true"]') && row.dataset.selected === 'true', 'the selection');
        row.dispatchEvent(new MouseEvent('dblclick', { bubbles: true, composed: true }));
        const editor = await until(() => deepFind('vlm-scene-editor-lexical')?.deps?.store.getState().sceneId === '${PROLOGUE}', 'the scene editor');
        return { arrow: Boolean(arrow), boxDrawn: titleBox.width > 0, selected, editor, path: appService.getPath() };`, { arrow: true, boxDrawn: true, selected: true, editor: true, path: '/project/scene-editor' });
});

const WORDS = ['The wind howled over the cliffs.', 'A light flickered in the tower.', 'Crash test line one.'];

/** The page script's pieces for the live canvas: what it was last handed to draw, and a click into a line's text. */
const canvasHelpers = `
  const drawnWords = () => {
    const words = [];
    const walk = (node) => {
      if (node.type === 'text-revealing') words.push((node.content ?? []).map((item) => item.text ?? '').join(''));
      (node.children ?? []).forEach(walk);
    };
    (window.drawnStates.at(-1)?.elements ?? []).forEach(walk);
    return words.join(' ');
  };
  const editable = () => deepFind('vlm-lexical-scene-document-editor [contenteditable]');
  const highlighted = () => editable().querySelector('p[data-selected]')?.textContent ?? null;
  // A click into the text: the pointer goes down and up on the line and the caret lands in its words.
  const clickLine = (index) => {
    const line = editable().children[index];
    const box = line.getBoundingClientRect();
    const at = { clientX: box.left + 10, clientY: box.top + box.height / 2, bubbles: true, composed: true, button: 0 };
    line.dispatchEvent(new PointerEvent('pointerdown', { ...at, buttons: 1 }));
    line.dispatchEvent(new MouseEvent('mousedown', { ...at, buttons: 1 }));
    editable().focus();
    document.getSelection().collapse(line.querySelector('span')?.firstChild ?? line, 2);
    line.dispatchEvent(new PointerEvent('pointerup', at));
    line.dispatchEvent(new MouseEvent('mouseup', at));
    line.dispatchEvent(new MouseEvent('click', at));
  };
  const shows = async (words) => {
    await until(() => drawnWords() === words && highlighted() === words, 'the canvas and the highlight at ' + words);
    // The screen is read once the page has run its pending tasks and drawn two more frames.
    await new Promise((r) => setTimeout(r));
    await settle();
    return { words: drawnWords(), highlighted: highlighted() };
  };`;

test('the live canvas draws line 1 on opening, then each line a click selects', async () => {
  await inProjectFolder(async ({ projectDir, prepare }) => {
    const shots = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-scene-shots-'));
    const shot = (name) => ({ snapshot: path.join(shots, `${name}.png`) });
    try {
      const steps = await runWindow([
        { eval: `${newProjectScript(projectDir)}
          ${canvasHelpers}
          const service = window.__velmora.projectService;
          const ui = Object.values(service.getRepositoryState().layouts.items).find((item) => item.layoutType === 'dialogue-adv');
          const lines = ${JSON.stringify(WORDS)}.map((text) => ({ data: { actions: { dialogue: { ui: { resourceId: ui.id }, mode: 'adv', content: [{ text }] } } } }));
          const scene = await service.createSceneWithInitialContent({ name: 'Cliffs', sectionName: 'Night', lines });
          window.drawnStates = [];
          const draw = graphicsService.engineRenderCurrentState;
          graphicsService.engineRenderCurrentState = (options) => {
            const state = draw(options);
            window.drawnStates.push(state);
            return state;
          };
          const page = await openScene(created.id, scene.sceneId);
          const shown = await shows(${JSON.stringify(WORDS[0])});
          const box = page.shadowRoot.querySelector('vlm-scene-editor-preview-canvas').shadowRoot.querySelector('#canvasHost canvas').getBoundingClientRect();
          return { ...shown, box: { x: box.left, y: box.top, width: box.width, height: box.height } };` },
        shot('line1'),
        { eval: `${PAGE_HELPERS} ${canvasHelpers}
          clickLine(2);
          return shows(${JSON.stringify(WORDS[2])});` },
        shot('line3'),
        { eval: `${PAGE_HELPERS} ${canvasHelpers}
          clickLine(1);
          return shows(${JSON.stringify(WORDS[1])});` },
        shot('line2'),
      ], { prepare, timeoutMs: 150000 });
      const [opened, , third, , second] = steps;
      for (const [step, words] of [[opened, WORDS[0]], [third, WORDS[2]], [second, WORDS[1]]]) {
        assert.ok(step.ok, step.error);
        assert.deepEqual({ words: step.value.words, highlighted: step.value.highlighted }, { words, highlighted: words });
      }
      // The screen shows each drawing at once: every line's pixels differ from the one before, and line 1 is not blank.
      const [one, three, two] = ['line1', 'line3', 'line2'].map((name) => regionOf(readSnapshot(path.join(shots, `${name}.png`)), opened.value.box));
      assert.ok(one.some((value) => value > 64), 'line 1 is drawn on opening');
      assert.notDeepEqual(three, one, 'line 3 is on the screen after its click');
      assert.notDeepEqual(two, three, 'line 2 is on the screen after its click');
    } finally {
      fs.rmSync(shots, { recursive: true, force: true });
    }
  });
});
