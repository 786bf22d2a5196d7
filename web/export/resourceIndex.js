// Which ids a project holds, by resource kind, and how reference keys find them.
import { isObject, itemsOf } from './values.js';

/** Resource kinds: collection and the item type that counts; sprites live inside characters. */
export const RESOURCE_KINDS = Object.freeze([
  ['images', 'image'], ['spritesheets', 'spritesheet'], ['videos', 'video'], ['sounds', 'sound'],
  ['particles', 'particle'], ['animations', 'animation'], ['transforms', 'transform'], ['characters', 'character'],
  ['fonts', 'font'], ['colors', 'color'], ['textStyles', 'textStyle'], ['layouts', 'layout'], ['controls', 'control'],
  ['variables', 'variable'], ['sprites', null],
].map(([kind, type]) => Object.freeze({ kind, collection: type ? kind : null, type })));

export const KIND_NAMES = RESOURCE_KINDS.map(({ kind }) => kind);

export const STORY_KEYS = Object.freeze(['resourceId', 'transformId', 'sceneId', 'sectionId', 'characterId', 'animation', 'layoutId', 'guiId', 'bgmId', 'sfxId', 'variableId']);
export const ELEMENT_KEYS = Object.freeze([
  'resourceId', 'layoutId', 'fragmentLayoutId', 'particleId', 'sceneId', 'sectionId', 'variableId', 'imageId', 'hoverSoundId',
  'clickSoundId', 'hoverImageId', 'clickImageId', 'thumbImageId', 'barImageId', 'hoverThumbImageId', 'hoverBarImageId',
  'textStyleId', 'hoverTextStyleId', 'clickTextStyleId', 'fontFileId',
]);
export const STYLE_KEYS = Object.freeze(['colorId', 'strokeColorId', 'fontId']);
export const REFERENCE_KEYS = new Set([...STORY_KEYS, ...ELEMENT_KEYS, ...STYLE_KEYS]);

const IMAGE_KEYS = ['imageId', 'hoverImageId', 'clickImageId', 'thumbImageId', 'barImageId', 'hoverThumbImageId', 'hoverBarImageId'];

/** Candidate kinds of each reference key, in the order they are tried. */
export const REFERENCE_TARGET_KINDS = Object.freeze({
  resourceId: ['controls', 'layouts', 'images', 'spritesheets', 'videos', 'sounds', 'particles', 'animations', 'transforms', 'characters', 'textStyles', 'colors', 'fonts', 'variables', 'sprites'],
  transformId: ['transforms'],
  characterId: ['characters'],
  animation: ['animations'],
  layoutId: ['layouts'],
  fragmentLayoutId: ['layouts'],
  bgmId: ['sounds'],
  sfxId: ['sounds'],
  hoverSoundId: ['sounds'],
  clickSoundId: ['sounds'],
  variableId: ['variables'],
  ...Object.fromEntries(IMAGE_KEYS.map((key) => [key, ['images']])),
  particleId: ['particles'],
  textStyleId: ['textStyles'],
  hoverTextStyleId: ['textStyles'],
  clickTextStyleId: ['textStyles'],
  colorId: ['colors'],
  strokeColorId: ['colors'],
  fontId: ['fonts'],
  fontFileId: ['fonts'],
});

export const candidateKinds = (key) => (Object.hasOwn(REFERENCE_TARGET_KINDS, key) ? REFERENCE_TARGET_KINDS[key] : []);

/** The ids of every kind, the kinds of every id, and every character sprite with its owner and file. */
export function buildResourceIndex(state) {
  const byKind = Object.fromEntries(KIND_NAMES.map((kind) => [kind, new Set()]));
  const byId = new Map();
  const sprites = new Map();
  const hold = (kind, id) => {
    byKind[kind].add(id);
    if (!byId.has(id)) byId.set(id, new Set());
    byId.get(id).add(kind);
  };
  for (const { kind, collection, type } of RESOURCE_KINDS) {
    if (!collection) continue;
    for (const [id, item] of Object.entries(itemsOf(state?.[collection]))) if (item?.type === type) hold(kind, id);
  }
  for (const characterId of byKind.characters) {
    for (const [id, sprite] of Object.entries(itemsOf(state.characters.items[characterId].sprites))) {
      if (!isObject(sprite) || sprite.type === 'folder') continue;
      sprites.set(id, { characterId, fileId: sprite.fileId });
      hold('sprites', id);
    }
  }
  return { byKind, byId, sprites };
}

/** The kinds a reference (key, id) resolves to: its candidate kinds that hold the id, else every kind holding it. */
export function resolveReference(index, key, id) {
  const matched = candidateKinds(key).filter((kind) => index.byKind[kind].has(id));
  return matched.length > 0 ? matched : [...(index.byId.get(id) ?? [])];
}

/** Calls visit(key, value, holder) for every own property at any depth below the value. */
export function walkProperties(value, visit) {
  if (Array.isArray(value)) {
    value.forEach((entry) => walkProperties(entry, visit));
    return;
  }
  if (!isObject(value)) return;
  for (const key of Object.keys(value)) {
    visit(key, value[key], value);
    walkProperties(value[key], visit);
  }
}

/** Calls visit(key, id) for every reference (a reference key holding a text) below the value. */
export function walkReferences(value, visit) {
  walkProperties(value, (key, entry) => {
    if (REFERENCE_KEYS.has(key) && typeof entry === 'string') visit(key, entry);
  });
}
