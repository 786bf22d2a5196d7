// Tag scope keys: one per resource collection and one per character's sprites.
import { CHARACTER_SPRITES_SCOPE_PREFIX, RESOURCE_COLLECTION_KEYS } from './eventCatalogue.js';

export function isSupportedTagScopeKey(key) {
  if (typeof key !== 'string') return false;
  if (RESOURCE_COLLECTION_KEYS.includes(key)) return true;
  return key.startsWith(CHARACTER_SPRITES_SCOPE_PREFIX) && key.length > CHARACTER_SPRITES_SCOPE_PREFIX.length;
}

// The character id of a sprite scope, nothing for a resource scope.
export function characterIdOfScope(key) {
  return key.startsWith(CHARACTER_SPRITES_SCOPE_PREFIX) ? key.slice(CHARACTER_SPRITES_SCOPE_PREFIX.length) : undefined;
}

export function spriteScopeKeyFor(characterId) {
  return CHARACTER_SPRITES_SCOPE_PREFIX + characterId;
}
