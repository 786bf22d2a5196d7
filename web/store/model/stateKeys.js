// The keys of the project state, in the order the whole-state check visits them.

export const PROJECT_COLLECTION_KEYS = Object.freeze([
  'scenes', 'files', 'images', 'spritesheets', 'sounds', 'videos', 'animations', 'particles', 'characters',
  'fonts', 'transforms', 'colors', 'textStyles', 'variables', 'layouts', 'controls',
]);

export const TAG_SCOPE_KEYS = Object.freeze([
  'images', 'sounds', 'videos', 'characters', 'fonts', 'transforms', 'colors', 'textStyles', 'variables',
  'layouts', 'controls', 'animations', 'particles', 'spritesheets',
]);

export const STATE_KEYS = Object.freeze(['project', 'story', 'tags', ...PROJECT_COLLECTION_KEYS]);
