// Copy on write for a batch that starts from a sealed state: before a reducer runs, every
// object it changes that still belongs to a sealed state is replaced by a copy, and so is
// every object on the way to it from the root. Reducers then change their state in place as
// always, and everything they leave alone stays shared.
import { keysOf } from './keyOrder.js';
import { isSealedPart, noteChangedItems, trackChangedItems } from './sealedStates.js';
import { notePlace, rememberBase } from './storyIndex.js';
import { findLine, findSection } from './storyLookups.js';
import { copyTable, deepCopy, getOwn, isObject, setOwn, shallowCopy } from './values.js';

// `copy(value, keys)`: how to copy a sealed value, a record by default.
function own(parent, key, copy = shallowCopy, keys = undefined) {
  const value = getOwn(parent, key);
  if (!isSealedPart(value)) return value;
  const owned = copy(value, keys);
  setOwn(parent, key, owned);
  return owned;
}

const ownItems = (collection, keys) => own(collection, 'items', copyTable, keys);

// Tree operations change nodes (their children lists) in place, so a nested tree is copied
// whole; a flat tree (lines) only ever changes its own list. `itemKeys`: the keys of the
// items, when known, in their order.
function ownCollection(parent, key, { tree = false, flat = false, itemKeys } = {}) {
  const collection = own(parent, key);
  if (!isObject(collection)) return collection;
  ownItems(collection, itemKeys);
  if (tree && isSealedPart(collection.tree)) collection.tree = flat ? shallowCopy(collection.tree) : deepCopy(collection.tree);
  return collection;
}

function ownScene(state, sceneId) {
  return own(ownItems(own(state, 'scenes')), sceneId);
}

function ownSections(state, sceneId, tree) {
  const scene = ownScene(state, sceneId);
  return isObject(scene) ? ownCollection(scene, 'sections', { tree }) : undefined;
}

function sealedItemKeys(collection) {
  return isSealedPart(collection) && isObject(collection.items) ? keysOf(collection.items) : undefined;
}

// A sealed object only ever holds sealed ones, so when a collection and the parts a command changes in it
// are not sealed, nothing on the way to it from the root is either: there is nothing to copy.
function isOwnedCollection(collection, tree) {
  return isObject(collection) && !isSealedPart(collection) && !isSealedPart(collection.items) && !(tree && isSealedPart(collection.tree));
}

// A collection of lines copied from a sealed one remembers the ids its commands name and the key order
// it was copied in; one made in the batch itself is new throughout and checked whole. `keepsOrder`: the
// command only adds new lines or sets ones the collection holds, so the other keys keep their order.
function ownLines(state, found, { tree, keepsOrder }, lineIds) {
  if (found === undefined) return;
  const current = getOwn(found.section, 'lines');
  if (isOwnedCollection(current, tree)) {
    noteChangedItems(current, lineIds, keepsOrder);
    return;
  }
  const sections = ownSections(state, found.scene.id, false);
  const section = isObject(sections) ? own(sections.items, found.section.id) : undefined;
  if (!isObject(section)) return;
  const before = getOwn(section, 'lines');
  const itemKeys = sealedItemKeys(before);
  const lines = ownCollection(section, 'lines', { tree, flat: true, itemKeys });
  if (!isObject(lines)) return;
  if (lines !== before) trackChangedItems(lines, before, itemKeys);
  noteChangedItems(lines, lineIds, keepsOrder);
}

const sectionsOf = (tree) => (state, sectionIds) => {
  for (const sectionId of sectionIds) {
    const found = findSection(state, sectionId);
    if (found !== undefined) ownSections(state, found.scene.id, tree);
  }
};

const linesOf = (change) => (state, lineIds) => {
  for (const lineId of lineIds) ownLines(state, findLine(state, lineId), change, [lineId]);
};

const ADDS = { tree: true, keepsOrder: true };
const SETS = { tree: false, keepsOrder: true };
const REORDERS = { tree: true, keepsOrder: false };

const ownScenes = (tree) => (state) => ownCollection(state, 'scenes', { tree });
const ownSectionsOf = sectionsOf(true);
const ownSectionsSet = sectionsOf(false);
const ownLinesOf = linesOf(REORDERS);
const ownLinesSet = linesOf(SETS);

// What each story command changes, and where it puts new or moved sections and lines (the story
// index reads those places). The bootstrap event builds a new state of its own.
const STORY_TARGETS = {
  'project.create': () => {},
  'story.update': (state) => own(state, 'story'),
  'scene.create': ownScenes(true),
  'scene.update': ownScenes(false),
  'scene.move': ownScenes(true),
  'scene.delete': (state) => {
    ownScenes(true)(state);
    own(state, 'story');
  },
  'section.create': (state, payload) => {
    ownSections(state, payload.sceneId, true);
    notePlace(state, 'sections', payload.sectionId, payload.sceneId);
  },
  'section.update': (state, payload) => ownSectionsSet(state, [payload.sectionId]),
  'section.delete': (state, payload) => ownSectionsOf(state, payload.sectionIds),
  'section.move': (state, payload) => ownSectionsOf(state, [payload.sectionId]),
  'line.create': (state, payload) => {
    ownLines(state, findSection(state, payload.sectionId), ADDS, payload.lines.map(({ lineId }) => lineId));
    for (const { lineId } of payload.lines) notePlace(state, 'lines', lineId, payload.sectionId);
  },
  'line.update_actions': (state, payload) => ownLinesSet(state, [payload.lineId]),
  'line.delete': (state, payload) => ownLinesOf(state, payload.lineIds),
  'line.move': (state, payload) => {
    ownLinesOf(state, [payload.lineId]);
    ownLines(state, findSection(state, payload.toSectionId), REORDERS, [payload.lineId]);
    notePlace(state, 'lines', payload.lineId, payload.toSectionId);
  },
};

// Every other command changes resource collections and tags only, never the story.
const STORY_KEYS = ['project', 'story', 'scenes'];

function ownResources(state) {
  for (const key of Object.keys(state)) {
    if (!STORY_KEYS.includes(key) && isSealedPart(state[key])) setOwn(state, key, deepCopy(state[key]));
  }
}

/** Returns the state to hand to the reducer of a checked command: `state` itself or its copy. */
export function claimCommandTargets(state, type, payload) {
  let root = state;
  if (isSealedPart(state)) {
    root = shallowCopy(state);
    rememberBase(root, state);
  }
  (getOwn(STORY_TARGETS, type) ?? ownResources)(root, payload);
  return root;
}
