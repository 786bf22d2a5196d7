// Bridge benchmark in the real window under X: awaited commands, SQL inserts one call per row, the same rows
// stored as one batch call, and a 2,000-row select, all through the window's own bridge (the web extension's
// socket when build/webext/ is there, WebKit's message channel otherwise); beside them the same awaited command
// through the test host's stdio bridge (the floor of a call without a web view), and a message WebKit's
// handler refuses at once (the floor of a call through WebKit's own messages).
// Run: xvfb-run -a node bench/bridge/run.mjs (after ninja -C build)
import { startHost } from '../../tests/host/hostProcess.mjs';
import { runWindow } from '../../tests/shell/windowDriver.mjs';

const CALLS = 5000;
const ROWS = 2000;
const DRAFTS = 1000;

// The drafts table of project.db and its insert, so the rows are the size the editor stores.
// Measured once the start page has finished its own start, so its work does not share the figures.
const measure = `
  while (document.body.dataset.ready !== 'true') await new Promise((resolve) => setTimeout(resolve, 20));
  const { invoke } = window.__velmora;
  const CALLS = ${CALLS}, ROWS = ${ROWS}, DRAFTS = ${DRAFTS};
  const timed = async (work) => { const start = performance.now(); await work(); return performance.now() - start; };
  for (let i = 0; i < 200; i += 1) await invoke('plugin:app|version', {});
  const commandMs = await timed(async () => { for (let i = 0; i < CALLS; i += 1) await invoke('plugin:app|version', {}); });
  // The floor: a message without the page's secret, answered by the handler at once, before any parse or command.
  const handler = window.webkit.messageHandlers.velmoraIpc;
  const refusedMs = await timed(async () => { for (let i = 0; i < CALLS; i += 1) await handler.postMessage(''); });
  const db = 'sqlite:bench-bridge.db';
  await invoke('plugin:sql|load', { db });
  const exec = (query, values = []) => invoke('plugin:sql|execute', { db, query, values });
  await exec('DROP TABLE IF EXISTS items');
  await exec('DROP TABLE IF EXISTS drafts');
  await exec('CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, score REAL)');
  await exec('CREATE TABLE drafts (draft_clock INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, partition TEXT NOT NULL, type TEXT NOT NULL, schema_version INTEGER NOT NULL, payload BLOB NOT NULL, payload_compression TEXT DEFAULT NULL, client_ts INTEGER NOT NULL, created_at INTEGER NOT NULL)');
  const insertMs = await timed(async () => {
    await exec('BEGIN IMMEDIATE');
    for (let i = 0; i < ROWS; i += 1) await exec('INSERT INTO items (name, score) VALUES (?, ?)', ['item ' + i, i * 0.5]);
    await exec('COMMIT');
  });
  const selectMs = await timed(async () => {
    const rows = await invoke('plugin:sql|select', { db, query: 'SELECT id, name, score FROM items', values: [] });
    if (rows.length !== ROWS) throw new Error('read ' + rows.length + ' rows');
  });
  const INSERT = 'INSERT INTO drafts (id, partition, type, schema_version, payload, payload_compression, client_ts, created_at) VALUES (?, ?, ?, ?, CAST(? AS BLOB), ?, ?, ?)';
  const draftRows = (prefix) => Array.from({ length: DRAFTS }, (_, i) => [prefix + i, 'p', 'line.create', 1,
    JSON.stringify({ sectionId: 'section-1', lines: [{ lineId: prefix + i, data: { actions: { dialogue: { content: [{ text: 'Line ' + i }] } } } }] }), null, i, 1700000000000]);
  const perRowMs = await timed(async () => {
    await exec('BEGIN IMMEDIATE');
    for (const values of draftRows('row-')) await exec(INSERT, values);
    await exec('COMMIT');
  });
  const batchMs = await timed(() => invoke('plugin:sql|execute_batch', { db, query: INSERT, rows: draftRows('batch-') }));
  const [{ n }] = await invoke('plugin:sql|select', { db, query: 'SELECT COUNT(*) AS n FROM drafts', values: [] });
  if (n !== 2 * DRAFTS) throw new Error('stored ' + n + ' drafts');
  const transport = String(window.__velmoraIpc).includes('[native code]') ? 'web extension socket' : 'WebKit message channel';
  return { transport, commandMs, refusedMs, insertMs, selectMs, perRowMs, batchMs };`;

async function hostCommandMs() {
  const host = await startHost();
  try {
    for (let i = 0; i < 200; i += 1) await host.invoke('plugin:app|version', {});
    const start = performance.now();
    for (let i = 0; i < CALLS; i += 1) await host.invoke('plugin:app|version', {});
    return performance.now() - start;
  } finally {
    await host.close();
  }
}

const [result] = await runWindow([{ eval: measure }], { timeoutMs: 300000 });
if (!result.ok) throw new Error(result.error);
console.log(`window transport: ${result.value.transport}`);
const window = result.value;
const host = await hostCommandMs();
const row = (label, ms, reference, name) => console.log(`${label.padEnd(44)} ${ms.toFixed(3).padStart(10)} ms  ${reference.toFixed(3).padStart(10)} ms  ${(ms / reference).toFixed(2).padStart(7)}x  ${name}`);
console.log(`${'window bridge'.padEnd(44)} ${'measured'.padStart(13)}  ${'reference'.padStart(13)}  ${'ratio'.padStart(8)}`);
row(`one awaited command (mean of ${CALLS.toLocaleString('en')})`, window.commandMs / CALLS, host / CALLS, 'the same through the host stdio');
row('the same command', window.commandMs / CALLS, window.refusedMs / CALLS, 'a message refused at once (WebKit\'s hop)');
row('one SQL insert in a transaction (mean)', window.insertMs / ROWS, host / CALLS, 'one host stdio command');
row(`${DRAFTS.toLocaleString('en')} drafts in one batch call`, window.batchMs, window.perRowMs, 'one insert call per draft');
row(`select of ${ROWS.toLocaleString('en')} rows`, window.selectMs, window.commandMs / CALLS, 'one awaited command');
