// The scene document editor in the real window's WebKit, driven by real X key and pointer events: a click
// into a line, typing, Enter splitting the line and Backspace at the start of the new line joining it back;
// two lines typed one after another, by keys and by words inserted whole, with the page's round trip of
// the lines after each change; a variable reference typed with "/" and chosen with Enter in the scene
// editor page, read back from project.db; and Escape closing the scene editor's full preview.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { build } from 'esbuild';
import { grantingFolder, PAGE_HELPERS } from './pageScripts.mjs';
import { runWindow } from './windowDriver.mjs';

// Sends X events through the XTest extension once the page shows its magenta ready mark at (4, 4): a click, then
// the keys; a key named "@rrggbb" waits for the page to turn the mark to that colour.
const XTEST = String.raw`
import ctypes, sys, time
x = ctypes.cdll.LoadLibrary('libX11.so.6')
xt = ctypes.cdll.LoadLibrary('libXtst.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x.XGetImage.restype = ctypes.c_void_p
x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x.XGetPixel.restype = ctypes.c_ulong
x.XDestroyImage.argtypes = [ctypes.c_void_p]
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XStringToKeysym.argtypes = [ctypes.c_char_p]
x.XStringToKeysym.restype = ctypes.c_ulong
x.XFlush.argtypes = [ctypes.c_void_p]
xt.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xt.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xt.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
d = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(d)
def pixel():
    image = x.XGetImage(d, root, 4, 4, 1, 1, 0xffffffff, 2)
    if not image: return None
    value = x.XGetPixel(image, 0, 0) & 0xffffff
    x.XDestroyImage(image)
    return value
def wait_for(colour):
    deadline = time.time() + 40
    while pixel() != colour:
        if time.time() > deadline: sys.exit('the page never showed its mark %06x' % colour)
        time.sleep(0.1)
wait_for(0xff00ff)
def flush():
    x.XFlush(d)
    time.sleep(0.05)
xt.XTestFakeMotionEvent(d, -1, int(sys.argv[1]), int(sys.argv[2]), 0); flush()
xt.XTestFakeButtonEvent(d, 1, 1, 0); flush()
xt.XTestFakeButtonEvent(d, 1, 0, 0); flush()
shift = x.XKeysymToKeycode(d, x.XStringToKeysym(b'Shift_L'))
for name in sys.argv[3:]:
    # "@rrggbb": wait until the page turns its mark to that colour.
    if name.startswith('@'):
        wait_for(int(name[1:], 16))
        continue
    upper = len(name) == 1 and name.isupper()
    code = x.XKeysymToKeycode(d, x.XStringToKeysym(name.encode()))
    if upper: xt.XTestFakeKeyEvent(d, shift, 1, 0)
    xt.XTestFakeKeyEvent(d, code, 1, 0); flush()
    xt.XTestFakeKeyEvent(d, code, 0, 0); flush()
    if upper: xt.XTestFakeKeyEvent(d, shift, 0, 0); flush()
`;

const PROLOGUE = 'TCqgd9g8BGUq';
const PROLOGUE_FIRST_LINE = 'rnrHProq89m9';
const TYPED_LINES = ['A new morning on the road.', 'Mira waves from the hill.'];

async function bundledElement() {
  const result = await build({
    stdin: {
      contents: "export { defineSceneDocumentEditorElement } from './web/editor/scenes/document/sceneDocumentEditorElement.js';",
      resolveDir: new URL('../..', import.meta.url).pathname, loader: 'js',
    },
    bundle: true, format: 'iife', globalName: 'SceneDocument', write: false, minify: true,
    define: { 'process.env.NODE_ENV': '"production"' },
  });
  return result.outputFiles[0].text;
}

function sendKeys(...args) {
  const child = spawn('python3', ['-c', XTEST, ...args], { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  return new Promise((resolve) => child.on('close', (status) => resolve({ status, stderr })));
}

test('clicking into a line and typing, Enter and Backspace report the lines', async () => {
  const library = await bundledElement();
  const window = runWindow([{
    eval: `${library}
      SceneDocument.defineSceneDocumentEditorElement();
      const editor = document.createElement('vlm-lexical-scene-document-editor');
      const changes = [];
      editor.addEventListener('scene-lines-changed', (event) => changes.push(event.detail));
      editor.lines = [{ id: 'a', sectionId: 's', actions: { dialogue: { content: [{ text: 'Go' }] } } }];
      Object.assign(editor.style, { position: 'fixed', inset: '0', zIndex: '100000', background: 'white' });
      const mark = document.createElement('div');
      Object.assign(mark.style, { position: 'fixed', left: '0', top: '0', width: '10px', height: '10px', background: '#ff00ff', zIndex: '100001' });
      document.body.append(editor, mark);
      const texts = (lines) => lines.map((line) => line.actions.dialogue.content.map((item) => item.text).join(''));
      const structure = () => changes.filter((change) => change.reason === 'structure').map((change) => texts(change.lines).join('|'));
      const started = Date.now();
      while (Date.now() - started < 45000 && texts(editor.getLinesSnapshot()).join('|') !== 'GoHizyo') {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      const seen = structure();
      return { seen, lines: editor.getLinesSnapshot().map((line) => [line.id, texts([line])[0]]), reasons: [...new Set(changes.map((c) => c.reason))] };`,
  }], { timeoutMs: 90000 });
  const keys = await sendKeys('300', '14', 'H', 'i', 'Return', 'y', 'o', 'Home', 'BackSpace', 'z');
  const [typed] = await window;
  assert.equal(keys.status, 0, keys.stderr);
  assert.ok(typed.ok, typed.error);
  assert.deepEqual(typed.value.seen, ['GoHi|', 'GoHiyo']);
  assert.deepEqual(typed.value.lines, [['a', 'GoHizyo']]);
  assert.deepEqual(typed.value.reasons, ['text', 'structure']);
});

// Two lines typed one after another by X keys into the element, every change coming back as the page sends it:
// the lines, the selected line first.
const TWO_LINES_BY_KEYS = (library) => `${library}
  SceneDocument.defineSceneDocumentEditorElement();
  const editor = document.createElement('vlm-lexical-scene-document-editor');
  editor.addEventListener('scene-lines-changed', (event) => queueMicrotask(() => {
    editor.selectedLineId = event.detail.selectedLineId;
    editor.lines = event.detail.lines;
  }));
  editor.lines = [{ id: 'a', sectionId: 's', actions: { dialogue: { content: [{ text: 'One' }] } } },
    { id: 'b', sectionId: 's', actions: { dialogue: { content: [{ text: 'Two' }] } } }];
  Object.assign(editor.style, { position: 'fixed', inset: '0', zIndex: '100000', background: 'white' });
  const mark = document.createElement('div');
  Object.assign(mark.style, { position: 'fixed', left: '0', top: '0', width: '10px', height: '10px', background: '#ff00ff', zIndex: '100001' });
  document.body.append(editor);
  // The ready mark once the editor has taken its first frame: the keys then find it settled in block mode.
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  document.body.append(mark);
  const text = (line) => line.actions.dialogue.content.map((item) => item.text).join('');
  const started = Date.now();
  while (Date.now() - started < 45000 && editor.getLinesSnapshot().map(text).join('|') !== 'One|Hi|yo|Two') await new Promise((resolve) => setTimeout(resolve, 50));
  const lines = editor.getLinesSnapshot();
  return { texts: lines.map(text), selected: lines.findIndex((line) => line.id === editor.getSelectedLineIdSnapshot()) };`;

// The scene editor page on a new project's Prologue: Enter at the end of the first line, words inserted whole as a
// test step does (a key press with no release, then the text in one piece), Enter again and more words.
const TWO_LINES_IN_PAGE = (projectDir) => `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
  const deepFind = (selector, root = document) => root.querySelector(selector)
    ?? [...root.querySelectorAll('*')].map((host) => host.shadowRoot && deepFind(selector, host.shadowRoot)).find(Boolean) ?? null;
  const until = async (find, what) => {
    for (let i = 0; i < 600; i += 1) { const value = await find(); if (value) return value; await new Promise((r) => setTimeout(r, 50)); }
    throw new Error('not found: ' + what);
  };
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const { appService } = window.__velmora;
  const created = await appService.createNewProject({ name: 'Lines', description: '', projectPath: ${JSON.stringify(projectDir)}, template: 'default' });
  appService.navigate('/project', { p: created.id });
  await until(() => deepFind('vlm-project'), 'the project page');
  const page = await until(() => {
    const found = deepFind('vlm-scene-editor-lexical');
    if (found?.deps?.store.getState().lines.length) return found;
    appService.navigate('/project/scene-editor', { p: created.id, s: '${PROLOGUE}' });
    return null;
  }, 'the scene editor');
  const lines = () => page.deps.store.getState().lines;
  const text = (line) => (line.actions?.dialogue?.content ?? []).map((item) => item.text).join('');
  const editor = page.shadowRoot.querySelector('vlm-scene-document-editor-lexical');
  const editable = editor.shadowRoot.querySelector('[contenteditable]');
  await editor.focusLine({ lineId: '${PROLOGUE_FIRST_LINE}', cursorPosition: -1 });
  await frame();
  for (const words of ${JSON.stringify(TYPED_LINES)}) {
    const count = lines().length;
    editable.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', keyCode: 13, bubbles: true, composed: true, cancelable: true }));
    await until(() => lines().length > count, 'the new line');
    await frame();
    document.execCommand('insertText', false, words);
    await until(() => lines().some((line) => text(line) === words), 'the typed words');
  }
  const ids = lines().map((line) => line.id);
  const first = ids.indexOf('${PROLOGUE_FIRST_LINE}');
  return {
    after: lines().slice(first + 1, first + 3).map(text),
    selected: ids.indexOf(page.deps.store.getState().selectedLineId) - first,
    editorSelected: ids.indexOf(editor.getSelectedLineId()) - first,
  };`;

test('two lines typed one after another follow the first line in order', async (t) => {
  await t.test('X keys into the element', async () => {
    const window = runWindow([{ eval: TWO_LINES_BY_KEYS(await bundledElement()) }], { timeoutMs: 90000 });
    const sent = await sendKeys('300', '14', 'Return', 'H', 'i', 'Return', 'y', 'o');
    const [typed] = await window;
    assert.equal(sent.status, 0, sent.stderr);
    assert.ok(typed.ok, typed.error);
    assert.deepEqual(typed.value, { texts: ['One', 'Hi', 'yo', 'Two'], selected: 2 });
  });

  await t.test('words inserted whole in the scene editor page', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-scene-lines-'));
    const projectDir = path.join(dir, 'story');
    fs.mkdirSync(projectDir);
    const prepare = grantingFolder(dir);
    try {
      const [typed] = await runWindow([{ eval: TWO_LINES_IN_PAGE(projectDir) }], { prepare, timeoutMs: 90000 });
      assert.ok(typed.ok, typed.error);
      assert.deepEqual(typed.value, { after: TYPED_LINES, selected: 2, editorSelected: 2 });
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});

// The scene editor page on a new project with a number variable "hp": once the page is ready the keys click into
// the empty first line and, once the caret is there, type "/" and press Enter. The page records what the reference menu lists and where.
const REFERENCE_BY_KEYS = (projectDir) => `${PAGE_HELPERS}
  await ready();
  const { appService, projectService } = window.__velmora;
  const created = await appService.createNewProject({ name: 'Refs', description: '', projectPath: ${JSON.stringify(projectDir)}, template: 'default' });
  appService.navigate('/project', { p: created.id });
  await until(() => deepFind('vlm-project'), 'the project page');
  await projectService.ensureRepository();
  await projectService.createVariable({
    variableId: 'hpVar', parentId: null, position: 'last',
    data: { type: 'variable', name: 'hp', description: '', scope: 'context', variableType: 'number', default: 10, value: 10 },
  });
  const page = await openRoute('/project/scene-editor', { p: created.id, s: '${PROLOGUE}' }, 'vlm-scene-editor-lexical');
  await until(() => page.deps?.store.getState().lines.length, 'the lines');
  const editor = deepFind('vlm-lexical-scene-document-editor');
  const firstLine = editor.querySelector('.vlm-doc-editable p');
  let listed = null;
  new MutationObserver(() => {
    const menu = editor.querySelector('.vlm-doc-menu');
    if (!menu || menu.hidden || listed) return;
    const line = firstLine.getBoundingClientRect();
    const box = menu.getBoundingClientRect();
    listed = {
      rows: [...menu.querySelectorAll('.vlm-doc-menu-item')].map((row) => [row.firstChild.textContent, row.querySelector('.vlm-doc-menu-suffix')?.textContent]),
      underTheLine: box.top > line.top + line.height / 2 && box.top <= line.bottom + 4 && box.left >= line.left && box.left < line.right,
    };
  }).observe(editor, { childList: true, subtree: true });
  await settle();
  const line = firstLine.getBoundingClientRect();
  if (line.left > 300 || line.right < 300 || line.top > 57 || line.bottom < 57) throw new Error('the first line is not under the click: ' + JSON.stringify(line));
  const mark = document.createElement('div');
  Object.assign(mark.style, { position: 'fixed', left: '0', top: '0', width: '10px', height: '10px', background: '#ff00ff', zIndex: '100001' });
  document.body.append(mark);
  // The keys wait for the click to have put the caret in the line.
  await until(() => editor.dataset.mode === 'text-editor', 'text mode after the click');
  mark.style.background = '#00ffff';
  const content = () => page.deps.store.getState().lines.find((entry) => entry.id === '${PROLOGUE_FIRST_LINE}')?.actions?.dialogue?.content ?? [];
  await until(() => content().some((item) => item.reference), 'the reference');
  await page.flushPending();
  const chip = firstLine.querySelector('.mention-chip');
  return { listed, content: content(), chip: [chip?.textContent, chip?.dataset.vlmReferenceResourceId] };`;

/**
 * Runs the window's `script(projectDir)` on an empty project folder while `keys` are sent by XTest once the page
 * shows its ready mark; `check(result, projectDir)` runs before the folder is removed.
 */
async function withKeysInWindow(script, keys, check) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-scene-keys-'));
  const projectDir = path.join(dir, 'story');
  fs.mkdirSync(projectDir);
  try {
    const window = runWindow([{ eval: script(projectDir) }], { prepare: grantingFolder(dir), timeoutMs: 120000 });
    const sent = await sendKeys(...keys);
    const [result] = await window;
    assert.ok(result.ok, result.error);
    assert.equal(sent.status, 0, sent.stderr);
    check(result.value, projectDir);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('"/" typed in a line of the scene editor lists "hp number"; Enter stores the reference', async () => {
  await withKeysInWindow(REFERENCE_BY_KEYS, ['300', '57', '@00ffff', 'slash', 'Return'], (typed, projectDir) => {
    assert.deepEqual(typed, {
      listed: { rows: [['hp', 'number']], underTheLine: true },
      content: [{ reference: { resourceId: 'hpVar' } }, { text: ' ' }],
      chip: ['hp', 'hpVar'],
    });
    const stored = execFileSync('python3', ['-c', `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print('\\n'.join(bytes(p).decode() if isinstance(p, (bytes, memoryview)) else p for (p,) in db.execute("SELECT payload FROM local_drafts WHERE type LIKE 'line.%'")))`,
    path.join(projectDir, 'project.db')], { encoding: 'utf8' });
    assert.ok(stored.includes('{"reference":{"resourceId":"hpVar"}}'), stored);
  });
});

// The scene editor page with its full preview open and playing: a real click on the dimmed overlay, then Escape.
const PREVIEW_ESCAPE = (projectDir) => `${PAGE_HELPERS}
  await ready();
  const { appService } = window.__velmora;
  const created = await appService.createNewProject({ name: 'Escape', description: '', projectPath: ${JSON.stringify(projectDir)}, template: 'default' });
  appService.navigate('/project', { p: created.id });
  await until(() => deepFind('vlm-project'), 'the project page');
  const page = await openRoute('/project/scene-editor', { p: created.id, s: '${PROLOGUE}' }, 'vlm-scene-editor-lexical');
  await until(() => page.deps?.store.getState().lines.length, 'the lines');
  press(page.shadowRoot.querySelector('#previewButton'));
  const preview = await until(() => page.shadowRoot.querySelector('vlm-vn-preview'), 'the preview');
  await until(() => !preview.shadowRoot.textContent.includes('Loading preview...') && preview.shadowRoot.querySelector('#previewHost canvas'), 'the preview canvas');
  await settle();
  const overlay = page.shadowRoot.querySelector('#previewOverlay');
  const hit = page.shadowRoot.elementFromPoint(300, 57);
  if (!overlay.contains(hit)) throw new Error('the overlay is not under the click: ' + hit?.outerHTML.slice(0, 80));
  const mark = document.createElement('div');
  Object.assign(mark.style, { position: 'fixed', left: '0', top: '0', width: '10px', height: '10px', background: '#ff00ff', zIndex: '100001' });
  document.body.append(mark);
  await until(() => !page.shadowRoot.querySelector('vlm-vn-preview'), 'the preview closed by Escape');
  const liveCanvas = await until(() => page.shadowRoot.querySelector('vlm-scene-editor-preview-canvas').shadowRoot.querySelector('#canvasHost canvas'), 'the live canvas');
  return { closed: true, live: liveCanvas.getBoundingClientRect().width > 0, mode: deepFind('vlm-lexical-scene-document-editor').dataset.mode };`;

test('Escape pressed in the scene editor\'s full preview closes it and gives the canvas back', async () => {
  await withKeysInWindow(PREVIEW_ESCAPE, ['300', '57', 'Escape'], (result) => {
    assert.deepEqual(result, { closed: true, live: true, mode: 'block' });
  });
});
