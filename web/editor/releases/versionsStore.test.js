import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createStore } from '../../ui/framework/store.js';
import * as definition from './versionsStore.js';

test('versions: new first, replaced by id, removed ids leave selection and editing', () => {
  const store = createStore(definition, () => ({}));
  store.setVersions({ versions: [{ id: 'a', name: 'A', description: 'old text', notes: 'n' }] });
  store.addVersion({ version: { id: 'b', name: 'B', notes: 'b notes', actionIndex: 0 } });
  store.setSelectedItemId({ itemId: 'b' });
  let view = store.selectViewData();
  assert.deepEqual(view.versions.map((v) => [v.id, v.description, v.borderColor]), [['b', 'b notes', 'pr'], ['a', 'old text', 'bo']]);
  assert.equal(view.selected.actionText, '0');

  store.openVersionDialog({ versionId: 'a' });
  assert.deepEqual([store.getState().formDefaults, store.selectViewData().form.title], [{ name: 'A', description: 'old text' }, 'Edit Version']);
  store.updateVersion({ version: { id: 'a', name: 'A2' } });
  assert.deepEqual(store.getState().versions.map((v) => v.name), ['B', 'A2']);

  store.deleteVersion({ versionId: 'a' });
  assert.equal(store.getState().editingVersionId, undefined);
  store.setVersions({ versions: [] });
  view = store.selectViewData();
  assert.deepEqual([view.selected, view.hasVersions], [undefined, false]);
  store.openVersionDialog({});
  assert.deepEqual([store.getState().formDefaults, store.selectViewData().form.title], [{ name: '', description: '' }, 'Create Version']);
});
