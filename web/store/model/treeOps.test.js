import test from 'node:test';
import assert from 'node:assert/strict';
import {
  collectSubtreeIds, detachTreeNode, findParentId, findTreeNode, insertTreeNode, removeTreeNode, resolveInsertIndex,
} from './treeOps.js';

const ids = (list) => list.map((node) => node.id);
const siblings = () => [{ id: 'a' }, { id: 'b' }, { id: 'c' }];

test('resolveInsertIndex', async (t) => {
  const cases = [
    ['index 99 among three appends', { index: 99 }, 3],
    ['a negative index clamps to 0', { index: -4 }, 0],
    ['first', { position: 'first' }, 0],
    ['before a sibling', { position: 'before', positionTargetId: 'b' }, 1],
    ['after a sibling', { position: 'after', positionTargetId: 'b' }, 2],
    ['before a stranger inserts at the front', { position: 'before', positionTargetId: 'zz' }, 0],
    ['after a stranger appends', { position: 'after', positionTargetId: 'zz' }, 3],
    ['last', { position: 'last' }, 3],
    ['no placement appends', {}, 3],
  ];
  for (const [name, placement, expected] of cases) {
    await t.test(name, () => assert.equal(resolveInsertIndex(siblings(), placement), expected));
  }
});

test('tree helpers', async (t) => {
  const tree = () => [{ id: 'f', children: [{ id: 'g', children: [{ id: 'h' }] }] }, { id: 'x' }];
  await t.test('find and parents', () => {
    assert.equal(findTreeNode(tree(), 'h').id, 'h');
    assert.equal(findParentId(tree(), 'h'), 'g');
    assert.equal(findParentId(tree(), 'x'), null);
    assert.equal(findParentId(tree(), 'nope'), null);
  });
  await t.test('removing takes the subtree', () => {
    const t1 = tree();
    const removed = removeTreeNode(t1, 'g');
    assert.deepEqual(collectSubtreeIds(removed), ['g', 'h']);
    assert.deepEqual(t1, [{ id: 'f', children: [] }, { id: 'x' }]);
    assert.equal(removeTreeNode(t1, 'g'), undefined);
  });
  await t.test('inserting under a parent without children creates the list', () => {
    const t1 = tree();
    insertTreeNode({ tree: t1, node: { id: 'n' }, parentId: 'x', position: 'first' });
    assert.deepEqual(findTreeNode(t1, 'x'), { id: 'x', children: [{ id: 'n' }] });
  });
  await t.test('moving the first of three siblings to index 1 puts it between the others', () => {
    const list = siblings();
    const node = detachTreeNode(list, 'a', 'missing');
    insertTreeNode({ tree: list, node, parentId: null, index: 1 });
    assert.deepEqual(ids(list), ['b', 'a', 'c']);
  });
  await t.test('detaching a missing node is an invariant failure', () => {
    assert.throws(() => detachTreeNode(siblings(), 'q', 'scene move target missing from tree'),
      { name: 'InvariantValidationError', message: 'scene move target missing from tree', details: { nodeId: 'q' } });
  });
});
