import assert from 'node:assert/strict';
import { test } from 'node:test';
import { COLUMN_GAP, NODE_HEIGHT, NODE_WIDTH, ROW_GAP, sectionGraph } from './sectionGraph.js';

const entry = (sectionId, targets = [], extra = {}) => ({
  sectionId, name: sectionId, lineCount: 2, choiceCount: 0, targets, outgoingCount: targets.length,
  isDeadEnd: targets.length === 0, isInitial: false, ...extra,
});
const place = (graph) => Object.fromEntries(graph.nodes.map((node) => [node.id, [node.x, node.y]]));
const column = (n) => 16 + n * (NODE_WIDTH + COLUMN_GAP);
const row = (n) => 16 + n * (NODE_HEIGHT + ROW_GAP);

test('a branching scene: columns by distance from the first section, a loop back and a self loop draw no new column', () => {
  const graph = sectionGraph([
    entry('start', ['s::left', 's::right']),
    entry('left', ['s::end', 's::start']),
    entry('right', ['s::end', 's::right', 'other::x']),
    entry('end'),
    entry('lost', ['s::end']),
  ], 's', 'right');
  assert.deepEqual(place(graph), {
    start: [column(0), row(0)], left: [column(1), row(0)], right: [column(1), row(1)], end: [column(2), row(0)], lost: [column(3), row(0)],
  });
  assert.deepEqual(graph.edges.map(({ from, to }) => ({ from, to })), [
    { from: 'start', to: 'left' }, { from: 'start', to: 'right' }, { from: 'left', to: 'end' }, { from: 'left', to: 'start' },
    { from: 'right', to: 'end' }, { from: 'lost', to: 'end' },
  ]);
  const toLeft = graph.edges.find((edge) => edge.to === 'left');
  assert.equal(toLeft.path, `M${column(0) + NODE_WIDTH},${row(0) + 32} C${column(0) + NODE_WIDTH + 60},${row(0) + 32} ${column(1) - 60},${row(0) + 32} ${column(1)},${row(0) + 32}`);
  const right = graph.nodes.find((node) => node.id === 'right');
  assert.deepEqual([right.label, right.counts, right.selected], ['3. right', '2 lines, 0 choices, 3 outgoing', true]);
  assert.equal(graph.nodes.find((node) => node.id === 'end').isDeadEnd, true);
  assert.equal(graph.width, column(3) + NODE_WIDTH + 16);
});

test('a transition to a section that no longer exists draws no arrow; an empty scene is an empty graph', () => {
  assert.deepEqual(sectionGraph([entry('a', ['s::gone'])], 's', 'a').edges, []);
  assert.deepEqual(sectionGraph([], 's', null), { nodes: [], edges: [], width: 16, height: 16 });
});
