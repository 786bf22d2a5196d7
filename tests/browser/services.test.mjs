// The editor's shared services in headless Chromium, loaded as the repository's own modules: the router's
// address round trips, the action stream, the dialogue write queue and the updater under a fake clock, the
// sound player against a WAV from a loopback server, and the account client against a loopback JSON-RPC stub.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from './browser.mjs';
import { REPO_ROOT, startRepoServer } from './repoServer.mjs';
import { wavFile } from './soundsFixtures.mjs';
import { ACCOUNT_ORIGIN as ACCOUNT_LOOPBACK } from './accountStub.mjs';

const SERVED = ['/web/', '/node_modules/rxjs/', '/node_modules/tslib/', '/node_modules/immer/', '/node_modules/snabbdom/', '/config/app.json'];
const PAGE = `<!doctype html><meta charset="utf-8">
<script type="importmap">{"imports": {
  "rxjs": "/node_modules/rxjs/dist/esm/index.js", "tslib": "/node_modules/tslib/tslib.es6.mjs",
  "immer": "/node_modules/immer/dist/immer.production.mjs", "snabbdom": "/node_modules/snabbdom/build/index.js"}}</script>
<title>services</title>`;

/** A 2 s mono 16-bit sine tone at 8 kHz. */
function toneWav(seconds = 2, rate = 8000) {
  return wavFile({ rate, count: seconds * rate, sampleAt: (i) => Math.round(8000 * Math.sin((2 * Math.PI * 440 * i) / rate)) });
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
    return await readFile(join(REPO_ROOT, path));
  } catch (error) {
    // The library's modules import each other without the ".js" ending.
    if (path.startsWith('/node_modules/rxjs/')) return readFile(join(REPO_ROOT, `${path}.js`));
    throw error;
  }
}

function startServer() {
  const wav = toneWav();
  const answers = { '/': ['text/html', PAGE], '/audio/tone.wav': ['audio/wav', wav] };
  const route = (request, response, path) => {
    if (request.method === 'POST' && path.endsWith('/rpc')) {
      let body = '';
      request.on('data', (chunk) => { body += chunk; });
      request.on('end', () => answerRpc(request, response, body));
      return true;
    }
    const answer = answers[path];
    return Boolean(answer && response.writeHead(200, { 'content-type': answer[0] }).end(answer[1]));
  };
  return startRepoServer({ served: SERVED, route, read: readServed, fallbackType: 'text/javascript' });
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
  // The fake clock stands still between steps: only runFor moves it. It runs on its own while the page
  // loads, so the pause lies far enough ahead for a slow load.
  if (clock) await page.clock.install({ time: start });
  await page.goto(`${served.origin}/`);
  if (clock) await page.clock.pauseAt(start + 600000);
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

  test('debug traces: one global per channel or one for all, numbered across channels', async () => {
    const page = await openPage({ clock: true });
    const logs = [];
    page.on('console', (message) => { if (message.text().startsWith('[vlm.debug.')) logs.push(message); });
    await page.evaluate(async () => {
      const { createDialogueQueueService } = await import('/web/app/dialogueQueue.js');
      const { debugLog } = await import('/web/app/debugLog.js');
      const queue = createDialogueQueueService();
      queue.setAndSchedule('quiet', { content: [{ text: 'not traced' }] });
      window.__VLM_DEBUG_LINES__ = true;
      window.__VLM_DEBUG_SCENE_MAP_V2__ = true;
      queue.setAndSchedule('k', { content: [{ text: 'x'.repeat(130) }] });
      debugLog('scene-map.v2', 'drawn', { nodes: 3 });
      debugLog('other', 'hidden');
      window.__VLM_DEBUG_ALL__ = true;
      debugLog('other', 'shown');
    });
    const traced = await Promise.all(logs.map(async (message) => {
      const { seq, event, ts, ...fields } = await message.args()[1].jsonValue();
      assert.equal(typeof ts, 'number');
      return [message.args()[0].toString().replace(/^JSHandle@/, ''), seq, event, fields];
    }));
    assert.deepEqual(traced, [
      ['[vlm.debug.lines]', 1, 'queue.set-and-schedule', { key: 'k', pendingSize: 2, content: `${'x'.repeat(120)}...` }],
      ['[vlm.debug.scene-map.v2]', 2, 'drawn', { nodes: 3 }],
      ['[vlm.debug.other]', 3, 'shown', {}],
    ]);
    await page.close();
  });
});

describe('updater', { timeout: 300000 }, () => {
  const HOUR = 3600000;
  const UPDATE = { rid: 7, currentVersion: '1.3.7', version: '2.0.0', date: '2026-03-01', body: '<b>n</b>' };

  /**
   * The updater over stubs of the plugins' calls, with the real user-settings store and dialogue queue
   * flushed before the restart. `check` is the check's reply, or {fail: value} to reject. The dialogs are
   * the interface kit's own element, or with `answer` a stub that answers every prompt so.
   */
  async function setUp(page, { check = UPDATE, lastCheckTime, contentLength = 400, answer, flushFailure } = {}) {
    await page.evaluate(async ({ check, lastCheckTime, contentLength, answer, flushFailure }) => {
      const kit = await import('/web/ui/index.js');
      const { createUpdaterService } = await import('/web/app/updaterService.js');
      const { createDialogueQueueService } = await import('/web/app/dialogueQueue.js');
      const { createUserConfigStore } = await import('/web/app/userConfig.js');
      const log = [];
      const progress = [];
      const prompts = [];
      const alerts = [];
      const kv = new Map(lastCheckTime === undefined ? [] : [['lastCheckTime', lastCheckTime]]);
      const channels = new Map();
      const emit = (event, payload) => channels.get(event)?.({ event, payload });
      const userConfig = createUserConfigStore({
        db: { get: async () => null, set: async () => { log.push('settings written'); } },
        sessionVault: { get: async () => undefined },
      });
      const queue = createDialogueQueueService();
      queue.onWrite(async (key) => { log.push(`line ${key} written`); });
      const commands = {
        'plugin:updater|check': async () => {
          log.push('check');
          if (check?.fail !== undefined) throw check.fail;
          return check;
        },
        'plugin:updater|download_and_install': async ({ rid, onEvent }) => {
          const event = `velmora://channel/${onEvent}`;
          emit(event, { event: 'Started', data: { contentLength } });
          for (let i = 0; i < 4; i += 1) {
            emit(event, { event: 'Progress', data: { chunkLength: 100 } });
            progress.push(updater.getDownloadProgress());
          }
          emit(event, { event: 'Finished' });
          log.push(`installed ${rid}`);
        },
        'plugin:process|restart': async () => { log.push('restart'); restarted(); },
      };
      let globalUI = {
        showConfirm: async (options) => { prompts.push(options); return answer; },
        showAlert: async (options) => { alerts.push(options); },
      };
      if (answer === undefined) {
        kit.defineComponentLibrary();
        const ui = kit.createGlobalUIManager(document.body.appendChild(document.createElement('lmcr-global-ui')));
        globalUI = {
          showConfirm: (options) => { prompts.push(options); return ui.showConfirm(options); },
          showAlert: (options) => { alerts.push(options); return ui.showAlert(options); },
        };
      }
      let restarted;
      const restart = new Promise((resolve) => { restarted = resolve; });
      const updater = createUpdaterService({
        keyValueStore: { get: async (key) => kv.get(key) ?? null, set: async (key, value) => { kv.set(key, value); } },
        globalUI,
        beforeRestart: async () => {
          await userConfig.flushUserConfig();
          await queue.flush();
          if (flushFailure) throw new Error(flushFailure);
        },
        invoke: (command, args) => commands[command](args),
        listen: async (event, handler) => {
          channels.set(event, handler);
          return async () => channels.delete(event);
        },
      });
      window.t = { updater, userConfig, queue, log, progress, prompts, alerts, kv, restart };
    }, { check, lastCheckTime, contentLength, answer, flushFailure });
  }

  const state = (page) => page.evaluate(() => {
    const { updater, log, progress, prompts, alerts, kv } = window.t;
    return {
      log, progress, prompts, alerts, lastCheckTime: kv.get('lastCheckTime'),
      available: updater.isUpdateAvailable(), info: updater.getUpdateInfo(),
    };
  });

  test('unanswered for 35 minutes: one check and one prompt; "Update Now" installs, flushes and restarts once', async () => {
    const page = await openPage({ clock: true });
    await setUp(page);
    const checkedAt = await page.evaluate(() => {
      window.t.updater.startAutomaticChecks();
      window.t.updater.startAutomaticChecks();
      return Date.now();
    });
    await page.clock.runFor(35 * 60000);
    const waiting = await state(page);
    assert.deepEqual(waiting.log, ['check']);
    assert.deepEqual(waiting.prompts, [{
      message: 'Update 2.0.0 is available!\n\nRelease notes:\n<b>n</b>',
      title: 'Update Available',
      confirmText: 'Update Now',
      cancelText: 'Later',
    }]);
    assert.equal(waiting.lastCheckTime, checkedAt);
    assert.equal(waiting.available, true);

    const dialog = await page.evaluate(() => {
      const root = document.querySelector('lmcr-global-ui').shadowRoot;
      return { messages: [...root.querySelectorAll('.message')].map((node) => node.textContent), bold: root.querySelectorAll('b').length };
    });
    assert.deepEqual(dialog, { messages: ['Update 2.0.0 is available!\n\nRelease notes:\n<b>n</b>'], bold: 0 });

    // A setting changed 150 ms before and a line typed 2 s before the restart are written first; a check
    // asked for meanwhile joins the open one instead of prompting again.
    await page.evaluate(() => {
      const { updater, userConfig, queue } = window.t;
      userConfig.setUserConfig('appearance.theme', 'light');
      queue.setAndSchedule('line-1', { content: [{ text: 'unsaved' }] });
      updater.checkForUpdates();
    });
    await page.locator('lmcr-global-ui lmcr-button[data-testid="confirm"] button').click();
    await page.evaluate(() => window.t.restart);
    const done = await state(page);
    assert.deepEqual(done.log, ['check', 'installed 7', 'settings written', 'line line-1 written', 'restart']);
    assert.deepEqual(done.progress, [25, 50, 75, 100]);
    assert.deepEqual(done.alerts, []);
    assert.deepEqual(done.info, { version: '2.0.0', date: '2026-03-01', body: '<b>n</b>' });
    await page.close();
  });

  test('automatic checks reach the network only once the last check is more than six hours old', async () => {
    const page = await openPage({ clock: true });
    const now = await page.evaluate(() => Date.now());
    await setUp(page, { check: null, lastCheckTime: now - 5 * HOUR, answer: false });
    await page.evaluate(() => window.t.updater.startAutomaticChecks());
    await page.clock.runFor(HOUR);
    assert.deepEqual((await state(page)).log, []);
    await page.clock.runFor(10 * 60000);
    const checked = await state(page);
    assert.deepEqual([checked.log, checked.alerts], [['check'], []]);
    assert.equal(checked.lastCheckTime, now + HOUR + 10 * 60000);
    await page.close();
  });

  const CASES = [
    { name: '"Later" keeps the update known', args: {}, silent: true, result: 'info', alerts: [], available: true },
    { name: 'no update, asked', args: { check: null }, silent: false, result: null, available: false,
      alerts: [{ message: 'You are already on the latest version', title: 'Up to Date' }] },
    { name: 'no update, silent', args: { check: null }, silent: true, result: null, alerts: [], available: false },
    { name: 'a failed check, asked', args: { check: { fail: 'manifest unreachable' } }, silent: false, result: null, available: false,
      alerts: [{ message: 'Failed to check for updates: manifest unreachable', title: 'Error' }] },
    { name: 'a failed check without a reason', args: { check: { fail: {} } }, silent: false, result: null, available: false,
      alerts: [{ message: 'Failed to check for updates: Could not retrieve update information.', title: 'Error' }] },
    { name: 'a failed check, silent', args: { check: { fail: 'manifest unreachable' } }, silent: true, result: null, alerts: [], available: false },
  ];
  for (const { name, args, silent, result, alerts, available } of CASES) {
    test(`checkForUpdates: ${name}`, async () => {
      const page = await openPage();
      await setUp(page, { answer: false, ...args });
      const resolved = await page.evaluate((silent) => window.t.updater.checkForUpdates(silent), silent);
      const after = await state(page);
      assert.deepEqual(resolved, result === 'info' ? after.info : result);
      assert.deepEqual([after.alerts, after.available, after.log], [alerts, available, ['check']]);
      await page.close();
    });
  }

  test('"Check for Updates" pressed while a silent check runs shares it and shows its answer', async () => {
    const page = await openPage();
    await setUp(page, { answer: false, check: null });
    await page.evaluate(() => Promise.all([window.t.updater.checkForUpdates(true), window.t.updater.checkForUpdates(false)]));
    const after = await state(page);
    assert.deepEqual([after.log, after.alerts], [['check'], [{ message: 'You are already on the latest version', title: 'Up to Date' }]]);
    await page.close();
  });

  test('no restart when the writes before it fail', async () => {
    const page = await openPage();
    await setUp(page, { answer: true, flushFailure: 'disk full' });
    await page.evaluate(() => window.t.updater.checkForUpdates(true));
    const after = await state(page);
    assert.deepEqual(after.log, ['check', 'installed 7', 'settings written']);
    assert.deepEqual(after.alerts, [{ message: 'Failed to install update: disk full', title: 'Error' }]);
    await page.close();
  });

  test('a download without a length keeps the progress at 0', async () => {
    const page = await openPage();
    await setUp(page, { contentLength: null, answer: true });
    await page.evaluate(() => window.t.updater.checkForUpdates(true));
    const after = await state(page);
    assert.deepEqual([after.progress, after.log.at(-1)], [[0, 0, 0, 0], 'restart']);
    await page.close();
  });
});

describe('sound player', { timeout: 300000 }, () => {
  /** The player with every event it emits recorded as [name, data]. */
  async function setUp(page) {
    await page.evaluate(async () => {
      const { createAudioService } = await import('/web/app/audioService.js');
      const audio = createAudioService();
      const events = [];
      for (const name of ['loaded', 'error', 'play', 'pause', 'timeupdate', 'ended']) {
        audio.on(name, (data) => events.push([name, data instanceof Error ? data.message : data]));
      }
      // Resolves once `count` more events of that name have arrived, or after 5 s, so that a player that
      // stopped early fails the assertions instead of hanging the test.
      const next = (name, count = 1) => new Promise((resolve) => {
        setTimeout(resolve, 5000);
        let left = count;
        const handler = () => {
          left -= 1;
          if (left === 0) {
            audio.off(name, handler);
            resolve();
          }
        };
        audio.on(name, handler);
      });
      window.t = { audio, events, next, names: () => events.map(([name]) => name) };
    });
  }

  test('loads a sound, pauses and resumes where it paused, seeks past the end', async () => {
    const page = await openPage();
    await setUp(page);
    const outcome = await page.evaluate(async () => {
      const { audio, events, next, names } = window.t;
      const loaded = await audio.loadAudio('/audio/tone.wav');
      audio.stop();
      const afterLoad = names();
      audio.play();
      await next('timeupdate', 3);
      audio.pause();
      const paused = audio.getCurrentTime();
      const pauseEvents = names().slice(afterLoad.length).filter((name) => name !== 'timeupdate');
      audio.play();
      const resumedAt = audio.getCurrentTime();
      audio.pause();
      audio.seek(5);
      const sought = [audio.getCurrentTime(), events.at(-1)];
      audio.setVolume(3);
      return { loaded, afterLoad, paused, pauseEvents, resumedAt, sought, volume: audio.getVolume(), playing: audio.isPlaying() };
    });
    assert.ok(Math.abs(outcome.loaded.duration - 2) < 0.01, `duration ${outcome.loaded.duration}`);
    assert.deepEqual(outcome.afterLoad, ['loaded']);
    assert.deepEqual(outcome.pauseEvents, ['play', 'pause']);
    assert.ok(outcome.paused > 0 && outcome.paused < 2);
    assert.equal(outcome.resumedAt, outcome.paused);
    assert.deepEqual(outcome.sought, [outcome.loaded.duration, ['timeupdate', outcome.loaded.duration]]);
    assert.deepEqual([outcome.volume, outcome.playing], [1, false]);
    await page.close();
  });

  test('a seek while playing ends nothing; the end of the sound stops it and emits "ended" once', async () => {
    const page = await openPage();
    await setUp(page);
    const outcome = await page.evaluate(async () => {
      const { audio, next, names } = window.t;
      await audio.loadAudio('/audio/tone.wav');
      audio.play(0);
      await next('timeupdate');
      audio.seek(0.5);
      audio.seek(0.2);
      // The replaced sources have ended by the time a few more updates arrive.
      await next('timeupdate', 3);
      const afterSeek = { ended: names().includes('ended'), playing: audio.isPlaying() };
      if (afterSeek.ended || !afterSeek.playing) return { afterSeek };
      const from = names().length;
      audio.seek(1.7);
      await next('ended');
      await new Promise((resolve) => setTimeout(resolve, 300));
      const tail = names().slice(from).filter((name) => name !== 'timeupdate');
      const duration = audio.getDuration();
      const lastUpdate = window.t.events.filter(([name]) => name === 'timeupdate').at(-1)[1];
      return { afterSeek, tail, playing: audio.isPlaying(), position: audio.getCurrentTime(), nearEnd: duration - lastUpdate };
    });
    assert.deepEqual(outcome.afterSeek, { ended: false, playing: true });
    assert.deepEqual(outcome.tail, ['pause', 'ended']);
    assert.deepEqual([outcome.playing, outcome.position], [false, 0]);
    assert.ok(outcome.nearEnd <= 0.1, `last update ${outcome.nearEnd} s before the end`);
    await page.close();
  });

  test('a missing sound fails with its status; cleanup stops the progress updates', async () => {
    const page = await openPage();
    const pageErrors = [];
    page.on('pageerror', (error) => pageErrors.push(error.message));
    await setUp(page);
    const outcome = await page.evaluate(async () => {
      const { audio, next, names } = window.t;
      const failure = await audio.loadAudio('/audio/missing.wav').then(() => 'loaded', (error) => error.message);
      const errorEvent = window.t.events.at(-1);
      await audio.loadAudio('/audio/tone.wav');
      audio.play();
      await next('timeupdate');
      audio.cleanup();
      const count = names().length;
      await new Promise((resolve) => setTimeout(resolve, 300));
      return { failure, errorEvent, quietAfterCleanup: names().length === count, loaded: audio.isLoaded() };
    });
    assert.deepEqual(outcome, {
      failure: 'Failed to fetch audio: 404',
      errorEvent: ['error', 'Failed to fetch audio: 404'],
      quietAfterCleanup: true,
      loaded: false,
    });
    assert.deepEqual(pageErrors, []);
    await page.close();
  });
});

describe('account client', () => {
  /** Makes the calls [operation, argument] in order on one client of `baseUrl`; resolves to their outcomes. */
  async function withClient(page, baseUrl, calls) {
    return page.evaluate(async ({ baseUrl, calls }) => {
      const { createApiService } = await import('/web/app/apiService.js');
      const api = createApiService({ baseUrl });
      const outcomes = [api.getBaseUrl(), api.getRpcUrl()];
      for (const [operation, argument] of calls) {
        outcomes.push(await api[operation](argument).then(
          (value) => ({ value }),
          (error) => ({ error: { name: error.name, message: error.message, code: error.code, details: error.details, status: error.status, method: error.method } }),
        ));
      }
      return outcomes;
    }, { baseUrl, calls });
  }

  test('requests carry counted ids, trimmed bearer tokens and the operations\' params', async () => {
    const page = await openPage();
    rpcRequests.length = 0;
    const results = await withClient(page, `${served.origin}/`, [
      ['requestAuthOtp', { email: 'a@example.com' }],
      ['register', { email: 'a@example.com', registerCode: 'R1' }],
      ['getProfile', { authToken: '  tok  ' }],
      ['getProfile', { authToken: '   ' }],
      ['createProject', { authToken: 't', name: 'Novel', description: '  About it ' }],
      ['addMembers', { authToken: 't', projectId: 'P1', memberEmails: 'x@example.com', role: '  ' }],
      ['reissueRegisterToken', { email: 'a@example.com', registerCode: 'R1' }],
    ]);
    const [base, rpcUrl, otp, register, profile, anonymous, created, added, reissued] = results;
    assert.deepEqual([base, rpcUrl], [served.origin, `${served.origin}/rpc`]);
    assert.deepEqual([otp, register, profile, anonymous], [
      { value: { sent: true } }, { value: null }, { value: { email: 'a@example.com' } }, { value: { email: 'a@example.com' } },
    ]);
    assert.deepEqual(created.error, {
      name: 'ApiError', message: 'Project exists', code: 'PROJECT_EXISTS', details: { field: 'name' }, status: 200, method: 'project.createProject',
    });
    assert.deepEqual(added.error, {
      name: 'ApiError', message: 'RPC method failed.', code: 'FORBIDDEN', details: {}, status: 200, method: 'project.addMembers',
    });
    assert.deepEqual(reissued.error, {
      name: 'ApiError', message: 'RPC response is missing result.', code: 'RPC_NO_RESULT', details: {}, status: 200, method: 'user.reissueToken',
    });
    assert.deepEqual(rpcRequests.map(({ call, authorization }) => [call.id, call.method, call.params, authorization]), [
      [1, 'user.requestAuthOtp', { email: 'a@example.com' }, undefined],
      [2, 'user.register', { email: 'a@example.com', registerCode: 'R1' }, undefined],
      [3, 'user.getProfile', {}, 'Bearer tok'],
      [4, 'user.getProfile', {}, undefined],
      [5, 'project.createProject', { name: 'Novel', description: 'About it' }, 'Bearer t'],
      [6, 'project.addMembers', { projectId: 'P1', memberEmails: [] }, 'Bearer t'],
      [7, 'user.reissueToken', { email: 'a@example.com', registerCode: 'R1' }, undefined],
    ]);
    assert.ok(rpcRequests.every(({ call, contentType, path }) => call.jsonrpc === '2.0' && contentType === 'application/json' && path === '/rpc'));
    await page.close();
  });

  test('a body that is not JSON is an invalid-JSON error; a base given as the RPC address is kept', async () => {
    const page = await openPage();
    const [, rpcUrl, broken] = await withClient(page, ` ${served.origin}/broken/rpc/ `, [['requestAuthOtp', { email: 'a@example.com' }]]);
    assert.equal(rpcUrl, `${served.origin}/broken/rpc`);
    assert.equal(broken.error.code, 'RPC_INVALID_JSON');
    assert.equal(broken.error.message, 'Server returned an invalid JSON response.');
    assert.deepEqual([broken.error.status, broken.error.method], [502, 'user.requestAuthOtp']);
    assert.equal(typeof broken.error.details.cause, 'string');
    await page.close();
  });

  test('the base on a loopback page is the loopback default unless given; plain http only to a loopback host', async () => {
    const page = await openPage();
    const bases = await page.evaluate(async () => {
      const { createApiService } = await import('/web/app/apiService.js');
      const attempt = (baseUrl) => {
        try {
          return createApiService(baseUrl === undefined ? {} : { baseUrl }).getRpcUrl();
        } catch (error) {
          return error.message;
        }
      };
      return [undefined, 'http://localhost:4000/api/', 'http://[::1]:4000', 'http://api.example.com', 'ftp://127.0.0.1', '  '].map(attempt);
    });
    assert.deepEqual(bases, [
      `${ACCOUNT_LOOPBACK}/rpc`,
      'http://localhost:4000/api/rpc',
      'http://[::1]:4000/rpc',
      'API base URL must use https: http://api.example.com',
      'API base URL must use https: ftp://127.0.0.1',
      'API base URL is not configured.',
    ]);
    await page.close();
  });
});
