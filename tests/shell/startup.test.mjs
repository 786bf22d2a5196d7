// The started editor in the real window: the stored theme is in place when it is ready, and closing asks once,
// writes what is still held in memory after "Quit", and keeps the window after "Cancel".
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readAppDb, writeAppDb } from './startupAppDb.mjs';
import { runWindow } from './windowDriver.mjs';

// Waits for the start, then counts every question the global UI is asked.
const ready = `
  while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
  const ui = window.__velmora.globalUI;
  const confirm = ui.showConfirm;
  window.__questions = [];
  ui.showConfirm = (options) => {
    window.__questions.push(options.message);
    return confirm(options);
  };
  return true;`;

// Waits until the global UI shows a question with a message that contains `text`; answers it with `button`.
const answer = (text, button, before = '') => `
  const ui = document.querySelector('lmcr-global-ui').shadowRoot;
  const shown = () => ui.querySelector('.message')?.textContent ?? '';
  while (!shown().includes(${JSON.stringify(text)})) await new Promise((r) => setTimeout(r, 20));
  ${before}
  ui.querySelector('lmcr-button[data-testid="${button}"]').click();
  return window.__questions;`;

const grace = { wait: 20000 };
const QUIT_QUESTION = 'Are you sure you want to quit the application?';

test('a light theme stored before the start leaves no "dark" on the page; the shell and its elements are in place', async () => {
  const [, theme] = await runWindow([
    { eval: ready },
    {
      eval: `return {
        classes: [document.documentElement.className, document.body.className, window.__velmora.appService.getTheme()],
        body: [...document.body.children].map((element) => element.localName),
        sheets: [...document.styleSheets].map((sheet) => sheet.href).filter(Boolean),
        defined: ['vlm-app', 'lmcr-global-ui', 'vlm-lexical-scene-document-editor'].map((name) => customElements.get(name) !== undefined),
      };`,
    },
  ], { prepare: (dir) => writeAppDb(dir, { userConfig: { appearance: { theme: 'light' } } }) });
  assert.deepEqual(theme.value, {
    classes: ['', '', 'light'], body: ['vlm-app', 'lmcr-global-ui'], sheets: ['velmora://localhost/public/theme.css'], defined: [true, true, true],
  });
});

test('closing twice asks once; after "Quit" the settings, dialogue lines and page flushes are written and the program ends', async () => {
  // Changed right before the answer: the settings' own timer and the line's pause have not run yet.
  const changes = `
    const { appService, dialogueQueueService, db } = window.__velmora;
    dialogueQueueService.onWrite((key, data) => db.set('line:' + key, data));
    appService.addFlushHook(() => db.set('pageHook', 'written'));
    dialogueQueueService.setAndSchedule('l1', { content: [{ text: 'Hello there' }] });
    appService.setUserConfig('sceneEditor.showLineNumbers', true);`;
  let stored;
  const lines = await runWindow([
    { eval: ready },
    { close: true },
    { close: true },
    { eval: answer(QUIT_QUESTION, 'confirm', changes) },
    grace,
    { eval: "return 'still open';" },
  ], { inspect: (dir) => { stored = readAppDb(dir); } });
  assert.deepEqual(lines.map((line) => line.step), ['eval', 'close', 'close', 'eval']);
  assert.deepEqual(lines[3].value, [QUIT_QUESTION]);
  assert.equal(stored.userConfig.sceneEditor.showLineNumbers, true);
  assert.deepEqual(stored['line:l1'], { content: [{ text: 'Hello there' }] });
  assert.equal(stored.pageHook, 'written');
});

test('"Cancel" keeps the window; a flush that fails asks "Quit anyway?" and its "Cancel" keeps it too', async () => {
  const failingHook = "window.__velmora.appService.addFlushHook(async () => { throw new Error('disk full'); });";
  const lines = await runWindow([
    { eval: ready },
    { close: true },
    { eval: answer(QUIT_QUESTION, 'cancel') },
    { eval: "await new Promise((r) => setTimeout(r, 300)); return 'still open';" },
    { close: true },
    { eval: answer(QUIT_QUESTION, 'confirm', failingHook) },
    { eval: answer('Quit anyway?', 'cancel') },
    { eval: "await new Promise((r) => setTimeout(r, 300)); return 'still open';" },
  ]);
  const values = lines.filter((line) => line.step === 'eval').map((line) => line.value);
  assert.deepEqual(values.slice(1, 3), [[QUIT_QUESTION], 'still open']);
  assert.deepEqual(values[4].slice(0, 2), [QUIT_QUESTION, QUIT_QUESTION]);
  assert.match(values[4][2], /^Some changes could not be saved: disk full\n\nQuit anyway\?$/);
  assert.equal(values[5], 'still open');
});
