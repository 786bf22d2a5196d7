// Where every section and line of a sealed state sits, so that look-ups across the story need not search
// every scene. An index belongs to one sealed state and names the place of every section and line in it; it
// may keep places of removed ones too, since every place read is checked against the state itself. A batch's
// working state, a copy of a sealed base, reads its base's index after the places its own commands gave to
// new or moved sections and lines (a section is only ever added by its create, a line by its create or move).
// When the batch succeeds, the base's index moves to the new state with those places added; the base builds
// a new one if looked into again.
import { isSealedState } from './sealedStates.js';
import { hasOwn, isObject } from './values.js';

const indexes = new WeakMap(); // sealed state → places: { sections: Map id → sceneId, lines: Map id → sectionId }
// working root → { base, places }: the sealed state it was copied from, and the places its commands gave, per
// id one parent id or a list of them newest last; a place is noted before the command runs, so a line being
// moved is still looked up where it was
const batches = new WeakMap();

const newPlaces = () => ({ sections: new Map(), lines: new Map() });

/** The scenes that hold sections: every non-folder scene, in item order. */
export function eachStoryScene(state, visit) {
  const { items } = state.scenes;
  for (const sceneId in items) {
    if (!hasOwn(items, sceneId)) continue;
    const scene = items[sceneId];
    if (scene.type === 'folder' || !isObject(scene.sections)) continue;
    const found = visit(scene);
    if (found) return found;
  }
  return undefined;
}

function buildIndex(state) {
  const index = newPlaces();
  const place = (map, id, parentId) => {
    if (!map.has(id)) map.set(id, parentId);
  };
  eachStoryScene(state, (scene) => {
    const { items } = scene.sections;
    for (const sectionId in items) {
      if (!hasOwn(items, sectionId)) continue;
      place(index.sections, sectionId, scene.id);
      const lines = isObject(items[sectionId].lines) ? items[sectionId].lines.items : undefined;
      if (isObject(lines)) for (const lineId in lines) if (hasOwn(lines, lineId)) place(index.lines, lineId, sectionId);
    }
  });
  return index;
}

function indexOf(base) {
  let index = indexes.get(base);
  if (index === undefined) {
    index = buildIndex(base);
    indexes.set(base, index);
  }
  return index;
}

/** Marks `copy` as a working root made from the sealed state `base`. */
export function rememberBase(copy, base) {
  if (isSealedState(base)) batches.set(copy, { base, places: undefined });
}

/**
 * Marks `root`, a whole new state a command made in the middle of a batch, as its own base: its index is built
 * from it when first needed, and the places the batch's later commands give are read after it.
 */
export function rememberNewRoot(root) {
  batches.set(root, { base: root, places: undefined });
}

/** Notes that a command of the batch on `root` puts a section (kind 'sections') or line ('lines') under `parentId`. */
export function notePlace(root, kind, id, parentId) {
  const batch = batches.get(root);
  if (batch === undefined) return;
  batch.places ??= newPlaces();
  const { places } = batch;
  const noted = places[kind].get(id);
  if (noted === undefined) places[kind].set(id, parentId);
  else if (!Array.isArray(noted)) {
    if (noted !== parentId) places[kind].set(id, [noted, parentId]);
  } else if (!noted.includes(parentId)) noted.push(parentId);
}

/** Told by `findPlaced` when `state` has no index to use. */
export const NO_INDEX = Symbol('no index');

/**
 * Tries the places of `id` in `state`, newest first, with `lookUp(state, parentId, id)` and returns the first
 * thing it finds (undefined when none does), or NO_INDEX when `state` has no index to use.
 */
export function findPlaced(state, kind, id, lookUp) {
  const batch = batches.get(state);
  const base = batch !== undefined ? batch.base : isSealedState(state) ? state : undefined;
  if (base === undefined) return NO_INDEX;
  const noted = batch?.places?.[kind].get(id);
  if (noted !== undefined && !Array.isArray(noted)) {
    const found = lookUp(state, noted, id);
    if (found !== undefined) return found;
  } else if (noted !== undefined) {
    for (let i = noted.length - 1; i >= 0; i -= 1) {
      const found = lookUp(state, noted[i], id);
      if (found !== undefined) return found;
    }
  }
  const indexed = indexOf(base)[kind].get(id);
  return indexed === undefined ? undefined : lookUp(state, indexed, id);
}

/**
 * Hands the index of the base of `state`, a checked batch result, to `state`, with the places where the
 * batch's new and moved sections and lines ended; `placeOf(kind, id)` finds one in `state`. A section or
 * line given one place only is there unless removed (every other place it took was noted too), so only
 * those given several are looked up.
 */
export function carryStoryIndex(state, placeOf) {
  const { base, places } = batches.get(state) ?? {};
  const index = base === undefined ? undefined : indexes.get(base);
  const ended = []; // kind, id, parentId, ... of those given several places (an id may read as a kind)
  if (index !== undefined && places !== undefined) {
    for (const kind of ['sections', 'lines']) {
      places[kind].forEach((noted, id) => Array.isArray(noted) && ended.push(kind, id, placeOf(kind, id)));
    }
  }
  // The result no longer needs its base: kept, every state would hold the one before it alive.
  batches.delete(state);
  if (index === undefined) return;
  indexes.delete(base);
  if (places !== undefined) {
    for (const kind of ['sections', 'lines']) {
      // A batch on a state without any (the empty one a cold open starts from) hands its places over whole.
      if (index[kind].size === 0 && !ended.includes(kind)) index[kind] = places[kind];
      else places[kind].forEach((noted, id) => Array.isArray(noted) || index[kind].set(id, noted));
    }
  }
  for (let i = 0; i < ended.length; i += 3) if (ended[i + 2] !== undefined) index[ended[i]].set(ended[i + 1], ended[i + 2]);
  indexes.set(state, index);
}
