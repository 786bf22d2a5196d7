// The SQL bridge's start-up configuration through the test host: the databases "plugins.sql" lists to preload
// are open before the page's first call, and a section that cannot be used stops start-up with its reason.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startHost } from './hostProcess.mjs';

let dir;
before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), 'vlm-preload-'));
});
after(async () => {
  await rm(dir, { recursive: true, force: true });
});

// Starts a host over a fresh configuration folder with `configText` as its application configuration.
async function hostWith(name, configText, prepare = async () => {}) {
  const configDir = path.join(dir, name);
  const configFile = path.join(dir, `${name}.json`);
  await writeFile(configFile, configText);
  await prepare(configDir);
  return startHost({ configDir, args: ['--app-config', configFile] });
}

const sqlSection = (section) => `{"productName":"Velmora Zirozed","plugins":{"sql":${section}}}`;

test('preloaded databases answer statements without a load; others are not loaded', async () => {
  const host = await hostWith('good', sqlSection('{"preload":["sqlite:pre.db","sqlite:second.db"],"other":1,"other":2}'));
  try {
    const execute = (db, query) => host.invoke('plugin:sql|execute', { db, query, values: [] });
    assert.deepEqual(await execute('sqlite:pre.db', 'CREATE TABLE t (v)'), [0, 0]);
    assert.ok(existsSync(path.join(host.configDir, 'pre.db')));
    assert.deepEqual(await execute('sqlite:pre.db', "INSERT INTO t VALUES ('kept')"), [1, 1]);
    assert.deepEqual(await host.invoke('plugin:sql|select', { db: 'sqlite:second.db', query: 'SELECT 1 AS one', values: [] }),
      [{ one: 1 }]);
    await assert.rejects(execute('sqlite:other.db', 'SELECT 1'), { message: 'database sqlite:other.db not loaded' });
  } finally {
    await host.close();
  }
});

test('no section, or a null one, preloads nothing', async () => {
  for (const [name, text] of [['absent', '{"plugins":{}}'], ['null', sqlSection('null')]]) {
    const host = await hostWith(name, text);
    try {
      await assert.rejects(host.invoke('plugin:sql|execute', { db: 'sqlite:app.db', query: 'SELECT 1', values: [] }),
        { message: 'database sqlite:app.db not loaded' }, name);
    } finally {
      await host.close();
    }
  }
});

test('an unreadable section or a database that cannot open stops start-up with its reason', async () => {
  const unreadable = (reason) => `failed to read the configuration section 'plugins.sql': ${reason}`;
  const cases = [
    ['string', sqlSection('{"preload":"sqlite:a.db"}'), unreadable('invalid type: string, expected a sequence')],
    ['number', sqlSection('{"preload":["sqlite:a.db",1]}'), unreadable('invalid type: number, expected a string')],
    ['twice', sqlSection('{"preload":["sqlite:a.db"],"preload":[]}'), unreadable('duplicate field `preload`')],
    ['list', sqlSection('["sqlite:a.db"]'), unreadable('invalid type: array, expected struct PluginConfig')],
    ['scheme', sqlSection('{"preload":["sqlite:a.db","postgres:x"]}'), 'invalid connection url: postgres:x'],
    ['outside', sqlSection('{"preload":["sqlite:/nowhere/x.db"]}'),
      "invalid connection url: Path '/nowhere/x.db' is outside the allowed file system scope"],
    ['junk', sqlSection('{"preload":["sqlite:junk.db"]}'), 'error returned from database: (code: 26) file is not a database',
      async (configDir) => {
        await mkdir(configDir, { recursive: true });
        await writeFile(path.join(configDir, 'junk.db'), 'not a database, only text long enough to fill a header '.repeat(4));
      }],
  ];
  for (const [name, text, reason, prepare] of cases) {
    const host = await hostWith(name, text, prepare);
    const { code, stderr } = await host.ended();
    assert.notEqual(code, 0, name);
    assert.equal(stderr.trim().split('\n').at(-1), `error while running the application: ${reason}`, name);
  }
  assert.equal(existsSync(path.join(dir, 'scheme', 'a.db')), true);
});
