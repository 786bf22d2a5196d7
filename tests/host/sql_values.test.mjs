// The SQL bridge's commands and value rules, through the test host and real SQLite.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { startHost } from './hostProcess.mjs';

const db = 'sqlite:app.db';
const bytes = (data, type = 'bytes') => ({ __velmora_sql_type: type, data });

describe('sql bridge commands', () => {
  let host;
  const sql = (command, args) => host.invoke(`plugin:sql|${command}`, args);
  const select = (query, values = []) => sql('select', { db, query, values });
  const execute = (query, values = []) => sql('execute', { db, query, values });

  before(async () => {
    host = await startHost();
  });
  after(() => host.close());

  test('statements before load fail; close of an unknown name fails; close of nothing succeeds', async () => {
    await assert.rejects(execute('SELECT 1'), { message: 'database sqlite:app.db not loaded' });
    await assert.rejects(select('SELECT 1'), { message: 'database sqlite:app.db not loaded' });
    await assert.rejects(sql('close', { db: 'sqlite:never.db' }), { message: 'database sqlite:never.db not loaded' });
    assert.equal(await sql('close', {}), true);
  });

  test('load replies the name, twice, and statements keep working', async () => {
    assert.equal(await sql('load', { db }), db);
    await execute('CREATE TABLE kept (v)');
    assert.equal(await sql('load', { db }), db);
    assert.deepEqual(await execute('INSERT INTO kept VALUES (1)'), [1, 1]);
  });

  test('values bind by the value rules', async () => {
    const cases = [
      [null, 'null', null],
      [7, 'real', 7],
      [2.5, 'real', 2.5],
      ['7', 'text', '7'],
      [true, 'text', 'true'],
      [false, 'text', 'false'],
      [[1, 2], 'text', '[1,2]'],
      [{ b: 1, a: 2 }, 'text', '{"a":2,"b":1}'],
      [{ z: { b: 1, a: [{ d: 1, c: 2 }] }, y: 'é' }, 'text', '{"y":"é","z":{"a":[{"c":2,"d":1}],"b":1}}'],
      [bytes([0, 255]), 'blob', [0, 255]],
      [bytes([]), 'blob', []],
      [{ ...bytes([1]), extra: true }, 'blob', [1]],
      [bytes([0, 256]), 'text', '{"__velmora_sql_type":"bytes","data":[0,256]}'],
      [bytes([1.5]), 'text', '{"__velmora_sql_type":"bytes","data":[1.5]}'],
      [bytes([-1]), 'text', '{"__velmora_sql_type":"bytes","data":[-1]}'],
      [bytes([1], 'Bytes'), 'text', '{"__velmora_sql_type":"Bytes","data":[1]}'],
      [{ __velmora_sql_type: 'bytes', data: 'AQ==' }, 'text', '{"__velmora_sql_type":"bytes","data":"AQ=="}'],
    ];
    for (const [value, type, back] of cases) {
      const rows = await select('SELECT typeof(?1) AS type, ?1 AS back', [value]);
      assert.deepEqual(rows, [{ type, back }], JSON.stringify(value));
    }
  });

  test('column affinity turns a whole REAL into an INTEGER or a text', async () => {
    await execute('CREATE TABLE affinity (i INTEGER, t TEXT, b BLOB)');
    await execute('INSERT INTO affinity VALUES (?, ?, ?)', [7, 7, bytes([0, 255])]);
    assert.deepEqual(await select('SELECT i, typeof(i) ti, t, b FROM affinity'), [
      { i: 7, ti: 'integer', t: '7.0', b: [0, 255] },
    ]);
  });

  test('values decode by their storage class into row objects in column order', async () => {
    const [row] = await select("SELECT 2.5 AS r, 'a' AS t, NULL AS n, x'00ff' AS b, 1e999 AS inf, " +
      "CAST(x'ff' AS TEXT) AS bad, 'a' || char(0) || 'b' AS nul, 1 AS x, 2 AS x, 3 AS z");
    assert.deepEqual(row, { r: 2.5, t: 'a', n: null, b: [0, 255], inf: null, bad: null, nul: 'a\u0000b', x: 2, z: 3 });
    assert.deepEqual(Object.keys(row), ['r', 't', 'n', 'b', 'inf', 'bad', 'nul', 'x', 'z']);
    assert.deepEqual(await select('SELECT 1 WHERE 0'), []);
  });

  test('64-bit integers reach the page with every digit', async () => {
    const raw = await host.invokeRaw('plugin:sql|select', {
      db, query: 'SELECT 9007199254740993 AS n, -9223372036854775808 AS low', values: [],
    });
    assert.match(raw, /"value":\[\{"n":9007199254740993,"low":-9223372036854775808\}\]/);
  });

  test('placeholders take values by their kind and order of occurrence', async () => {
    await execute('CREATE TABLE places (a, b, c)');
    await execute('INSERT INTO places VALUES (?1, ?3, ?2)', ['one', 'two']);
    assert.deepEqual(await select('SELECT a, b, c FROM places'), [{ a: 'one', b: null, c: null }]);
    const cases = [
      ['SELECT ?3 AS a, ? AS b, ? AS c', [1, 2, 3], { a: 3, b: 1, c: 2 }],
      ['SELECT $2 AS a, ? AS b, $2 AS c', ['x', 'y'], { a: 'y', b: 'x', c: 'y' }],
      ['SELECT ? AS a, ? AS b', ['x'], { a: 'x', b: null }],
      ["SELECT '?' AS q, \"?\" AS a, ? AS b -- ?\n /* ? */", ['x'], { q: '?', a: '?', b: 'x' }],
    ];
    for (const [query, values, row] of cases) assert.deepEqual(await select(query, values), [row], query);
    const refused = [
      ['SELECT :name', 'unsupported SQL parameter format: :name'],
      ['SELECT @name', 'unsupported SQL parameter format: @name'],
      ['SELECT $name', 'unsupported SQL parameter format: $name'],
      ['SELECT $0', 'SQL parameter numbers begin at 1: $0'],
      ['SELECT ?0', 'error returned from database: (code: 1) variable number must be between ?1 and ?250000'],
    ];
    for (const [query, message] of refused) await assert.rejects(select(query, [1]), { message }, query);
  });

  test('execute replies rows changed and the last inserted row id', async () => {
    await execute('CREATE TABLE counted (id INTEGER PRIMARY KEY, v)');
    assert.deepEqual(await execute('INSERT INTO counted (v) VALUES (1), (2), (3)'), [3, 3]);
    assert.deepEqual(await execute('UPDATE counted SET v = 0 WHERE v > 1'), [2, 3]);
    assert.deepEqual(await execute('UPDATE counted SET v = 0 WHERE id > 99'), [0, 3]);
    assert.deepEqual(await execute('CREATE TABLE later (x)'), [0, 3]);
  });

  test('SQLite failures carry the extended code and message', async () => {
    await execute('CREATE TABLE parent (id INTEGER PRIMARY KEY)');
    await execute('CREATE TABLE child (p REFERENCES parent (id))');
    await execute('INSERT INTO parent VALUES (1)');
    const cases = [
      ['INSERT INTO parent VALUES (1)', 'error returned from database: (code: 1555) UNIQUE constraint failed: parent.id'],
      ['INSERT INTO child VALUES (2)', 'error returned from database: (code: 787) FOREIGN KEY constraint failed'],
      ['SELEC 1', 'error returned from database: (code: 1) near "SELEC": syntax error'],
      ["SELECT load_extension('x')", 'error returned from database: (code: 1) not authorized'],
      ['PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = 1',
        'error returned from database: (code: 1) table sqlite_master may not be modified'],
    ];
    for (const [query, message] of cases) await assert.rejects(execute(query), { message }, query);
    assert.deepEqual(await select('PRAGMA recursive_triggers'), [{ recursive_triggers: 1 }]);
  });

  test('a closed pool refuses statements until the name is loaded again', async () => {
    assert.equal(await sql('close', { db }), true);
    await assert.rejects(select('SELECT 1'), { message: 'attempted to acquire a connection on a closed pool' });
    assert.equal(await sql('close', { db }), true);
    await sql('load', { db });
    assert.deepEqual(await select('SELECT count(*) AS n FROM kept'), [{ n: 1 }]);
  });

  test('arguments of the wrong kind are refused before the command runs', async () => {
    await assert.rejects(sql('execute', { db, query: 'SELECT 1' }), {
      message: 'command plugin:sql|execute missing required key values',
    });
    await assert.rejects(sql('select', { db, query: 'SELECT 1', values: 'x' }), {
      message: 'invalid args `values` for command `plugin:sql|select`: invalid type: string, expected a sequence',
    });
    await assert.rejects(sql('load', { db: 5 }), {
      message: 'invalid args `db` for command `plugin:sql|load`: invalid type: number, expected a string',
    });
  });
});
