import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { collectExportFileEntries, exportFileEntries, resolveExportAssets } from '../../project/export/exportFiles.js';
import { completionMessage, replaySentence, zipNameOf } from './exportVersion.js';
import { loadStaticBundleFiles } from '../../project/export/distributionZip.js';
import { formatRelativeTime } from './relativeTime.js';

describe('export file entries', () => {
  test('report ids take the type of their file record; fonts their canonical type', () => {
    const files = { items: {
      woff: { mimeType: 'application/x-font-woff' }, odd: { type: 'font', mimeType: 'application/zip' },
      png: { mimeType: 'image/png' }, none: {},
    } };
    assert.deepEqual(exportFileEntries(['woff', 'odd', 'png', 'none', 'gone'], files), [
      { fileId: 'woff', mimeType: 'font/woff' }, { fileId: 'odd' }, { fileId: 'png', mimeType: 'image/png' },
      { fileId: 'none' }, { fileId: 'gone' },
    ]);
  });

  test('duplicates keep the first entry and its order, filling a missing type from a later one', () => {
    assert.deepEqual(collectExportFileEntries([
      { fileId: 'a' }, { id: 'b', mime: 'audio/ogg' }, { fileId: 'a', mimeType: 'image/png' }, { mimeType: 'x/y' },
      { fileId: 'b', mimeType: 'image/gif' },
    ]), [{ id: 'a', mime: 'image/png' }, { id: 'b', mime: 'audio/ogg' }]);
  });

  test('missing files are skipped and named; an unknown type is sent as octet-stream; a bad id ends the export', async () => {
    const present = new Set(['/p/files/a']);
    const options = { filesFolder: '/p/files', joinPath: async (a, b) => `${a}/${b}`, exists: async (path) => present.has(path) };
    const warn = console.warn;
    console.warn = () => {};
    try {
      assert.deepEqual(await resolveExportAssets([{ fileId: 'a' }, { fileId: 'gone', mimeType: 'image/png' }], options), {
        assets: [{ id: 'a', path: '/p/files/a', mime: 'application/octet-stream' }], skipped: ['gone'],
      });
    } finally {
      console.warn = warn;
    }
    for (const id of ['../x', 'a b', 'x'.repeat(129)]) {
      await assert.rejects(resolveExportAssets([{ fileId: id }], options), { message: 'Project file id is invalid.' }, id);
    }
  });
});

describe('export texts', () => {
  test('the zip name uses the shown project entry, trimmed, and the version name', () => {
    const cases = [
      [{ id: 'p', name: '  My Story ' }, 'p', { name: 'Chapter One' }, 'My Story_ Chapter One'],
      [{ id: 'other', name: 'Else' }, 'p', { name: 'v1' }, 'project_ v1'],
      [{ id: 'p', name: '   ' }, 'p', {}, 'project_ version'],
    ];
    for (const [entry, projectId, version, expected] of cases) assert.equal(zipNameOf(entry, projectId, version), expected);
  });

  test('the replay sentence fills in what the failure record knows', () => {
    const cases = [
      [{ failedEventOffset: 12, targetEventCount: 40, failedEvent: { type: 'line.create' } },
        'History replay failed at event 12/40 (line.create). Check the app console for details.'],
      [{ failedEventOffset: 3 }, 'History replay failed at event 3/? (unknown). Check the app console for details.'],
      [{}, 'History replay failed. Check the app console for details.'],
    ];
    for (const [replay, expected] of cases) assert.equal(replaySentence(replay), expected);
  });

  test('the completion message names skipped files', () => {
    assert.equal(completionMessage('/o/a.zip'), 'ZIP export completed.\nSaved to: /o/a.zip');
    assert.equal(completionMessage('/o/a.zip', ['f1', 'f2']), 'ZIP export completed.\nSaved to: /o/a.zip\nMissing project files left out: f1, f2');
  });

  test('relative creation times', () => {
    const now = Date.parse('2026-03-10T12:00:00Z');
    const ago = (ms) => new Date(now - ms).toISOString();
    const cases = [
      [ago(59_000), 'Just now'], [ago(61_000), '1m ago'], [ago(3_599_000), '59m ago'], [ago(3_600_000), '1h ago'],
      [ago(86_399_000), '23h ago'], [ago(86_400_000), 'Yesterday'], [ago(2 * 86_400_000), '2d ago'], [ago(6.9 * 86_400_000), '6d ago'],
      [undefined, ''],
    ];
    for (const [createdAt, expected] of cases) assert.equal(formatRelativeTime(createdAt, now), expected, createdAt);
    assert.match(formatRelativeTime(ago(8 * 86_400_000), now), /^Mar \d, 2026, \d\d:\d\d (AM|PM)$/);
  });
});

describe('the player script', () => {
  const answer = (status, type, body = 'run();') => async () => new Response(body, { status, headers: { 'content-type': type } });
  test('only a 2xx JavaScript answer is taken as main.js', async () => {
    assert.equal((await loadStaticBundleFiles(answer(200, 'text/javascript'))).mainJs, 'run();');
    const failures = [answer(200, 'text/html', '<!doctype html>'), answer(404, 'text/javascript'), async () => { throw new TypeError('offline'); }];
    const error = console.error;
    console.error = () => {};
    try {
      for (const fetchImpl of failures) await assert.rejects(loadStaticBundleFiles(fetchImpl), { message: 'the player script could not be loaded.' });
    } finally {
      console.error = error;
    }
  });

  test('the page is titled with the project\'s name as text; a blank name gives the product\'s name', async () => {
    const cases = [['My Story', 'My Story'], ['Tom & <Jerry>', 'Tom &amp; &lt;Jerry&gt;'], ['  ', 'Velmora Zirozed'], [undefined, 'Velmora Zirozed']];
    for (const [name, title] of cases) {
      const { indexHtml } = await loadStaticBundleFiles(answer(200, 'text/javascript'), name);
      assert.match(indexHtml, new RegExp(`<title>${title}</title>`), String(name));
    }
  });
});
