import assert from 'node:assert/strict';
import { test } from 'node:test';
import { hasAcceptedType } from '../engine/mediaFilePageHandlers.js';
import { ACCEPTED_VIDEO_TYPES } from './videoFiles.js';
import { formatDimensions, formatVideoDuration } from './videoValues.js';

test('video durations', () => {
  const cases = [[3725, '1:02:05'], [3600, '1:00:00'], [59.9, '0:59'], [125, '2:05'], [undefined, 'Unknown'], ['60', 'Unknown'], [-1, 'Unknown']];
  for (const [seconds, text] of cases) assert.equal(formatVideoDuration(seconds), text, String(seconds));
});

test('video dimensions and names', () => {
  assert.equal(formatDimensions(1920, 1080), '1920 × 1080');
  assert.equal(formatDimensions(1920, undefined), '');
  assert.deepEqual(['a.MP4', 'b.mov', 'c.mp4'].map((name) => hasAcceptedType(ACCEPTED_VIDEO_TYPES, name)), [true, false, true]);
});
