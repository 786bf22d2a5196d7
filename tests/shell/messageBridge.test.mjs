// The window's channel for commands: the page's own function (defined by the web extension, carried over the
// application's socket) answers JSON commands and their failures exactly as the `ipc:` scheme does; a message to
// WebKit's handler without the page's secret is refused; raw bytes still travel by the scheme.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { spawn } from 'node:child_process';
import http from 'node:http';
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

// Several MB of answer: the same text must arrive whole through the page's function as through the scheme.
const large = `
  const db = 'sqlite:bridge-large.db';
  const query = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) SELECT i, printf('%.*c', 3000, char(65 + i % 26)) || char(233 + i % 5) || i AS text FROM n";
  const args = JSON.stringify({ db, query, values: [] });
  await window.__velmoraIpc('plugin:sql|load', JSON.stringify({ db }));
  const viaMessage = await window.__velmoraIpc('plugin:sql|select', args);
  const response = await fetch('ipc://localhost/' + encodeURIComponent('plugin:sql|select'), { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: args });
  const viaScheme = await response.text();
  const rows = JSON.parse(viaMessage).value;
  const expected = (i) => String.fromCharCode(65 + i % 26).repeat(3000) + String.fromCharCode(233 + i % 5) + i;
  return { length: viaMessage.length, same: viaMessage === viaScheme, rows: rows.length, exact: rows.every((row, index) => row.i === index + 1 && row.text === expected(row.i)) };`;

// Calls in flight at once, slow and quick mixed so their answers come back out of order: each caller gets its own.
const inFlight = `
  const db = 'sqlite:bridge-flight.db';
  await window.__velmoraIpc('plugin:sql|load', JSON.stringify({ db }));
  const slow = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) SELECT ? AS n, count(*) AS c FROM n";
  const calls = Array.from({ length: 300 }, (_, n) => n % 50 === 0
    ? window.__velmoraIpc('plugin:sql|select', JSON.stringify({ db, query: slow, values: [n] }))
    : n % 3 === 0 ? window.__velmoraIpc('plugin:app|version', '{}')
    : window.__velmoraIpc('plugin:sql|select', JSON.stringify({ db, query: 'SELECT ? AS n', values: [n] })));
  const answers = (await Promise.all(calls)).map((text) => JSON.parse(text));
  return answers.every((answer, n) => answer.ok && (n % 50 !== 0 && n % 3 === 0 ? typeof answer.value === 'string' : answer.value[0].n === n));`;

const own = "return [String(window.__velmoraIpc).includes('[native code]'), typeof window.__velmoraIpc];";
const framed = `
  const frame = document.createElement('iframe');
  frame.src = 'index.html';
  await new Promise((resolve) => { frame.onload = resolve; document.body.append(frame); });
  return typeof frame.contentWindow.__velmoraIpc;`;

test('the page function carries large answers whole and many calls at once; only the app page has it', async () => {
  const [, native, big, flight, inFrame, blank, data, back] = await runWindow([
    { eval: ready }, { eval: own }, { eval: large }, { eval: inFlight }, { eval: framed },
    { load: 'about:blank' }, { eval: 'return typeof window.__velmoraIpc;' },
    { load: 'data:text/html,<p>elsewhere</p>' }, { eval: 'return typeof window.__velmoraIpc;' },
    { load: 'velmora://localhost/index.html' }, { eval: ready.replace('return true;', own) },
  ], { timeoutMs: 120000 });
  assert.deepEqual(native.value, [true, 'function'], 'the web extension defines the function');
  assert.ok(big.ok, big.error);
  assert.ok(big.value.length > 6_000_000, `only ${big.value.length} characters`);
  assert.deepEqual([big.value.same, big.value.rows, big.value.exact], [true, 2000, true]);
  assert.deepEqual([flight.ok, flight.value], [true, true], flight.error);
  assert.equal(inFrame.value, 'undefined', 'an inner frame gets no function');
  assert.equal(blank.value, 'undefined');
  assert.equal(data.value, 'undefined');
  assert.deepEqual(back.value, [true, 'function'], 'the app page has it again after navigating back');
});

// The listening sockets named velmora-… held by the window this process started.
function windowSocketNames() {
  const children = fs.readdirSync('/proc').filter((pid) => /^\d+$/.test(pid)).filter((pid) => {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === process.pid;
    } catch {
      return false;
    }
  });
  const inodes = new Set(children.flatMap((pid) => fs.readdirSync(`/proc/${pid}/fd`).map((fd) => {
    try {
      return /^socket:\[(\d+)\]$/.exec(fs.readlinkSync(`/proc/${pid}/fd/${fd}`))?.[1];
    } catch {
      return undefined;
    }
  })));
  return fs.readFileSync('/proc/net/unix', 'utf8').split('\n').slice(1).map((line) => line.trim().split(/\s+/))
    .filter((fields) => fields[7]?.startsWith('@velmora-') && inodes.has(fields[6])).map((fields) => fields[7].slice(1));
}

function frame(id, head, body = '', length) {
  const bytes = Buffer.concat([Buffer.alloc(12), Buffer.from(head), Buffer.from(body)]);
  bytes.writeUInt32LE(length ?? bytes.length - 4, 0);
  bytes.writeUInt32LE(id, 4);
  bytes.writeUInt32LE(Buffer.byteLength(head), 8);
  return bytes;
}

// For each of `payloads`, from another process: connects, sends it and then a command, and tells whether
// anything came back before the socket closed. (Python names an abstract socket by its exact length, as the window
// does; node pads the name.)
const PROBE = `
import socket, sys
for payload in sys.argv[2:]:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect('\\0' + sys.argv[1])
        s.sendall(bytes.fromhex(payload))
        print('answered' if s.recv(65536) else 'closed')
    except OSError as error:
        print(type(error).__name__)
    s.close()`;

function probe(name, payloads) {
  const command = frame(1, 'plugin:app|version', '{}');
  const hex = payloads.map((bytes) => Buffer.concat([bytes, command]).toString('hex'));
  return new Promise((resolve) => {
    let out = '';
    const child = spawn('python3', ['-c', PROBE, name, ...hex]);
    child.stdout.on('data', (chunk) => { out += chunk; });
    child.on('close', () => resolve(out.trim().split('\n')));
  });
}

const strangers = [
  ['a command without the greeting', Buffer.alloc(0)],
  ['a greeting with a wrong secret', frame(0, '0'.repeat(64))],
  ['a greeting that claims a megabyte', frame(0, 'x', '', 1 << 20)],
];

// The page holds the window open with a request to this test's loopback server, answered once the probes are done.
test('a connection to the command socket without the secret is closed unanswered', async () => {
  let probed;
  const done = new Promise((resolve) => { probed = resolve; });
  const server = http.createServer(async (request, response) => {
    await done;
    response.writeHead(200, { 'Access-Control-Allow-Origin': '*' }).end('done');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const hold = `await fetch('http://127.0.0.1:${server.address().port}/'); return typeof window.__velmoraIpc;`;
  let outcomes;
  try {
    const [, still] = await runWindow([{ eval: ready }, { eval: hold }], {
      onLine: () => {
        if (outcomes) return;
        const names = [...new Set(windowSocketNames())];
        outcomes = Promise.all(names.map((name) => probe(name, strangers.map(([, bytes]) => bytes)))).finally(probed);
      },
    });
    assert.equal(still.value, 'function', 'the page keeps its own connection');
  } finally {
    server.close();
  }
  const [results, ...others] = await outcomes;
  assert.equal(others.length, 0, 'the window listens on one socket');
  assert.deepEqual(Object.fromEntries(strangers.map(([label], index) => [label, results[index]])),
    Object.fromEntries(strangers.map(([label]) => [label, 'closed'])));
});
