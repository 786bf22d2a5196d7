import assert from 'node:assert/strict';
import { test } from 'node:test';
import { runDialogueSpriteProbe } from './dialogueSpriteProbe.js';

test('the dialogue sprite probe finds the sprite in the presentation and the render tree', () => {
  assert.deepEqual(runDialogueSpriteProbe(), { presentationSpritePresent: true, renderElementFound: true });
});
