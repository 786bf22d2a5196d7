import test from 'node:test';
import assert from 'node:assert/strict';
import { buildSectionSnapshotCommands } from './lineSnapshot.js';

const say = (text) => ({ dialogue: { content: [{ text }] } });
const section = (ids, extra = []) => ({
  lines: {
    items: Object.fromEntries([...ids, ...extra].map((id) => [id, { id, actions: say(id) }])),
    tree: ids.map((id) => ({ id })),
  },
});
const wanted = (...ids) => ids.map((id) => (Array.isArray(id) ? { id: id[0], actions: say(id[1]) } : { id, actions: say(id) }));
const summary = (commands) => commands.map(({ type, payload }) => [type, payload.lineIds ?? payload.lineId ?? payload.lines.map((l) => l.lineId), payload.index].filter((v) => v !== undefined));

test('section snapshots: deletions, then creations and moves in order, then changed dialogue', () => {
  const cases = [
    ['unchanged', section(['a', 'b']), wanted('a', 'b'), []],
    ['a run of new lines is one create', section(['a']), wanted('n1', 'n2', 'a'), [['line.create', ['n1', 'n2'], 0]]],
    ['a line left out is deleted', section(['a', 'b', 'c']), wanted('a', 'c'), [['line.delete', ['b']]]],
    ['reversed', section(['a', 'b', 'c']), wanted('c', 'b', 'a'), [['line.move', 'c', 0], ['line.move', 'b', 1]]],
    ['changed text', section(['a']), wanted(['a', 'new']), [['line.update_actions', 'a']]],
    ['a line missing from the tree counts after the tree', section(['a'], ['z']), wanted('z', 'a'), [['line.move', 'z', 0]]],
    ['a repeated id counts once', section(['a', 'b']), wanted('b', 'a', 'b'), [['line.move', 'b', 0]]],
    ['entries without an id are ignored', section(['a']), [{ actions: say('x') }, ...wanted('a')], []],
  ];
  for (const [name, current, lines, expected] of cases) assert.deepEqual(summary(buildSectionSnapshotCommands(current, 's', lines)), expected, name);
});

test('a line stored without dialogue is changed only by words written in it', () => {
  const silent = { lines: { items: { a: { id: 'a', actions: { background: { resourceId: 'bg' } } } }, tree: [{ id: 'a' }] } };
  const cases = [
    ['the editor\'s empty dialogue', { content: [{ text: '' }] }, []],
    ['no dialogue', undefined, []],
    ['words', { content: [{ text: 'hi' }] }, [['line.update_actions', 'a']]],
    ['an empty dialogue with a speaker', { characterId: 'k', content: [{ text: '' }] }, [['line.update_actions', 'a']]],
  ];
  for (const [name, dialogue, expected] of cases) {
    const lines = [{ id: 'a', actions: { background: { resourceId: 'bg' }, ...(dialogue ? { dialogue } : {}) } }];
    assert.deepEqual(summary(buildSectionSnapshotCommands(silent, 's', lines)), expected, name);
  }
  const emptied = { lines: { items: { a: { id: 'a', actions: say('hi') } }, tree: [{ id: 'a' }] } };
  assert.deepEqual(summary(buildSectionSnapshotCommands(emptied, 's', [{ id: 'a', actions: say('') }])), [['line.update_actions', 'a']], 'words taken out are stored');
});
