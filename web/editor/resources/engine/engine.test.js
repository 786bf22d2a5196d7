import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createCatalogResourcePageHandlers } from './catalogPageHandlers.js';
import { createCatalogResourcePageStore } from './catalogPageStore.js';
import { buildResourceGroups, flattenCollection } from './collection.js';
import { checkCanDeleteResourceItem } from './deletionGuard.js';
import { createMediaResourcePageStore } from './mediaPageStore.js';
import { moveOf } from './moves.js';
import { runPendingUploads } from './pendingUploads.js';

const collection = {
  items: {
    top: { type: 'image', name: 'Top' }, bg: { type: 'folder', name: 'Backgrounds' }, night: { type: 'folder', name: 'Night' },
    moon: { type: 'image', name: 'Moon', tagIds: ['t1'] }, sun: { type: 'image', name: 'Sun' },
  },
  tree: [{ id: 'top' }, { id: 'bg', children: [{ id: 'sun' }, { id: 'night', children: [{ id: 'moon' }] }] }],
};

describe('derived lists', () => {
  test('flat entries carry depth, ancestry label and parent; groups come root first, then folders depth-first', () => {
    const flat = flattenCollection(collection);
    assert.deepEqual(flat.map((e) => [e.id, e._level, e.fullLabel, e.parentId, e.hasChildren]), [
      ['top', 0, 'Top', undefined, false], ['bg', 0, 'Backgrounds', undefined, true], ['sun', 1, 'Backgrounds > Sun', 'bg', false],
      ['night', 1, 'Backgrounds > Night', 'bg', true], ['moon', 2, 'Backgrounds > Night > Moon', 'night', false],
    ]);
    const groups = buildResourceGroups(collection, 'Images');
    assert.deepEqual(groups.map((g) => [g.id, g.fullLabel, g.children.map((c) => c.id)]), [
      ['_root', 'Images', ['top']], ['bg', 'Backgrounds', ['sun']], ['night', 'Backgrounds > Night', ['moon']],
    ]);
    assert.equal(buildResourceGroups({ items: { f: { type: 'folder', name: 'F' } }, tree: [{ id: 'f' }] }, 'Images')[0].id, 'f');
  });

  test('drops become moves: inside a folder last, above and below beside the target under its parent', () => {
    const source = { id: 'moon' };
    for (const [target, position, expected] of [
      [{ id: 'bg', type: 'folder' }, 'inside', { id: 'moon', parentId: 'bg', position: 'last' }],
      [{ id: 'sun', type: 'image', parentId: 'bg' }, 'above', { id: 'moon', parentId: 'bg', position: 'before', positionTargetId: 'sun' }],
      [{ id: 'sun', type: 'image', parentId: 'bg' }, 'below', { id: 'moon', parentId: 'bg', position: 'after', positionTargetId: 'sun' }],
      [{ id: 'sun', type: 'image' }, 'inside', null],
      [{ id: 'sun', type: 'image', dragOptions: { canReceiveChildren: true } }, 'inside', { id: 'moon', parentId: 'sun', position: 'last' }],
      [{ id: 'moon', type: 'image' }, 'above', null],
    ]) assert.deepEqual(moveOf({ source, target, position }), expected, `${target.id} ${position}`);
  });
});

describe('deletion guard', () => {
  const usageService = (used) => ({ checkResourceUsage: async ({ itemId }) => ({ isUsed: used.includes(itemId) }) });
  const textStyles = {
    items: { f: { type: 'folder', name: 'All' }, a: { type: 'textStyle' }, b: { type: 'textStyle' }, c: { type: 'textStyle' } },
    tree: [{ id: 'f', children: [{ id: 'a' }, { id: 'b' }] }, { id: 'c' }],
  };

  test('answers by what is deleted together', async () => {
    const allInFolder = { items: { ...textStyles.items }, tree: [{ id: 'f', children: [{ id: 'a' }, { id: 'b' }, { id: 'c' }] }] };
    const cases = [
      ['a folder whose subfolder holds a used image', { images: collection }, 'images', 'bg', ['moon'], 'Cannot delete folder. There are items in use.'],
      ['a used image', { images: collection }, 'images', 'moon', ['moon'], 'Cannot delete resource, it is currently in use.'],
      ['an unused folder', { images: collection }, 'images', 'bg', ['top'], null],
      ['a folder holding every text style', { textStyles: allInFolder }, 'textStyles', 'f', [], 'At least one text style must remain.'],
      ['a folder leaving one text style', { textStyles }, 'textStyles', 'f', [], null],
      ['the only text style left outside folders', { textStyles: { items: { c: { type: 'textStyle' } }, tree: [{ id: 'c' }] } }, 'textStyles', 'c', [], 'At least one text style must remain.'],
    ];
    for (const [name, state, resourceType, itemId, used, message] of cases) {
      const answer = await checkCanDeleteResourceItem({ projectService: usageService(used), state, resourceType, itemId });
      assert.equal(answer.canDelete, message === null, name);
      assert.equal(answer.message ?? null, message, name);
    }
  });
});

describe('pending uploads', () => {
  function harness() {
    const pending = [];
    const drop = (id) => {
      const index = pending.findIndex((entry) => entry.id === id);
      if (index >= 0) pending.splice(index, 1);
    };
    const store = {
      addPendingUploads: ({ uploads }) => pending.push(...uploads),
      removePendingUpload: ({ id }) => drop(id),
      clearPendingUploads: ({ ids }) => ids.forEach(drop),
    };
    let n = 0;
    return { pending, store, newId: () => `id${++n}` };
  }
  const files = ['a.png', 'b.png', 'c.png'].map((name) => ({ name }));

  test('each file shows a processing card in its folder; the first error stops the run and clears the cards', async () => {
    const { pending, store, newId } = harness();
    const started = [];
    const errors = [];
    const seen = [];
    const result = await runPendingUploads({
      files, parentId: 'bg', idPrefix: 'pending-image', newId, store,
      processFile: async ({ file, removePending }) => {
        seen.push(pending.map((e) => [e.name, e.parentId]));
        started.push(file.name);
        if (file.name === 'b.png') throw new Error('Unable to load image');
        removePending();
        return true;
      },
      onUploadError: (error) => errors.push(error.message),
    });
    assert.deepEqual(seen[0], [['a', 'bg'], ['b', 'bg'], ['c', 'bg']]);
    assert.deepEqual(started, ['a.png', 'b.png']);
    assert.deepEqual(errors, ['Unable to load image']);
    assert.deepEqual(pending, []);
    assert.deepEqual(result, { status: 'upload-failed', successCount: 1 });
  });

  test('statuses of the other endings', async () => {
    const cases = [
      ['a false result aborts', { processFile: async () => false }, 'create-aborted'],
      ['uploads that store nothing', { projectService: { uploadFiles: async () => [] }, createItem: async () => true }, 'no-successful-uploads'],
      ['every file created', { projectService: { uploadFiles: async ([file]) => [{ file }] }, createItem: async () => true }, 'ok'],
    ];
    for (const [name, options, status] of cases) {
      const { pending, store, newId } = harness();
      let noneCount;
      const result = await runPendingUploads({ files, parentId: '_root', idPrefix: 'p', newId, store, onNoSuccessfulUploads: (count) => { noneCount = count; }, ...options });
      assert.equal(result.status, status, name);
      assert.deepEqual(pending, [], name);
      assert.equal(noneCount, status === 'no-successful-uploads' ? 3 : undefined, name);
    }
  });
});

describe('page stores', () => {
  const viewOf = (store, changes = {}) => {
    const state = store.createInitialState();
    store.setData({ state }, { data: collection });
    Object.assign(state, changes);
    return { state, view: () => store.selectViewData({ state }) };
  };

  test('the shown groups stay the same object, and write out the same, until a card changes', () => {
    const store = createMediaResourcePageStore({ itemType: 'image', resourceType: 'images', title: 'Images', itemOnlyCards: true });
    const { state, view } = viewOf(store);
    const all = view().groups;
    state.searchQuery = 'moo';
    const searched = view().groups;
    assert.notEqual(searched, all);
    state.searchQuery = 'moon';
    assert.equal(view().groups, searched, 'the same cards keep the same groups');
    assert.equal(JSON.stringify(view().groups), JSON.stringify(searched));
    store.setData({ state }, { data: { ...collection, items: { ...collection.items, moon: { type: 'image', name: 'Moon Rise' } } } });
    const renamed = view().groups;
    assert.notEqual(JSON.stringify(renamed), JSON.stringify(searched), 'a changed card is written out differently');
    assert.deepEqual(renamed.flatMap((group) => group.children.map((card) => card.name)), ['Moon Rise']);
  });

  test('a catalog page searches names, keeps a folder named by the query, and offers Delete on a card', () => {
    const store = createCatalogResourcePageStore({ itemType: 'color', resourceType: 'colors', title: 'Colors' });
    const { state, view } = viewOf(store, { searchQuery: 'moo' });
    assert.deepEqual(view().catalogGroups.map((group) => [group.id, group.cards.map((card) => card.id)]), [['night', ['moon']]]);
    state.searchQuery = 'backgr';
    assert.deepEqual(view().catalogGroups.map((group) => [group.id, group.cards.length]), [['bg', 0]]);
    assert.equal(view().emptyText, 'No items found matching "backgr"');
    assert.deepEqual(view().centerItemContextMenuItems, [{ label: 'Delete', value: 'delete-item' }]);
    assert.equal(view().resourceCategory, 'userInterface');
  });
});

test('a click on the catalog item already selected only gives the keyboard back to the explorer', () => {
  const handlers = createCatalogResourcePageHandlers({ resourceType: 'colors', tagging: { scopeKey: 'colors' } });
  const calls = [];
  const state = { data: collection, selectedItemId: 'moon' };
  const deps = {
    store: { getState: () => state, setSelectedItemId: ({ itemId }) => calls.push(['select', itemId]) },
    refs: { keyboardScope: { focus: () => calls.push(['focus']) }, fileExplorer: { selectItem: ({ id }) => calls.push(['explorer', id]) } },
    render: () => calls.push(['render']),
  };
  handlers.handleItemClick(deps, { _event: { detail: { itemId: 'moon' } } });
  assert.deepEqual(calls, [['focus']]);
  calls.length = 0;
  handlers.handleItemClick(deps, { _event: { detail: { itemId: 'sun' } } });
  assert.deepEqual(calls, [['select', 'sun'], ['render'], ['focus'], ['explorer', 'sun']]);
});
