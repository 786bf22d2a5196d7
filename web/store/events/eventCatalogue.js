// The closed catalogue of event types with their scopes.

export const RESOURCE_COLLECTION_KEYS = Object.freeze([
  'images', 'spritesheets', 'animations', 'particles', 'videos', 'sounds', 'characters',
  'fonts', 'transforms', 'colors', 'textStyles', 'variables', 'layouts', 'controls',
]);

export const CHARACTER_SPRITES_SCOPE_PREFIX = 'characterSprites:';

export const RESOURCE_FAMILIES = Object.freeze([
  'image', 'spritesheet', 'sound', 'video', 'animation', 'particle', 'character',
  'font', 'transform', 'color', 'textStyle', 'variable', 'layout', 'control',
]);

const VERBS = ['create', 'update', 'move', 'delete'];

function buildCatalogue() {
  const entries = [['project.create', 'settings']];
  const add = (scope, types) => types.forEach((type) => entries.push([type, scope]));
  add('story', [
    'story.update',
    'scene.create', 'scene.update', 'scene.delete', 'scene.move',
    'section.create', 'section.update', 'section.delete', 'section.move',
    'line.create', 'line.update_actions', 'line.delete', 'line.move',
  ]);
  add('layouts', [
    'layout.schema.upgrade',
    'layout.element.create', 'layout.element.update', 'layout.element.move', 'layout.element.delete',
  ]);
  add('controls', [
    'control.element.create', 'control.element.update', 'control.element.move', 'control.element.delete',
  ]);
  add('resources', ['tag.create', 'tag.update', 'tag.delete', 'file.create', 'file.delete', 'file.move']);
  for (const family of RESOURCE_FAMILIES) add('resources', VERBS.map((verb) => `${family}.${verb}`));
  add('resources', VERBS.map((verb) => `character.sprite.${verb}`));
  return entries;
}

const CATALOGUE = buildCatalogue();

export const EVENT_SCOPE_BY_TYPE = Object.freeze(Object.fromEntries(CATALOGUE));

export const EVENT_TYPES = Object.freeze(CATALOGUE.map(([type]) => type));

export const EVENT_TYPE_CONSTANTS = Object.freeze(
  Object.fromEntries(EVENT_TYPES.map((type) => [type.replaceAll('.', '_').toUpperCase(), type])),
);

const SCOPE_MAP = new Map(CATALOGUE);

export function getEventScope(type) {
  if (typeof type !== 'string' || type === '') return undefined;
  const scope = SCOPE_MAP.get(type);
  return scope === undefined ? undefined : { scope };
}

export function isKnownEventType(type) {
  return getEventScope(type) !== undefined;
}

export function resourceCollectionKeyFor(key) {
  if (typeof key !== 'string') return undefined;
  if (RESOURCE_COLLECTION_KEYS.includes(key)) return key;
  if (key.startsWith(CHARACTER_SPRITES_SCOPE_PREFIX)) return 'characters';
  return undefined;
}
