// What a preview must load, found in runtime project data: the resources that scenes, layouts and controls
// name, and the files behind them as asset entries {url, type}.
import { BUILT_IN_SHAPES } from '../../export/particles.js';

const REFERENCE_KEYS = new Set([
  'resourceId', 'guiId', 'bgmId', 'sfxId', 'layoutId', 'characterId', 'transformId', 'textStyleId', 'fontId',
  'fontFileId', 'colorId', 'strokeColorId', 'particleId', 'imageId', 'hoverSoundId', 'clickSoundId', 'hoverImageId',
  'clickImageId', 'thumbImageId', 'barImageId', 'hoverThumbImageId', 'hoverBarImageId',
]);
// Layouts, controls and text styles name further resources of their own, so they are walked in turn.
const WALKED = new Set(['layouts', 'controls', 'textStyles']);
export const PREVIEW_COLLECTIONS = Object.freeze([
  'images', 'spritesheets', 'videos', 'sounds', 'particles', 'fonts', 'colors', 'textStyles', 'layouts', 'controls',
  'characters', 'transforms', 'animations',
]);
const FILE_KEYS = new Set(['fileId', 'url', 'src', 'soundSrc', 'thumbSrc', 'barSrc', 'hoverUrl', 'clickUrl', 'fontFileId', 'fontFamily', 'texture']);
const SKIPPED_PREFIXES = ['data:', 'blob:', 'http://', 'https://'];
const TRANSITIONS = new Set(['sectionTransition', 'resetStoryAtSection']);
const LAYOUT_KINDS = new Set([undefined, 'layout', 'control']);

const isObject = (value) => value !== null && typeof value === 'object';
const has = (map, id) => isObject(map) && typeof id === 'string' && Object.hasOwn(map, id);

/** Calls `visit(key, value, parent)` for every property below `value`, depth first. */
function walk(value, visit, seen = new Set()) {
  if (!isObject(value) || seen.has(value)) return;
  seen.add(value);
  for (const [key, child] of Object.entries(value)) {
    visit(key, child, value);
    walk(child, visit, seen);
  }
}

/** Resources named from `value`, as collection -> Set of ids; layouts, controls and text styles are followed. */
export function collectReferencedResources(resources, value) {
  const selected = Object.fromEntries(PREVIEW_COLLECTIONS.map((kind) => [kind, new Set()]));
  const pending = [value];
  const add = (id) => {
    for (const kind of PREVIEW_COLLECTIONS) {
      if (!has(resources?.[kind], id) || selected[kind].has(id)) continue;
      selected[kind].add(id);
      if (WALKED.has(kind)) pending.push(resources[kind][id]);
    }
  };
  while (pending.length > 0) {
    walk(pending.pop(), (key, child) => {
      if (REFERENCE_KEYS.has(key) && typeof child === 'string') add(child);
      if (key === 'character' && Array.isArray(child?.items)) child.items.forEach((item) => typeof item?.id === 'string' && add(item.id));
    });
  }
  return selected;
}

function fileText(key, text) {
  if (text.includes('${') || SKIPPED_PREFIXES.some((prefix) => text.startsWith(prefix))) return undefined;
  if ((key === 'src' || key === 'texture') && BUILT_IN_SHAPES.has(text)) return undefined;
  return text.startsWith('file:') ? text.slice('file:'.length) : text;
}

function typeFor(key, parent) {
  if (key === 'soundSrc') return parent.soundFileType ?? parent.fileType ?? 'audio/*';
  return typeof parent.fileType === 'string' ? parent.fileType : 'image/png';
}

/** Asset entries for the selected resources: unique by URL; a specific type replaces the "image/png" guess. */
export function assetEntriesFromResources(resources, selected) {
  const byUrl = new Map();
  const addEntry = (url, type) => {
    if (url === undefined || url === '') return;
    const known = byUrl.get(url);
    if (!known) byUrl.set(url, { url, type });
    else if (known.type === 'image/png' && type !== 'image/png') known.type = type;
  };
  for (const kind of PREVIEW_COLLECTIONS) {
    for (const id of selected[kind] ?? []) {
      walk({ item: resources[kind][id] }, (key, child, parent) => {
        if (typeof child === 'string' && (FILE_KEYS.has(key) || child.startsWith('file:'))) addEntry(fileText(key, child), typeFor(key, parent));
        if (key === 'textures' && Array.isArray(child)) child.forEach((text) => typeof text === 'string' && addEntry(fileText('textures', text), typeFor('textures', parent)));
      });
    }
  }
  return [...byUrl.values()];
}

/** Scene ids named by `sceneId` keys below `value`. */
export function sceneIdsInObject(story, value) {
  const ids = new Set();
  walk(value, (key, child) => key === 'sceneId' && has(story?.scenes, child) && ids.add(child));
  return [...ids];
}

/** Layout and control ids named by `layoutId`, or by `resourceId` whose `resourceType` is absent, "layout" or "control". */
export function layoutIdsInObject(resources, value) {
  const ids = new Set();
  walk(value, (key, child, parent) => {
    if (typeof child !== 'string') return;
    const named = key === 'layoutId' || (key === 'resourceId' && LAYOUT_KINDS.has(parent.resourceType));
    if (named && (has(resources?.layouts, child) || has(resources?.controls, child))) ids.add(child);
  });
  return [...ids];
}

function sceneOfSection(story, sectionId) {
  return Object.keys(story?.scenes ?? {}).find((id) => has(story.scenes[id]?.sections, sectionId));
}

/**
 * Scenes a preview may reach from `sceneId`: the scene, then every scene its transitions name, transitively,
 * including transitions inside the events of the layouts and controls that the reached scenes show.
 */
export function reachableSceneIds(projectData, sceneId) {
  const { story, resources } = projectData ?? {};
  if (!has(story?.scenes, sceneId)) return [];
  const reached = new Set([sceneId]);
  const walkedLayouts = new Set();
  const pending = [story.scenes[sceneId]];
  const reach = (id) => {
    if (id === undefined || reached.has(id)) return;
    reached.add(id);
    pending.push(story.scenes[id]);
  };
  while (pending.length > 0) {
    const value = pending.pop();
    walk(value, (key, child) => {
      if (!TRANSITIONS.has(key) || !isObject(child)) return;
      reach(has(story.scenes, child.sceneId) ? child.sceneId : sceneOfSection(story, child.sectionId));
    });
    for (const id of layoutIdsInObject(resources, value)) {
      if (walkedLayouts.has(id)) continue;
      walkedLayouts.add(id);
      pending.push(resources.layouts?.[id] ?? resources.controls?.[id]);
    }
  }
  return [...reached];
}

/**
 * The input of the graphics service's `loadAssets` for preview entries: each file keyed by its id (the runtime
 * names its files by id), with the URL that `fileUrl(fileId)` resolves to.
 */
export async function previewAssetMap(entries, fileUrl) {
  const resolved = await Promise.all(entries.map(async (entry) => [entry.url, { url: await fileUrl(entry.url), type: entry.type }]));
  return Object.fromEntries(resolved);
}

export function previewAssetsForObject(projectData, value) {
  const resources = projectData?.resources ?? {};
  return assetEntriesFromResources(resources, collectReferencedResources(resources, value));
}

export function previewAssetsForScenes(projectData, sceneIds) {
  const scenes = sceneIds.filter((id) => has(projectData?.story?.scenes, id)).map((id) => projectData.story.scenes[id]);
  return previewAssetsForObject(projectData, scenes);
}

/** The assets of a scene and of every scene it can reach. */
export function previewAssetsForScene(projectData, sceneId) {
  return previewAssetsForScenes(projectData, reachableSceneIds(projectData, sceneId));
}

export function previewAssetsForLayouts(projectData, layoutIds) {
  const resources = projectData?.resources ?? {};
  const layouts = layoutIds.map((id) => resources.layouts?.[id] ?? resources.controls?.[id]).filter(Boolean);
  return previewAssetsForObject(projectData, layouts);
}
