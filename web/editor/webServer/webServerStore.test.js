import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createStore } from '../../ui/framework/store.js';
import { displayPath, folderNameFromPath, toServerItem } from './serverItems.js';
import * as definition from './webServerStore.js';

const storeOf = () => createStore(definition, () => ({}));

test('folder names and shown paths', () => {
  const names = [['C:\\sites\\game\\', 'game'], ['/srv/www/build/', 'build'], ['/', '/'], ['', ''], [null, ''], ['//', '//'.trim()]];
  for (const [path, name] of names) assert.equal(folderNameFromPath(path), name, path);
  assert.equal(displayPath('\\\\?\\C:\\sites\\game'), 'C:\\sites\\game');
  assert.equal(displayPath('/srv/a'), '/srv/a');
  assert.equal(displayPath(7), '');
});

test('a card of the same folder is updated in place; a stopped card shows Start and no URL', () => {
  const store = storeOf();
  store.addServer({ server: toServerItem({ serverId: 's1', rootPath: '/a', url: 'http://127.0.0.1:1/' }) });
  store.addServer({ server: toServerItem({ serverId: 's2', rootPath: '/b', url: 'http://127.0.0.1:2/' }) });
  store.stopServer({ itemId: 's1' });
  let view = store.selectViewData();
  assert.deepEqual(view.servers.map((s) => [s.id, s.statusText, s.url, s.canCopyUrl, s.canStartServer, s.canStopServer]), [
    ['s2', 'Running', 'http://127.0.0.1:2/', true, false, true], ['s1', 'Stopped', '', false, true, false],
  ]);
  store.addServer({ server: toServerItem({ serverId: 's3', rootPath: '/a', url: 'http://127.0.0.1:3/' }, 's1') });
  view = store.selectViewData();
  assert.deepEqual(view.servers.map((s) => [s.id, s.serverId, s.statusText, s.url]), [
    ['s2', 's2', 'Running', 'http://127.0.0.1:2/'], ['s1', 's3', 'Running', 'http://127.0.0.1:3/'],
  ]);
  assert.equal(view.selectedItemId, 's1');
  assert.deepEqual(view.detailFields.map((f) => f.label ?? f.value), ['Items live only in memory.', 'Folder', 'URL', 'Status', 'Actions']);
  store.setServers({ servers: [] });
  assert.equal(store.selectViewData().selectedItemId, undefined);
});

test('the web platform shows the desktop-only empty state and no Add', () => {
  const store = storeOf();
  store.setPlatform({ platform: 'web' });
  const view = store.selectViewData();
  assert.deepEqual([view.canAdd, view.emptyStateTitle], [false, 'Desktop only']);
});
