// The sections overview's graph: each section a node placed in columns by how many transitions it lies from
// the scene's first section, arrows for the transitions between sections of this scene.
import { DEAD_END_MESSAGE } from './sectionStatistics.js';

export const NODE_WIDTH = 180;
export const NODE_HEIGHT = 64;
export const COLUMN_GAP = 80;
export const ROW_GAP = 24;
const MARGIN = 16;
const BEND = 60;
const HEAD = 10;

const localTarget = (sceneId, key) => (key.startsWith(`${sceneId}::`) ? key.slice(sceneId.length + 2) : null);

/** Column of each section: its distance from the first one; sections it never reaches follow in their own column. */
function columnsOf(statistics, edgesFrom) {
  const columns = new Map();
  const queue = statistics.length ? [statistics[0].sectionId] : [];
  if (queue.length) columns.set(queue[0], 0);
  while (queue.length) {
    const id = queue.shift();
    for (const to of edgesFrom.get(id) ?? []) {
      if (columns.has(to)) continue;
      columns.set(to, columns.get(id) + 1);
      queue.push(to);
    }
  }
  const unreached = Math.max(-1, ...columns.values()) + 1;
  for (const entry of statistics) if (!columns.has(entry.sectionId)) columns.set(entry.sectionId, unreached);
  return columns;
}

/** From the right side of `a` to the left side of `b`, curving so that it always enters `b` from the left. */
function arrow(a, b) {
  const [x1, y1, x2, y2] = [a.x + NODE_WIDTH, a.y + NODE_HEIGHT / 2, b.x, b.y + NODE_HEIGHT / 2];
  return {
    path: `M${x1},${y1} C${x1 + BEND},${y1} ${x2 - BEND},${y2} ${x2},${y2}`,
    head: `M${x2},${y2} L${x2 - HEAD},${y2 - HEAD / 2} L${x2 - HEAD},${y2 + HEAD / 2} Z`,
  };
}

/** `statistics`: the scene's section statistics in order. Positions are in pixels from the top left. */
export function sectionGraph(statistics, sceneId, selectedSectionId) {
  const ids = new Set(statistics.map((entry) => entry.sectionId));
  const links = statistics.flatMap((entry) => entry.targets
    .map((key) => localTarget(sceneId, key))
    .filter((to) => to !== null && ids.has(to) && to !== entry.sectionId)
    .map((to) => ({ from: entry.sectionId, to })));
  const edgesFrom = new Map();
  for (const { from, to } of links) edgesFrom.set(from, [...(edgesFrom.get(from) ?? []), to]);
  const columns = columnsOf(statistics, edgesFrom);
  const rows = new Map();
  const nodes = statistics.map((entry, index) => {
    const column = columns.get(entry.sectionId);
    const row = rows.get(column) ?? 0;
    rows.set(column, row + 1);
    const [x, y] = [MARGIN + column * (NODE_WIDTH + COLUMN_GAP), MARGIN + row * (NODE_HEIGHT + ROW_GAP)];
    return {
      id: entry.sectionId,
      label: `${index + 1}. ${entry.name}`,
      counts: `${entry.lineCount} lines, ${entry.choiceCount} choices, ${entry.outgoingCount} outgoing`,
      x,
      y,
      width: NODE_WIDTH,
      height: NODE_HEIGHT,
      transform: `translate(${x},${y})`,
      isDeadEnd: entry.isDeadEnd,
      warning: entry.isDeadEnd ? DEAD_END_MESSAGE : '',
      isInitial: entry.isInitial,
      selected: entry.sectionId === selectedSectionId,
    };
  });
  const byId = new Map(nodes.map((node) => [node.id, node]));
  const edges = links.map((link) => ({ ...link, ...arrow(byId.get(link.from), byId.get(link.to)) }));
  const width = Math.max(0, ...nodes.map((node) => node.x + NODE_WIDTH)) + MARGIN;
  const height = Math.max(0, ...nodes.map((node) => node.y + NODE_HEIGHT)) + MARGIN;
  return { nodes, edges, width, height };
}
