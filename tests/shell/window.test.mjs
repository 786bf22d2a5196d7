// The real editor window under X: title, size, start page and the command bridge through WebKit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { runWindow } from './windowDriver.mjs';

test('the window opens on the start page and the bridge rejects unknown commands', async () => {
  const shot = 'build/shell-window.png';
  const lines = await runWindow([
    { window: true },
    { eval: "while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20)); return document.body.dataset.ready;" },
    { eval: "try { await window.__velmora.invoke('nope', {}); return 'resolved'; } catch (e) { return { rejected: e }; }" },
    { eval: "return await window.__velmora.invoke('get_project_media_server_origin', {});" },
    { eval: "try { await window.__velmora.invoke('plugin:process|exit', {}); } catch (e) { return e; }" },
    { snapshot: shot },
  ]);
  const [window, ready, nope, origin, exit, snapshot] = lines;
  assert.deepEqual(window, {
    step: 'window', title: 'Velmora Zirozed', width: 800, height: 600, uri: 'velmora://localhost/index.html',
  });
  assert.equal(ready.value, 'true');
  assert.deepEqual(nope.value, { rejected: 'Command nope not found' });
  assert.ok(origin.ok, 'the media origin is answered, not rejected');
  assert.match(origin.value, /^http:\/\/127\.0\.0\.1:\d+$/);
  assert.equal(exit.value, 'Command plugin:process|exit not allowed by ACL');
  assert.ok(snapshot.ok);
});

test('the content-security policy applies to the served page', async () => {
  // An inline script that the page did not ship has no hash in the policy; fonts come from no loopback server.
  const [result] = await runWindow([
    {
      eval: `const violations = [];
        document.addEventListener('securitypolicyviolation', (e) => violations.push(e.effectiveDirective));
        const s = document.createElement('script');
        s.textContent = 'window.__injected = true';
        document.head.append(s);
        await new FontFace('x', 'url(http://127.0.0.1:9/x.woff)').load().catch(() => {});
        await new Promise((r) => setTimeout(r, 200));
        return { injected: window.__injected === true, violations: violations.sort() };`,
    },
  ]);
  assert.deepEqual(result.value, { injected: false, violations: ['font-src', 'script-src-elem'] });
});

test('a page path without an asset of its own gets the start page', async () => {
  const [page] = await runWindow([
    { load: 'velmora://localhost/project/images' },
    { eval: "while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20)); return [location.pathname, document.title, document.body.dataset.ready];" },
  ]);
  assert.deepEqual(page.value, ['/project/images', 'Velmora Zirozed', 'true']);
});

test('a transaction the page left open is rolled back when the page is replaced; the next page writes for good', async () => {
  const sql = (command, args) => `window.__velmora.invoke('plugin:sql|${command}', { db: 'sqlite:replaced.db', ...${JSON.stringify(args)} })`;
  const ready = "while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));";
  let stored;
  const [before, after] = await runWindow([
    {
      eval: `${ready}
        await ${sql('load', {})};
        await ${sql('execute', { query: 'CREATE TABLE log (v TEXT)', values: [] })};
        await ${sql('execute', { query: 'BEGIN IMMEDIATE', values: [] })};
        return await ${sql('execute', { query: "INSERT INTO log VALUES ('left open')", values: [] })};`,
    },
    { load: 'velmora://localhost/index.html' },
    {
      eval: `${ready}
        await ${sql('execute', { query: "INSERT INTO log VALUES ('kept')", values: [] })};
        return await ${sql('select', { query: 'SELECT v FROM log', values: [] })};`,
    },
  ], {
    inspect: (configDir) => {
      const script = 'import sqlite3, sys; print([r[0] for r in sqlite3.connect(sys.argv[1]).execute("SELECT v FROM log")])';
      stored = execFileSync('python3', ['-c', script, path.join(configDir, 'replaced.db')], { encoding: 'utf8' }).trim();
    },
  });
  assert.deepEqual(before.value, [1, 1]);
  assert.deepEqual(after.value, [{ v: 'kept' }]);
  assert.equal(stored, "['kept']");
});
