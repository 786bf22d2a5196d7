// The window's message channel for commands: the page's own function carries JSON commands and their failures
// exactly as the `ipc:` scheme did; a message without the page's secret is refused; raw bytes still travel by
// the scheme.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { runWindow } from './windowDriver.mjs';

const ready = "while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20)); return true;";

// Every call is made twice: through the page's function and through the `ipc:` scheme as before.
const bothRoads = `
  const viaScheme = async (command, args) => {
    const response = await fetch('ipc://localhost/' + encodeURIComponent(command), { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args) });
    return response.json();
  };
  const viaMessage = async (command, args) => JSON.parse(await window.__velmoraIpc(command, JSON.stringify(args)));
  const calls = [
    ['plugin:app|name', {}],
    ['nope', {}],
    ['plugin:process|exit', {}],
    ['plugin:sql|load', { db: 'sqlite:bridge.db' }],
    ['plugin:sql|select', { db: 'sqlite:bridge.db', query: "SELECT 'é' || char(0) AS text, x'00ff' AS bytes, 1.5 AS real", values: [] }],
    ['plugin:sql|select', { db: 'sqlite:bridge.db', query: 'SELECT 1', values: 'no list' }],
  ];
  const answers = [];
  for (const [command, args] of calls) answers.push([await viaMessage(command, args), await viaScheme(command, args)]);
  return answers;`;

const forged = `
  const post = (text) => window.webkit.messageHandlers.velmoraIpc.postMessage(text);
  return [await post('plugin:app|name\\n{}'), await post('0000\\nplugin:app|name\\n{}'), await post(42)];`;

// A path outside every granted folder: the write reaches the command, which refuses it.
const bytes = `
  try {
    await window.__velmora.invoke('plugin:fs|write_file', new Uint8Array([0, 1, 255]), { headers: { path: encodeURIComponent('/vlm-outside/x.bin') } });
    return 'written';
  } catch (error) {
    return error;
  }`;

test('commands through the message channel answer as through the scheme; forged messages are refused', async () => {
  const [, answers, refused, stored, frozen] = await runWindow([
    { eval: ready }, { eval: bothRoads }, { eval: forged }, { eval: bytes },
    { eval: "window.__velmoraIpc = null; return typeof window.__velmoraIpc;" },
  ]);
  assert.ok(answers.ok, answers.error);
  for (const [message, scheme] of answers.value) assert.deepEqual(message, scheme);
  assert.deepEqual(answers.value.map(([message]) => message.ok), [true, false, false, true, true, false]);
  assert.deepEqual(answers.value[4][0].value, [{ text: 'é\u0000', bytes: [0, 255], real: 1.5 }]);
  assert.deepEqual(refused.value.map((text) => JSON.parse(text)), Array(3).fill({ ok: false, error: 'Forbidden' }));
  assert.match(stored.value, /vlm-outside/);
  assert.equal(frozen.value, 'function', 'the page cannot replace the function');
});
