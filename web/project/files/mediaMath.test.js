import test from 'node:test';
import assert from 'node:assert/strict';
import { fallbackFrameTime, pickFrame, scoreFrame, thumbnailCandidateTimes, thumbnailSize, waveformAmplitudes, waveformFileText } from './mediaMath.js';

test('thumbnail sizes fit 320 and are never enlarged', () => {
  const cases = [[4000, 1000, 320, 80], [100, 50, 100, 50], [1000, 4000, 80, 320], [5000, 1, 320, 1]];
  for (const [w, h, tw, th] of cases) assert.deepEqual(thumbnailSize(w, h), { width: tw, height: th });
});

test('waveform: at most 1000 blocks of mean absolute samples, scaled by the largest', () => {
  assert.deepEqual(waveformAmplitudes(Float32Array.from([0.5, -0.25])), [1, 0.5]);
  assert.deepEqual(waveformAmplitudes(new Float32Array(3)), [0, 0, 0]);
  const long = waveformAmplitudes(Float32Array.from({ length: 5000 }, (_, i) => (i < 2500 ? 0.1 : -0.2)));
  assert.equal(long.length, 1000);
  assert.deepEqual([long[0], long[999]], [0.5, 1]);
  assert.deepEqual(JSON.parse(waveformFileText({ amplitudes: [1, 0.5, 0], duration: 2, sampleRate: 8000, channels: 1 })).amplitudes, [255, 128, 0]);
});

test('video thumbnail candidates', () => {
  assert.deepEqual(thumbnailCandidateTimes(NaN), [0]);
  assert.deepEqual(thumbnailCandidateTimes(0.1), [0]);
  assert.deepEqual(thumbnailCandidateTimes(10), [1, 2.317, 3.633, 4.95, 6.267, 7.583, 8.9]);
  assert.deepEqual(thumbnailCandidateTimes(0.5), [0.2]);
  assert.deepEqual([fallbackFrameTime(10), fallbackFrameTime(0.5), fallbackFrameTime(0)], [1, 0.4, 0]);
});

test('frame scores: a black or flat grey frame is of low value; a detailed one wins', () => {
  const frame = (paint) => {
    const pixels = new Uint8ClampedArray(48 * 27 * 4);
    for (let i = 0; i < 48 * 27; i += 1) pixels.set([...paint(i % 48, Math.floor(i / 48)), 255], i * 4);
    return scoreFrame(pixels, 48, 27);
  };
  const black = frame(() => [0, 0, 0]);
  const grey = frame(() => [128, 128, 128]);
  const checker = frame((x, y) => ((x + y) % 2 ? [250, 40, 40] : [20, 20, 200]));
  assert.deepEqual([black.lowValue, grey.lowValue, checker.lowValue], [true, true, false]);
  assert.ok(grey.score > black.score);
  assert.equal(pickFrame([{ time: 1, ...grey }, { time: 2, ...checker }]).time, 2);
  assert.equal(pickFrame([{ time: 1, ...black }, { time: 2, ...grey }]).time, 2, 'all of low value: the best score');
  assert.equal(pickFrame([]), undefined);
});
