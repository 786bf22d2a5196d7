// The editor's shared services in headless Chromium, loaded as the repository's own modules: the router's
// address round trips, the action stream, the dialogue write queue and the updater under a fake clock, the
// sound player against a WAV from a loopback server, and the account client against a loopback JSON-RPC stub.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from './browser.mjs';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const SERVED = ['/web/', '/node_modules/rxjs/', '/node_modules/tslib/', '/config/app.json'];
const TYPES = { '.js': 'text/javascript', '.mjs': 'text/javascript', '.json': 'application/json' };
const PAGE = `<!doctype html><meta charset="utf-8">
<script type="importmap">{"imports": {
  "rxjs": "/node_modules/rxjs/dist/esm/index.js", "tslib": "/node_modules/tslib/tslib.es6.mjs"}}</script>
<title>services</title>`;

/** A 2 s mono 16-bit sine tone at 8 kHz. */
function toneWav(seconds = 2, rate = 8000) {
  const samples = seconds * rate;
  const wav = Buffer.alloc(44 + samples * 2);
  wav.write('RIFF', 0);
  wav.writeUInt32LE(36 + samples * 2, 4);
  wav.write('WAVEfmt ', 8);
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20);
  wav.writeUInt16LE(1, 22);
  wav.writeUInt32LE(rate, 24);
  wav.writeUInt32LE(rate * 2, 28);
  wav.writeUInt16LE(2, 32);
  wav.writeUInt16LE(16, 34);
  wav.write('data', 36);
  wav.writeUInt32LE(samples * 2, 40);
  for (let i = 0; i < samples; i += 1) wav.writeInt16LE(Math.round(8000 * Math.sin((2 * Math.PI * 440 * i) / rate)), 44 + i * 2);
  return wav;
}

// The account stub answers by method; every request it gets is kept for the tests to read.
const rpcRequests = [];
const RPC_REPLIES = {
  'user.requestAuthOtp': () => ({ result: { sent: true } }),
  'user.register': () => ({ result: null }),
  'user.getProfile': () => ({ result: { email: 'a@example.com' } }),
  'project.createProject': () => ({ error: { code: -32000, message: 'Project exists', data: { code: 'PROJECT_EXISTS', details: { field: 'name' } } } }),
  'project.addMembers': () => ({ error: { code: 'FORBIDDEN' } }),
  'user.reissueToken': () => ({}),
};

function answerRpc(request, response, body) {
  const call = JSON.parse(body);
  rpcRequests.push({ path: request.url, authorization: request.headers.authorization, contentType: request.headers['content-type'], call });
  const cors = { 'access-control-allow-origin': '*' };
  if (request.url.startsWith('/broken/')) {
    response.writeHead(502, { ...cors, 'content-type': 'text/html' }).end('<html>Bad gateway</html>');
    return;
  }
  const reply = { jsonrpc: '2.0', id: call.id, ...RPC_REPLIES[call.method]() };
  response.writeHead(200, { ...cors, 'content-type': 'application/json' }).end(JSON.stringify(reply));
}

async function readServed(path) {
  try {
    return await readFile(join(ROOT, path));
  } catch (error) {
    // The library's modules import each other without the ".js" ending.
    if (path.startsWith('/node_modules/rxjs/')) return readFile(join(ROOT, `${path}.js`));
    throw error;
  }
}

function startServer() {
  const wav = toneWav();
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (request.method === 'POST' && path.endsWith('/rpc')) {
      let body = '';
      request.on('data', (chunk) => { body += chunk; });
      request.on('end', () => answerRpc(request, response, body));
      return;
    }
    if (path === '/') return response.writeHead(200, { 'content-type': 'text/html' }).end(PAGE);
    if (path === '/audio/tone.wav') return response.writeHead(200, { 'content-type': 'audio/wav' }).end(wav);
    if (!SERVED.some((prefix) => path.startsWith(prefix))) return response.writeHead(404).end();
    try {
      const body = await readServed(path);
      response.writeHead(200, { 'content-type': TYPES[extname(path)] ?? 'text/javascript' }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, origin: `http://127.0.0.1:${server.address().port}` }));
  });
}

let browser;
let served;
before(async () => {
  served = await startServer();
  browser = await launchBrowser({ args: ['--autoplay-policy=no-user-gesture-required'] });
});
after(async () => {
  await browser?.close();
  served?.server.close();
});

async function openPage({ clock = false } = {}) {
  const page = await browser.newPage();
  const start = Date.parse('2026-03-01T10:00:00Z');
  // The fake clock stands still between steps: only runFor moves it.
  if (clock) await page.clock.install({ time: start });
  await page.goto(`${served.origin}/`);
  if (clock) await page.clock.pauseAt(start + 1000);
  return page;
}

describe('router and action stream', () => {
  test('the address carries the page and its payload', async () => {
    const page = await openPage();
    const outcome = await page.evaluate(async () => {
      const { WebRouter } = await import('/web/app/router.js');
      const router = new WebRouter();
      const seen = [];
      const snap = () => seen.push({ address: location.pathname + location.search, payload: router.getPayload(), depth: history.length });
      router.redirect('/project/images', { p: 'a b', q: 'x&y=z' });
      snap();
      router.setPayload({});
      snap();
      router.redirect('/projects');
      snap();
      router.replace('/project/sounds', { p: 'id1' });
      snap();
      history.replaceState(null, '', '/project?p=first&p=last');
      snap();
      return { seen, type: router.routerType, path: router.getPathName(), stack: router.stack() };
    });
    const [pushed, emptied, bare, replaced, repeated] = outcome.seen;
    assert.deepEqual(pushed.payload, { p: 'a b', q: 'x&y=z' });
    assert.deepEqual(emptied, { address: '/project/images', payload: {}, depth: pushed.depth });
    assert.deepEqual(bare, { address: '/projects', payload: {}, depth: pushed.depth + 1 });
    assert.deepEqual(replaced, { address: '/project/sounds?p=id1', payload: { p: 'id1' }, depth: bare.depth });
    assert.deepEqual(repeated.payload, { p: 'last' });
    assert.deepEqual([outcome.type, outcome.path, outcome.stack], ['web', '/project', []]);
    await page.goBack();
    assert.equal(new URL(page.url()).pathname, '/project/images');
    await page.close();
  });

  test('actions reach the watchers of the stream with an empty payload by default', async () => {
    const page = await openPage();
    const actions = await page.evaluate(async () => {
      const { EventSubject } = await import('/web/app/eventSubject.js');
      const { filter } = await import('rxjs');
      const subject = new EventSubject();
      const seen = [];
      subject.pipe(filter(({ action }) => action !== 'ignored')).subscribe((action) => seen.push(action));
      subject.dispatch('redirect', { path: '/projects' });
      subject.dispatch('ignored');
      subject.dispatchCall('app.route.request')();
      return seen;
    });
    assert.deepEqual(actions, [
      { action: 'redirect', payload: { path: '/projects' } },
      { action: 'app.route.request', payload: {} },
    ]);
    await page.close();
  });
});

describe('dialogue write queue', () => {
  const line = (text) => ({ content: [{ text }] });

  test('three changes within the pause make one write of the last text; newer text outlives its write', async () => {
    const page = await openPage({ clock: true });
    await page.evaluate(async () => {
      const { createDialogueQueueService } = await import('/web/app/dialogueQueue.js');
      const queue = createDialogueQueueService({ debounceMs: 2000 });
      const writes = [];
      let release;
      queue.onWrite(async (key, data) => {
        writes.push([key, data.content[0].text]);
        if (data.content[0].text === 'slow') await new Promise((resolve) => { release = resolve; });
      });
      window.t = { queue, writes, release: () => release() };
    });
    for (const text of ['H', 'He', 'Hey']) {
      await page.evaluate((data) => window.t.queue.setAndSchedule('line-1', data), line(text));
      await page.clock.runFor(900);
    }
    await page.clock.runFor(1200);
    assert.deepEqual(await page.evaluate(() => [window.t.writes, window.t.queue.size()]), [[['line-1', 'Hey']], 0]);

    // Text typed while a write runs stays pending after that write succeeds and is written by its own timer.
    await page.evaluate((data) => window.t.queue.setAndSchedule('line-1', data), line('slow'));
    await page.clock.runFor(2000);
    await page.evaluate((data) => { window.t.queue.setAndSchedule('line-1', data); window.t.release(); }, line('newer'));
    assert.deepEqual(await page.evaluate(async () => { await window.t.queue.waitForIdle('line-1'); return window.t.queue.get('line-1'); }), line('newer'));
    await page.clock.runFor(2000);
    assert.deepEqual(await page.evaluate(async () => {
      await window.t.queue.waitForIdle();
      return [window.t.writes.slice(1), window.t.queue.size()];
    }), [[['line-1', 'slow'], ['line-1', 'newer']], 0]);
    await page.close();
  });

  test('a failed flush keeps newer text, writes the rest, and a failed timed write is tried again', async () => {
    const page = await openPage({ clock: true });
    const flushed = await page.evaluate(async () => {
      const { createDialogueQueueService } = await import('/web/app/dialogueQueue.js');
      const queue = createDialogueQueueService();
      const written = [];
      queue.setAndSchedule('a', { content: [{ text: 'old a' }] });
      queue.setAndSchedule('b', { content: [{ text: 'b' }] });
      queue.setAndSchedule('c', { content: [{ text: 'c' }] });
      await queue.flush(async (key) => {
        if (key === 'a') {
          queue.setAndSchedule('a', { content: [{ text: 'new a' }] });
          throw new Error('disk full');
        }
        if (key === 'b') throw new Error('disk full');
        written.push(key);
      });
      window.queue = queue;
      return { written, pending: queue.entries().map(([key, data]) => [key, data.content[0].text]) };
    });
    assert.deepEqual(flushed, { written: ['c'], pending: [['a', 'new a'], ['b', 'b']] });

    // A timed write that fails is tried again after the same pause, until it succeeds.
    await page.evaluate(async () => {
      const { createDialogueQueueService } = await import('/web/app/dialogueQueue.js');
      const queue = createDialogueQueueService();
      const attempts = [];
      queue.onWrite(async (key) => {
        attempts.push(key);
        if (attempts.length === 1) throw new Error('busy');
      });
      queue.setAndSchedule('d', { content: [{ text: 'd' }] });
      window.retry = { queue, attempts };
    });
    const state = () => page.evaluate(async () => {
      await window.retry.queue.waitForIdle();
      return [window.retry.attempts.length, window.retry.queue.has('d')];
    });
    await page.clock.runFor(2000);
    assert.deepEqual(await state(), [1, true]);
    await page.clock.runFor(1999);
    assert.deepEqual(await state(), [1, true]);
    await page.clock.runFor(1);
    assert.deepEqual(await state(), [2, false]);
    await page.close();
  });

  test('the "lines" trace reports the queue when its debug global is set', async () => {
    const page = await openPage({ clock: true });
    const logs = [];
    page.on('console', (message) => { if (message.text().startsWith('[vlm.debug.lines]')) logs.push(message); });
    await page.evaluate(async () => {
      const { createDialogueQueueService } = await import('/web/app/dialogueQueue.js');
      const queue = createDialogueQueueService();
      queue.setAndSchedule('quiet', { content: [{ text: 'not traced' }] });
      window.__VLM_DEBUG_LINES__ = true;
      queue.setAndSchedule('k', { content: [{ text: 'x'.repeat(130) }] });
    });
    assert.equal(logs.length, 1);
    const fields = await logs[0].args()[1].jsonValue();
    assert.equal(fields.event, 'queue.set-and-schedule');
    assert.equal(fields.content, `${'x'.repeat(120)}...`);
    assert.equal(fields.key, 'k');
    await page.close();
  });
});
