// Where the SQL bridge's databases live: the configuration folder, the file-system scope and the pools
// per name, through the test host and real SQLite.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readdir, rm, stat, symlink, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { startHost } from './hostProcess.mjs';

const outsideText = (file) => `invalid connection url: Path '${file}' is outside the allowed file system scope`;

describe('sql bridge locations', () => {
  let root;
  before(async () => {
    root = await mkdtemp(path.join(tmpdir(), 'vlm-sql-places-'));
  });
  after(() => rm(root, { recursive: true, force: true }));

  async function withHost(options, body) {
    const host = await startHost(options);
    try {
      await body((command, args) => host.invoke(`plugin:sql|${command}`, args), host);
    } finally {
      await host.close();
    }
  }

  test('a relative name lands in the configuration folder, which is created when missing', async () => {
    const configDir = path.join(root, 'fresh', 'config');
    await withHost({ configDir }, async (sql) => {
      assert.equal(await sql('load', { db: 'sqlite:app.db' }), 'sqlite:app.db');
      assert.equal((await stat(path.join(configDir, 'app.db'))).size, 0);
      await sql('load', { db: 'sqlite::memory:' });
      await sql('execute', { db: 'sqlite::memory:', query: 'CREATE TABLE kept (v)', values: [] });
      await assert.rejects(sql('load', { db: 'sqlite:data/app.db' }), {
        message: 'error returned from database: (code: 14) unable to open database file',
      });
    });
    assert.deepEqual((await readdir(configDir)).sort(), [':memory:', 'app.db']);
  });

  test('names with another scheme or none are refused', async () => {
    await withHost({}, async (sql) => {
      for (const db of ['app.db', 'postgres:x', 'SQLITE:app.db', 'sqlite:app.db\u0000x']) {
        await assert.rejects(sql('load', { db }), { message: `invalid connection url: ${db}` });
      }
    });
  });

  test('a relative name may not leave the configuration folder', async () => {
    const configDir = path.join(root, 'confined');
    const elsewhere = path.join(root, 'elsewhere');
    await mkdir(configDir);
    await mkdir(elsewhere);
    await symlink(elsewhere, path.join(configDir, 'link'));
    await withHost({ configDir, grants: [elsewhere] }, async (sql) => {
      for (const name of ['../escaped.db', 'link/escaped.db', 'a/../../escaped.db']) {
        await assert.rejects(sql('load', { db: `sqlite:${name}` }), {
          message: `invalid connection url: Path '${name}' is outside the app config folder`,
        });
      }
    });
    assert.deepEqual(await readdir(elsewhere), []);
    assert.equal(existsSync(path.join(root, 'escaped.db')), false);
  });

  test('an absolute path opens only inside the scope, judged on its canonical form', async () => {
    const picked = path.join(root, 'picked');
    const other = path.join(root, 'other');
    await mkdir(picked);
    await mkdir(other);
    await symlink(other, path.join(picked, 'away'));
    const file = path.join(other, 'project.db');
    await withHost({}, async (sql) => {
      await assert.rejects(sql('load', { db: `sqlite:${file}` }), { message: outsideText(file) });
    });
    await withHost({ grants: [picked] }, async (sql) => {
      for (const escape of [path.join(picked, '..', 'other', 'project.db'), path.join(picked, 'away', 'project.db')]) {
        await assert.rejects(sql('load', { db: `sqlite:${escape}` }), { message: outsideText(escape) });
      }
      await assert.rejects(sql('load', { db: `sqlite:${picked}x/project.db` }), {
        message: outsideText(`${picked}x/project.db`),
      });
    });
    assert.deepEqual(await readdir(other), []);
    await withHost({ grants: [other] }, async (sql) => {
      assert.equal(await sql('load', { db: `sqlite:${file}` }), `sqlite:${file}`);
    });
    assert.equal(existsSync(file), true);
  });

  test('a file that is not a database fails at load and registers nothing', async () => {
    const folder = path.join(root, 'notes');
    await mkdir(folder);
    const file = path.join(folder, 'notes.db');
    await writeFile(file, 'These are notes, not a database. '.repeat(40));
    await withHost({ grants: [folder] }, async (sql) => {
      const db = `sqlite:${file}`;
      await assert.rejects(sql('load', { db }), {
        message: 'error returned from database: (code: 26) file is not a database',
      });
      await assert.rejects(sql('select', { db, query: 'SELECT 1', values: [] }), {
        message: `database ${db} not loaded`,
      });
    });
  });

  test('two names for one file give two pools on the same file', async () => {
    await withHost({}, async (sql) => {
      const [first, second] = ['sqlite:app.db', 'sqlite:./app.db'];
      await sql('load', { db: first });
      await sql('load', { db: second });
      await sql('execute', { db: first, query: 'CREATE TABLE shared (v)', values: [] });
      await sql('execute', { db: second, query: 'INSERT INTO shared VALUES (?)', values: ['through the second'] });
      await sql('close', { db: first });
      assert.deepEqual(await sql('select', { db: second, query: 'SELECT v FROM shared', values: [] }), [
        { v: 'through the second' },
      ]);
      await assert.rejects(sql('select', { db: first, query: 'SELECT v FROM shared', values: [] }), {
        message: 'attempted to acquire a connection on a closed pool',
      });
    });
  });
});
