// The window's close request in the real window: a page listener may keep the window open; without one, or when
// the listener lets the close happen, the window is destroyed and the program ends.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { runWindow } from './windowDriver.mjs';

// The editor's own question before closing is taken away first, so only the bare close request is left.
const bare = `
  while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
  await window.__velmora.removeCloseGuard();
  return 'bare';`;

// The page side of the flow: a close-request listener that keeps the window open while __keepOpen is set.
const listen = `
  ${bare.replace("return 'bare';", '')}
  window.__closeRequests = [];
  window.__keepOpen = true;
  await window.__velmora.onCloseRequested((event) => {
    window.__closeRequests.push({ label: event.label });
    if (window.__keepOpen) event.preventDefault();
  });
  return 'listening';`;

const requestsSeen = `
  while (window.__closeRequests.length === 0) await new Promise((r) => setTimeout(r, 20));
  return window.__closeRequests;`;

// Long enough for the window to end first; should it stay, the step after it reports so.
const grace = { wait: 30000 };

test('without a page listener a close request destroys the window', async () => {
  const lines = await runWindow([{ eval: bare }, { close: true }, grace, { eval: "return 'still open';" }]);
  assert.deepEqual(lines.map((line) => line.step), ['eval', 'close']);
});

test('a page listener keeps the window open, then lets a later close destroy it', async () => {
  const lines = await runWindow([
    { eval: listen },
    { close: true },
    { eval: requestsSeen },
    { eval: "return 'still open';" },
    { eval: 'window.__keepOpen = false; return true;' },
    { close: true },
    grace,
    { eval: "return 'after';" },
  ]);
  const values = lines.filter((line) => line.step === 'eval').map((line) => line.value);
  assert.equal(values[0], 'listening');
  assert.deepEqual(values.slice(1), [[{ label: 'main' }], 'still open', true]);
  assert.equal(lines.at(-1).step, 'close');
});

test('the page closes the window through the window commands', async () => {
  const lines = await runWindow([
    { eval: listen },
    { eval: "window.__keepOpen = false; setTimeout(() => window.__velmora.invoke('plugin:window|close', {})); return true;" },
    grace,
    { eval: "return 'still open';" },
  ]);
  // The close may beat the second step's own answer out of the window, so only the first answer is certain.
  assert.equal(lines[0].value, 'listening');
  assert.ok(!lines.some((line) => line.value === 'still open'), 'the window closed');
});

test('listeners of a page that was left do not hold the window open', async () => {
  const lines = await runWindow([
    { eval: listen },
    { load: 'velmora://localhost/index.html' },
    { eval: bare },
    { close: true },
    grace,
    { eval: "return 'still open';" },
  ]);
  assert.deepEqual(lines.map((line) => line.step), ['eval', 'eval', 'close']);
});
