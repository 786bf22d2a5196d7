// The runtime's IndexedDB persistence in headless Chromium, against the browser's real IndexedDB: one
// record per project namespace that survives a page reload, and a story saved in one page load that loads
// in the next with its position, variables and viewed registry.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from './browser.mjs';
import { startRepoServer } from './repoServer.mjs';

const SERVED = ['/web/', '/node_modules/immer/'];
const PAGE = `<!doctype html><meta charset="utf-8">
<script type="importmap">{"imports": {"immer": "/node_modules/immer/dist/immer.production.mjs"}}</script>
<title>runtime persistence</title>`;

/** Serves the test page and the repository's web sources on a loopback port. */
function startServer() {
  return startRepoServer({
    served: SERVED,
    route: (request, response, path) => path === '/' && Boolean(response.writeHead(200, { 'content-type': 'text/html' }).end(PAGE)),
  });
}

let browser;
let served;
before(async () => {
  served = await startServer();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  served?.server.close();
});

const ADAPTER = '/web/runtime/persistence/indexedDbPersistence.js';

async function openPage() {
  const page = await browser.newPage();
  await page.goto(`${served.origin}/`);
  return page;
}

test('one record per namespace in "velmora-engine" / "projectPersistence", kept across a reload', async () => {
  const page = await openPage();
  const written = await page.evaluate(async (adapterUrl) => {
    const { createIndexedDbPersistence } = await import(adapterUrl);
    const alpha = createIndexedDbPersistence({ namespace: ' alpha ' });
    await Promise.all([
      alpha.saveSlots({ 1: { formatVersion: 1, slotId: 1 } }),
      alpha.saveGlobalRuntime({ musicVolume: 20 }),
      alpha.applyScopedDataUpdates([
        { scope: 'device', path: 'variables.coins', op: 'set', value: 3 },
        { scope: 'account', path: 'viewedRegistry', op: 'markViewed', value: { sections: [{ sectionId: 's1', lineId: 'l2' }], resources: [] } },
      ]),
    ]);
    await createIndexedDbPersistence({ namespace: 'beta' }).saveGlobalAccountVariables({ badge: 'gold' });
    const failed = await alpha.applyScopedDataUpdates([
      { scope: 'device', path: 'variables.coins', op: 'set', value: 9 },
      { scope: 'device', path: 'variables.', op: 'set', value: 1 },
    ]).catch((error) => error.message);
    const db = await new Promise((resolve) => { indexedDB.open('velmora-engine').onsuccess = (event) => resolve(event.target.result); });
    const store = db.transaction('projectPersistence').objectStore('projectPersistence');
    const shape = { version: db.version, stores: [...db.objectStoreNames], keyPath: store.keyPath };
    db.close();
    return { failed, shape };
  }, ADAPTER);
  assert.equal(written.failed, 'Malformed applyScopedDataUpdates path "variables." at updates[1].');
  assert.deepEqual(written.shape, { version: 1, stores: ['projectPersistence'], keyPath: 'namespace' });

  await page.reload();
  const loaded = await page.evaluate(async (adapterUrl) => {
    const { createIndexedDbPersistence } = await import(adapterUrl);
    const [alpha, beta] = await Promise.all(['alpha', 'beta'].map((namespace) => createIndexedDbPersistence({ namespace }).load()));
    return { alpha, beta };
  }, ADAPTER);
  assert.deepEqual(loaded.alpha, {
    saveSlots: { 1: { formatVersion: 1, slotId: 1 } },
    globalDeviceVariables: { coins: 3 },
    globalAccountVariables: {},
    globalRuntime: { musicVolume: 20 },
    accountViewedRegistry: { sections: [{ sectionId: 's1', lastLineId: 'l2' }], resources: [] },
  });
  assert.deepEqual(loaded.beta.globalAccountVariables, { badge: 'gold' });
  await page.close();
});

test('a foreign record reads as empty fields; clear removes the namespace; bad namespaces are refused', async () => {
  const page = await openPage();
  const outcome = await page.evaluate(async (adapterUrl) => {
    const { createIndexedDbPersistence } = await import(adapterUrl);
    const gamma = createIndexedDbPersistence({ namespace: 'gamma' });
    await gamma.load();
    await new Promise((resolve, reject) => {
      indexedDB.open('velmora-engine').onsuccess = (event) => {
        const transaction = event.target.result.transaction('projectPersistence', 'readwrite');
        transaction.objectStore('projectPersistence').put({ namespace: 'gamma', saveSlots: 'broken', globalRuntime: [1], globalDeviceVariables: { coins: 4 } });
        transaction.oncomplete = resolve;
        transaction.onerror = reject;
      };
    });
    const foreign = await gamma.load();
    await gamma.saveGlobalRuntime({ muteAll: true });
    const repaired = await gamma.load();
    await gamma.clear();
    const cleared = await gamma.load();
    const refused = [];
    for (const namespace of ['  ', undefined]) {
      try {
        createIndexedDbPersistence({ namespace });
      } catch (error) {
        refused.push(error.message);
      }
    }
    return { foreign, repaired, cleared, refused };
  }, ADAPTER);
  assert.deepEqual(outcome.foreign.saveSlots, {});
  assert.deepEqual(outcome.foreign.globalRuntime, {});
  assert.deepEqual(outcome.foreign.globalDeviceVariables, { coins: 4 });
  assert.deepEqual(outcome.repaired.globalRuntime, { muteAll: true });
  assert.deepEqual(outcome.repaired.globalDeviceVariables, { coins: 4 }, 'a write keeps the other fields');
  assert.deepEqual(outcome.cleared, { saveSlots: {}, globalDeviceVariables: {}, globalAccountVariables: {}, globalRuntime: {}, accountViewedRegistry: {} });
  assert.deepEqual(outcome.refused, ['createIndexedDbPersistence requires a non-empty namespace.', 'createIndexedDbPersistence requires a non-empty namespace.']);
  await page.close();
});

test('a story saved in one page load loads in the next with its position, variables and viewed registry', async () => {
  const page = await openPage();
  await page.evaluate(async () => {
    const { createIndexedDbPersistence } = await import('/web/runtime/persistence/indexedDbPersistence.js');
    const { createTestPlayer } = await import('/web/runtime/story.fixture.js');
    const adapter = createIndexedDbPersistence({ namespace: 'story' });
    let slotsWritten;
    const written = new Promise((resolve) => { slotsWritten = resolve; });
    const persistence = { ...adapter, saveSlots: async (slots) => { await adapter.saveSlots(slots); slotsWritten(); } };
    const player = createTestPlayer({ persistence });
    const { engine } = player;
    for (let i = 0; i < 2; i += 1) {
      player.complete();
      engine.handleActions({ nextLine: {} });
    }
    engine.handleActions({ updateVariable: { id: 'save', operations: [{ variableId: 'name', op: 'set', value: 'Ada' }, { variableId: 'coins', op: 'set', value: 42 }] } });
    engine.handleActions({ saveSlot: { slotId: 2 } });
    await written;
  });

  await page.reload();
  const restored = await page.evaluate(async () => {
    const { createIndexedDbPersistence } = await import('/web/runtime/persistence/indexedDbPersistence.js');
    const { engineGlobalFromLoad } = await import('/web/runtime/persistence/persistedRecord.js');
    const { createTestPlayer } = await import('/web/runtime/story.fixture.js');
    const adapter = createIndexedDbPersistence({ namespace: 'story' });
    const player = createTestPlayer({ persistence: adapter, global: engineGlobalFromLoad(await adapter.load()) });
    player.engine.handleActions({ loadSlot: { slotId: 2 } });
    const { global } = player.engine.selectSystemState();
    return { pointer: player.engine.selectCurrentPointer().pointer, variables: player.variables(), viewed: global.accountViewedRegistry };
  });
  assert.deepEqual(restored.pointer, { sceneId: 'chapter-1', sectionId: 'intro', lineId: 'i3' });
  assert.equal(restored.variables.name, 'Ada');
  assert.equal(restored.variables.coins, 42);
  assert.deepEqual(restored.viewed, { sections: [{ sectionId: 'intro', lastLineId: 'i2' }], resources: [] });
  await page.close();
});
