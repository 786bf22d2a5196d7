// The application database through the real SQL bridge: the cached connection, the key-value store and the
// user settings written back after changes.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createSqlConnection } from '../../web/native/sqlConnection.js';
import { APP_DB_PATH, createKvStore } from '../../web/app/kvStore.js';
import { createUserConfigStore, DEFAULT_USER_CONFIG } from '../../web/app/userConfig.js';
import { createSessionVault } from '../../web/app/sessionVault.js';
import { rawSql, startStoreHost } from './storeHost.mjs';

let env;
before(async () => { env = await startStoreHost({ folders: 1 }); });
after(() => env.close());

const since = (mark, pattern) => env.statements.slice(mark).filter(({ query }) => pattern.test(query));

test('calls made before the first connect share one load and one busy timeout; a closed pool is reopened once', async () => {
  const db = 'sqlite:connection.db';
  let loads = 0;
  const invoke = (cmd, args) => {
    if (cmd === 'plugin:sql|load') loads += 1;
    return env.invoke(cmd, args);
  };
  const mark = env.statements.length;
  const connection = createSqlConnection({ dbPath: db, invoke });
  const [rows] = await Promise.all([connection.select('SELECT 1 AS one'), connection.execute('CREATE TABLE t (x)')]);
  assert.deepEqual(rows, [{ one: 1 }]);
  assert.equal(loads, 1);
  assert.deepEqual(since(mark, /busy_timeout/).map((s) => s.query), ['PRAGMA busy_timeout=15000']);

  await env.invoke('plugin:sql|close', { db });
  assert.deepEqual(await connection.execute('INSERT INTO t VALUES (1)'), { lastInsertId: 1, rowsAffected: 1 });
  assert.equal(loads, 2, 'one reconnect after the closed pool');
  await assert.rejects(connection.select('SELECT nope FROM t'), /no such column/);
  await connection.close();
});

test('a pool closed again after the reconnect reaches the caller', async () => {
  const db = 'sqlite:closing.db';
  const invoke = async (cmd, args) => {
    if (cmd === 'plugin:sql|select') await env.invoke('plugin:sql|close', { db });
    return env.invoke(cmd, args);
  };
  const connection = createSqlConnection({ dbPath: db, invoke });
  await assert.rejects(connection.select('SELECT 1'), /attempted to acquire a connection on a closed pool/);
  await connection.close().catch(() => {});
});

test('key-value store: JSON values by key, raw text for what is not JSON, refused before init', async () => {
  const kv = createKvStore({ path: APP_DB_PATH, invoke: env.invoke });
  await assert.rejects(kv.get('x'), /Db not initialized. Call init\(\) first./);
  await kv.init();
  await kv.set('projectEntries', [{ id: 'p', projectPath: '/x', lastOpenedAt: null }]);
  assert.deepEqual(await kv.get('projectEntries'), [{ id: 'p', projectPath: '/x', lastOpenedAt: null }]);
  await rawSql(env.invoke, APP_DB_PATH, "INSERT OR REPLACE INTO kv (key, value) VALUES ('raw', 'abc')");
  assert.equal(await kv.get('raw'), 'abc');
  await kv.remove('raw');
  assert.equal(await kv.get('raw'), null);
  assert.equal(await kv.get('lastCheckTime'), null);
});

test('settings: stored values merged over the defaults, ten quick changes written once, paths removed cleanly', async (t) => {
  const kv = createKvStore({ path: APP_DB_PATH, invoke: env.invoke });
  await kv.init();
  await kv.set('userConfig', { appearance: { theme: 'light' }, groupImagesView: { itemsPerRow: [3] } });
  const failures = [];
  const settings = createUserConfigStore({ db: kv, onLoadError: (e) => failures.push(e), sessionVault: { get: async () => undefined } });
  const loaded = await settings.initUserConfig();
  assert.equal(loaded.appearance.theme, 'light');
  assert.deepEqual(loaded.groupImagesView, { itemsPerRow: [3] });
  assert.equal(loaded.groupTextStylesView.itemsPerRow, 2);
  assert.equal(loaded.groupFontsView.itemsPerRow, 6);

  t.mock.timers.enable({ apis: ['setTimeout'] });
  const mark = env.statements.length;
  for (let i = 0; i < 10; i += 1) settings.setUserConfig('scenesMap.viewportByProject.p1.zoomLevel', i);
  t.mock.timers.tick(149);
  assert.equal(since(mark, /INSERT OR REPLACE INTO kv/).length, 0);
  t.mock.timers.tick(1);
  t.mock.timers.reset();
  settings.setUserConfig('scenesMap.viewportByProject.p1.zoomLevel', undefined);
  await settings.flushUserConfig();
  assert.equal(since(mark, /INSERT OR REPLACE INTO kv/).length, 2, 'one write for the ten changes, one for the flush');
  const stored = await kv.get('userConfig');
  assert.equal(stored.scenesMap, undefined, 'emptied parents are removed');
  assert.equal(settings.getUserConfig('scenesMap.viewportByProject'), undefined);
  assert.equal(settings.getUserConfig('appearance.theme.deeper'), undefined);
  assert.deepEqual(failures, []);
});

test('settings: a failed read gives the defaults, failed writes are reported once until one succeeds', async () => {
  let failing = true;
  const broken = { get: async () => { throw new Error('read failed'); }, set: async () => { if (failing) throw new Error('write failed'); } };
  const loadErrors = [];
  const persistErrors = [];
  const settings = createUserConfigStore({ db: broken, onLoadError: (e) => loadErrors.push(e), onPersistError: (e) => persistErrors.push(e), sessionVault: { get: async () => undefined } });
  assert.deepEqual(await settings.initUserConfig(), structuredClone(DEFAULT_USER_CONFIG));
  assert.equal(loadErrors.length, 1);
  settings.setUserConfig('sceneEditor.isMuted', true);
  await settings.flushUserConfig();
  await settings.flushUserConfig();
  assert.equal(persistErrors.length, 1);
  failing = false;
  await settings.flushUserConfig();
  failing = true;
  await settings.flushUserConfig();
  assert.equal(persistErrors.length, 2);
});

test('the account session goes to the credential store, never into app.db', async (t) => {
  const vault = createSessionVault(env.invoke);
  const granted = await vault.get().then(() => true, () => false);
  if (!granted) return t.skip('the window is not granted the credentials commands');
  const kv = createKvStore({ path: APP_DB_PATH, invoke: env.invoke });
  await kv.init();
  const settings = createUserConfigStore({ db: kv, sessionVault: vault });
  await settings.initUserConfig();
  settings.setUserConfig('auth.session', { authToken: 'secret-a', refreshToken: 'secret-r' });
  settings.setUserConfig('auth.user', { name: 'Ada' });
  await settings.flushUserConfig();
  const [{ value }] = await rawSql(env.invoke, APP_DB_PATH, "SELECT value FROM kv WHERE key = 'userConfig'");
  assert.ok(!value.includes('secret'), value);
  const again = createUserConfigStore({ db: kv, sessionVault: vault });
  assert.deepEqual((await again.initUserConfig()).auth, { user: { name: 'Ada' }, session: { authToken: 'secret-a', refreshToken: 'secret-r' } });
  again.setUserConfig('auth.session', undefined);
  await again.flushUserConfig();
  assert.equal(await vault.get(), undefined);
});
