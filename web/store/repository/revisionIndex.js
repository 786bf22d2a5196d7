// One pass over the history gives, per scene partition token, the last revisions that matter to its lines
// and to its overview, and the bootstrap event; appended events keep it current.
import { MAIN_PARTITION } from '../events/partitions.js';

const VERBS = ['create', 'update', 'move', 'delete'];
const OVERVIEW_MAIN_TYPES = new Set([
  'project.create', 'story.update',
  ...['scene', 'section', 'line', 'layout', 'layout.element', 'control', 'control.element']
    .flatMap((family) => VERBS.map((verb) => `${family}.${verb}`)),
]);

export function isOverviewMainEvent(event) {
  return event.partition === MAIN_PARTITION && OVERVIEW_MAIN_TYPES.has(event.type);
}

function tokenOf(partition) {
  if (partition.startsWith('m:s:')) return partition.slice(4);
  if (partition.startsWith('s:')) return partition.slice(2);
  return undefined;
}

export function createRevisionIndex() {
  const relevant = new Map();
  const anyScene = new Map();
  let lastMainOverview = 0;
  let bootstrap;

  function add(event) {
    const { committedId, partition, type } = event;
    if (bootstrap === undefined && type === 'project.create') bootstrap = event;
    if (isOverviewMainEvent(event)) lastMainOverview = committedId;
    const token = tokenOf(partition);
    if (token === undefined) return;
    anyScene.set(token, committedId);
    if (partition.startsWith('s:') || type.startsWith('line.') || type.startsWith('section.')) relevant.set(token, committedId);
  }

  return {
    add,
    /** Last event that changes the lines or sections of the scene. */
    latestRelevant: (token) => relevant.get(token) ?? 0,
    /** Last event that can change the scene's overview. */
    latestOverview: (token) => Math.max(anyScene.get(token) ?? 0, lastMainOverview),
    bootstrap: () => bootstrap,
  };
}
