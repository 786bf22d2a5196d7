import { maskImageIds } from './animations.js';
import { textureImageIds } from './particles.js';
import { pruneCollectionToIds, pruneScenesToStory } from './prune.js';
import { KIND_NAMES, buildResourceIndex, resolveReference, walkReferences } from './resourceIndex.js';
import { traverseStory } from './storyTraversal.js';
import { TEXT_TYPES } from './layout/elementTypes.js';
import { idsInTreeOrder } from './layout/tree.js';
import { deepCopy, isNonEmptyText, itemsOf } from './values.js';

// Kinds whose items name further resources, in the order their queues are worked.
const QUEUED_KINDS = ['layouts', 'controls', 'particles', 'textStyles', 'characters', 'animations'];
const FILE_KINDS = ['images', 'spritesheets', 'videos', 'sounds', 'fonts'];
const PRUNED_KINDS = ['images', 'spritesheets', 'videos', 'sounds', 'particles', 'animations', 'transforms', 'characters', 'fonts', 'colors', 'textStyles', 'layouts', 'controls'];

function createMarker(state, index) {
  const used = Object.fromEntries(KIND_NAMES.map((kind) => [kind, []]));
  const marked = Object.fromEntries(KIND_NAMES.map((kind) => [kind, new Set()]));
  const queues = Object.fromEntries(QUEUED_KINDS.map((kind) => [kind, []]));
  const mark = (kind, id) => {
    if (!isNonEmptyText(id) || marked[kind].has(id)) return;
    marked[kind].add(id);
    used[kind].push(id);
    if (Object.hasOwn(queues, kind)) queues[kind].push(id);
    if (kind === 'sprites') mark('characters', index.sprites.get(id)?.characterId);
  };
  const markReferences = (value) => walkReferences(value, (key, id) => {
    resolveReference(index, key, id).forEach((kind) => mark(kind, id));
  });
  const itemOf = (kind, id) => (index.byKind[kind].has(id) ? state[kind].items[id] : undefined);
  const markImages = (ids) => ids.filter((id) => index.byKind.images.has(id)).forEach((id) => mark('images', id));
  // A text element without a style of its own is drawn with the project's first
  // text style, so that style is used too.
  const firstTextStyle = idsInTreeOrder(state?.textStyles).find((id) => index.byKind.textStyles.has(id));
  const markElements = (item) => {
    markReferences(item);
    const unstyled = Object.values(itemsOf(item.elements))
      .some((element) => TEXT_TYPES.has(element?.type) && !index.byKind.textStyles.has(element.textStyleId));
    if (unstyled) mark('textStyles', firstTextStyle);
  };
  const work = {
    layouts: markElements,
    controls: markElements,
    particles: (item) => markImages(textureImageIds(item, state.images)),
    textStyles: (item) => markReferences(item),
    characters: (item) => Object.keys(itemsOf(item.sprites)).filter((id) => index.sprites.has(id)).forEach((id) => mark('sprites', id)),
    animations: (item) => {
      markReferences(item.animation);
      markImages(maskImageIds(item.animation?.mask, state.images));
    },
  };
  const drain = () => {
    while (QUEUED_KINDS.some((kind) => queues[kind].length > 0)) {
      for (const kind of QUEUED_KINDS) {
        while (queues[kind].length > 0) {
          const item = itemOf(kind, queues[kind].shift());
          if (item) work[kind](item);
        }
      }
    }
  };
  return { used, mark, markReferences, drain };
}

function fileIdsOf(state, used, index) {
  const fileIds = new Set();
  const add = (fileId) => {
    if (fileId !== undefined && fileId !== null && fileId !== '') fileIds.add(String(fileId));
  };
  for (const kind of FILE_KINDS) for (const id of used[kind]) add(itemsOf(state[kind])[id]?.fileId);
  for (const id of used.sprites) add(index.sprites.get(id)?.fileId);
  return [...fileIds];
}

/** Everything a release's story can reach: story ids, used resource ids by kind and the files behind them. */
export function collectUsedResources(state) {
  const index = buildResourceIndex(state);
  const story = traverseStory(state, index);
  const marker = createMarker(state, index);
  marker.markReferences(pruneScenesToStory(state?.scenes, story));
  marker.drain();
  return { story, usedIds: marker.used, resources: marker.used, fileIds: fileIdsOf(state, marker.used, index) };
}

/** A copy of the state holding only what the usage report names; variables stay whole unless told otherwise. */
export function pruneToUsedResources(state, report, { keepAllVariables = true } = {}) {
  const out = {};
  for (const key of Object.keys(state)) {
    if (key === 'story') out.story = { ...deepCopy(state.story), initialSceneId: report.story?.initialSceneId ?? state.story?.initialSceneId };
    else if (key === 'scenes') out.scenes = pruneScenesToStory(state.scenes, report.story);
    else if (PRUNED_KINDS.includes(key) || (key === 'variables' && !keepAllVariables)) out[key] = pruneCollectionToIds(state[key], report.usedIds[key] ?? []);
    else out[key] = deepCopy(state[key]);
  }
  return out;
}
