// Transactions spread over several calls, SQL that reaches for other files, and closing at exit,
// through the test host and real SQLite.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { startHost } from './hostProcess.mjs';

describe('sql bridge transactions and files', () => {
  let root;
  let picked;
  let host;
  const db = 'sqlite:app.db';
  const sql = (command, args) => host.invoke(`plugin:sql|${command}`, args);
  const execute = (query, values = []) => sql('execute', { db, query, values });
  const select = (query, values = []) => sql('select', { db, query, values });
  const count = async () => (await select('SELECT count(*) AS n FROM log'))[0].n;

  before(async () => {
    root = await mkdtemp(path.join(tmpdir(), 'vlm-sql-tx-'));
    picked = path.join(root, 'picked');
    await mkdir(picked);
    host = await startHost({ configDir: path.join(root, 'config'), grants: [picked] });
    await sql('load', { db });
    await execute('CREATE TABLE log (v TEXT)');
  });
  after(async () => {
    await host.close();
    await rm(root, { recursive: true, force: true });
  });

  for (const [end, expected] of [['COMMIT', 1], ['ROLLBACK', 0]]) {
    test(`BEGIN, a statement and ${end} in three calls act as one transaction`, async () => {
      await execute('DELETE FROM log');
      await execute('BEGIN IMMEDIATE');
      await execute('INSERT INTO log VALUES (?)', ['inside']);
      await execute(end);
      assert.equal(await count(), expected);
    });
  }

  test('calls made at once while a transaction is open all join it', async () => {
    await execute('DELETE FROM log');
    await execute('BEGIN IMMEDIATE');
    const calls = Array.from({ length: 12 }, (_, i) => (i % 3 === 2 ? count() : execute('INSERT INTO log VALUES (?)', [`n${i}`])));
    await Promise.all(calls);
    assert.equal(await count(), 8);
    await execute('ROLLBACK');
    assert.equal(await count(), 0);
    await assert.rejects(execute('COMMIT'), {
      message: 'error returned from database: (code: 1) cannot commit - no transaction is active',
    });
  });

  test('ATTACH, VACUUM INTO and folder pragmas reach only files inside the scope', async () => {
    const outside = path.join(root, 'outside.db');
    const refused = [
      [`ATTACH '${outside}' AS other`, []],
      ['ATTACH ? AS other', [outside]],
      ['ATTACH ? AS other', [path.join(picked, 'inside.db')]],
      [`ATTACH 'file:${outside}?mode=rwc' AS other`, []],
      [`VACUUM INTO '${outside}'`, []],
      ['VACUUM INTO ?', [outside]],
      [`PRAGMA temp_store_directory = '${root}'`, []],
    ];
    for (const [query, values] of refused) {
      await assert.rejects(execute(query, values), {
        message: /^error returned from database: \(code: 23\) (not authorized|authorization denied)$/,
      }, query);
    }
    assert.deepEqual((await readdir(root)).sort(), ['config', 'picked']);
    assert.deepEqual(await readdir(picked), []);

    const inside = path.join(picked, 'inside.db');
    await execute(`ATTACH '${inside}' AS other`);
    await execute('CREATE TABLE other.t (v)');
    await execute('DETACH other');
    await execute(`VACUUM INTO '${path.join(picked, 'copy.db')}'`);
    assert.deepEqual((await readdir(picked)).sort(), ['copy.db', 'inside.db']);
  });
});

test('closing at exit checkpoints the write-ahead log away and keeps the data', async () => {
  const configDir = await mkdtemp(path.join(tmpdir(), 'vlm-sql-exit-'));
  try {
    const first = await startHost({ configDir });
    const db = 'sqlite:app.db';
    await first.invoke('plugin:sql|load', { db });
    await first.invoke('plugin:sql|execute', { db, query: 'PRAGMA journal_mode = WAL', values: [] });
    await first.invoke('plugin:sql|execute', { db, query: 'CREATE TABLE kept (v)', values: [] });
    await first.invoke('plugin:sql|execute', { db, query: 'INSERT INTO kept VALUES (42)', values: [] });
    assert.equal(existsSync(path.join(configDir, 'app.db-wal')), true);
    assert.equal(await first.close(), 0);
    assert.deepEqual(await readdir(configDir), ['app.db']);

    const second = await startHost({ configDir });
    await second.invoke('plugin:sql|load', { db });
    assert.deepEqual(await second.invoke('plugin:sql|select', { db, query: 'SELECT v FROM kept', values: [] }), [{ v: 42 }]);
    await second.close();
  } finally {
    await rm(configDir, { recursive: true, force: true });
  }
});

test('a transaction left open by a page that was replaced is rolled back; the next page writes for good', async () => {
  const configDir = await mkdtemp(path.join(tmpdir(), 'vlm-sql-replaced-'));
  const db = 'sqlite:app.db';
  try {
    const first = await startHost({ configDir });
    const execute = (query, values = []) => first.invoke('plugin:sql|execute', { db, query, values });
    await first.invoke('plugin:sql|load', { db });
    await execute('CREATE TABLE log (v TEXT)');
    await execute('BEGIN IMMEDIATE');
    await execute('INSERT INTO log VALUES (?)', ['left open']);
    await first.invoke('host:page-replaced');
    await execute('BEGIN IMMEDIATE');
    await execute('INSERT INTO log VALUES (?)', ['committed']);
    await execute('COMMIT');
    await execute('INSERT INTO log VALUES (?)', ['autocommit']);
    assert.equal(await first.close(), 0);

    const second = await startHost({ configDir });
    await second.invoke('plugin:sql|load', { db });
    const rows = await second.invoke('plugin:sql|select', { db, query: 'SELECT v FROM log ORDER BY rowid', values: [] });
    assert.deepEqual(rows, [{ v: 'committed' }, { v: 'autocommit' }]);
    await second.close();
  } finally {
    await rm(configDir, { recursive: true, force: true });
  }
});
