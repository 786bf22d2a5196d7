import { compile } from './layout/compile.js';
import { nestedNodes, schemaVersionOf } from './layout/tree.js';
import { toRuntimeAnimation } from './animations.js';
import { toRuntimeKeyMap } from './controls.js';
import { withResolvedTexture } from './particles.js';
import { toRuntimeTextStyle } from './textStyles.js';
import { deepCopy, isNonEmptyText, isObject, itemsOf, pick } from './values.js';

const FILE_BACKED_TYPES = new Set(['image', 'sound', 'video', 'font', 'spritesheet']);
const RESOURCE_KEYS = ['images', 'spritesheets', 'videos', 'sounds', 'particles', 'fonts', 'colors', 'textStyles', 'controls', 'transforms', 'characters', 'layouts', 'animations', 'variables'];

/** The item with `fileType` and `fileSize` taken from its file record (removed when the record lacks them). */
function withFileMetadata(item, files) {
  if (!FILE_BACKED_TYPES.has(item.type) || typeof item.fileId !== 'string') return item;
  const record = itemsOf(files)[item.fileId];
  const { fileType: _fileType, fileSize: _fileSize, ...rest } = item;
  if (record?.mimeType !== undefined) rest.fileType = record.mimeType;
  if (record?.size !== undefined) rest.fileSize = record.size;
  return rest;
}

/** Items of a collection of the given type (or also untyped ones), in item order, with file metadata. */
function itemsOfType(state, key, type, { untyped = false } = {}) {
  return Object.entries(itemsOf(state[key]))
    .filter(([, item]) => isObject(item) && (item.type === type || (untyped && item.type === undefined)))
    .map(([id, item]) => [id, withFileMetadata(item, state.files)]);
}

const hasFileId = (item) => isNonEmptyText(item.fileId) || typeof item.fileId === 'number';

function mapItems(entries, convert) {
  const out = {};
  for (const [id, item] of entries) {
    const record = convert(item);
    if (record) out[id] = record;
  }
  return out;
}

function buildImages(state) {
  const merged = {};
  const IMAGE_FIELDS = ['fileId', 'thumbnailFileId', 'fileType', 'fileSize', 'width', 'height'];
  for (const [id, item] of itemsOfType(state, 'images', 'image', { untyped: true })) {
    if (hasFileId(item)) merged[id] = pick(item, IMAGE_FIELDS);
  }
  for (const [, character] of itemsOfType(state, 'characters', 'character')) {
    for (const [id, sprite] of Object.entries(itemsOf(character.sprites))) {
      if (isObject(sprite) && sprite.type !== 'folder' && hasFileId(sprite)) merged[id] = pick(withFileMetadata({ type: 'image', ...sprite }, state.files), IMAGE_FIELDS);
    }
  }
  return mapItems(Object.entries(merged), (item) => ({ fileId: String(item.fileId), ...pick(item, ['fileType', 'width', 'height']) }));
}

function compileElements(item, id, state, extra) {
  return compile(nestedNodes(item.elements), state.images, state.textStyles, state.colors, state.fonts, {
    layoutId: id,
    filesData: state.files,
    soundsData: state.sounds,
    particlesData: state.particles,
    spritesheetsData: state.spritesheets,
    layoutsData: state.layouts,
    ...extra,
  });
}

function buildLayouts(state, textStyles) {
  const out = {};
  for (const [id, item] of itemsOfType(state, 'layouts', 'layout')) {
    const { elements, resources } = compileElements(item, id, state, {
      layoutType: item.layoutType,
      layoutSchemaVersion: schemaVersionOf(item.layoutSchemaVersion),
    });
    Object.assign(textStyles, resources.textStyles);
    out[id] = { id, name: item.name, layoutType: item.layoutType, isFragment: item.isFragment === true, elements };
    if (Array.isArray(item.transitions)) out[id].transitions = deepCopy(item.transitions);
  }
  return out;
}

function buildControls(state, textStyles) {
  const out = {};
  for (const [id, item] of itemsOfType(state, 'controls', 'control')) {
    const { elements, resources } = compileElements(item, id, state, { layoutSchemaVersion: 1 });
    Object.assign(textStyles, resources.textStyles);
    out[id] = { id, name: item.name, keyboard: toRuntimeKeyMap(item.keyboard), keyup: toRuntimeKeyMap(item.keyup), elements };
  }
  return out;
}

function variableRecord(item) {
  const { variableType, ...rest } = deepCopy(item);
  return { ...rest, type: variableType };
}

/** The runtime's resources of a project state. */
export function buildRuntimeResources(state) {
  const r = {};
  r.variables = mapItems(itemsOfType(state, 'variables', 'variable'), variableRecord);
  r.images = buildImages(state);
  r.colors = mapItems(itemsOfType(state, 'colors', 'color', { untyped: true }), (item) => (item.hex === undefined ? null : { hex: item.hex }));
  r.fonts = mapItems(itemsOfType(state, 'fonts', 'font', { untyped: true }), (item) => (hasFileId(item) ? { fileId: String(item.fileId), ...pick(item, ['fileType']) } : null));
  r.textStyles = mapItems(itemsOfType(state, 'textStyles', 'textStyle', { untyped: true }), toRuntimeTextStyle);
  r.layouts = buildLayouts(state, r.textStyles);
  r.controls = buildControls(state, r.textStyles);
  r.spritesheets = mapItems(itemsOfType(state, 'spritesheets', 'spritesheet'), (item) =>
    (item.fileId !== undefined && item.jsonData !== undefined ? pick(item, ['fileId', 'fileType', 'fileSize', 'jsonData', 'width', 'height', 'animations']) : null));
  r.videos = mapItems(itemsOfType(state, 'videos', 'video'), (item) => (item.fileId !== undefined ? pick(item, ['fileId', 'fileType', 'fileSize', 'width', 'height']) : null));
  r.sounds = mapItems(itemsOfType(state, 'sounds', 'sound'), (item) => (item.fileId !== undefined ? pick(item, ['fileId', 'fileType', 'fileSize']) : null));
  r.particles = mapItems(itemsOfType(state, 'particles', 'particle'), (item) =>
    (item.modules !== undefined ? withResolvedTexture(pick(item, ['name', 'description', 'width', 'height', 'seed', 'modules']), state.images) : null));
  r.transforms = mapItems(itemsOfType(state, 'transforms', 'transform'), (item) => pick(item, ['x', 'y', 'anchorX', 'anchorY', 'scaleX', 'scaleY', 'rotation']));
  r.characters = mapItems(itemsOfType(state, 'characters', 'character'), (item) => ({ name: item.name, variables: { name: item.name || 'Unnamed Character' } }));
  r.animations = mapItems(itemsOfType(state, 'animations', 'animation'), (item) => (isObject(item.animation) ? toRuntimeAnimation(item.animation, state.images) : null));
  return Object.fromEntries(RESOURCE_KEYS.map((key) => [key, r[key]]));
}
