import assert from 'node:assert/strict';
import { test } from 'node:test';
import { hasAcceptedType } from '../engine/mediaFilePageHandlers.js';
import { ACCEPTED_SOUND_TYPES } from './soundFiles.js';
import { formatSoundDuration, parseWaveform } from './soundValues.js';

test('sound durations in whole minutes and seconds', () => {
  const cases = [[65.9, '1:05'], [187, '3:07'], [0.4, '0:00'], [1, '0:01'], [undefined, 'Unknown'], [null, 'Unknown'], ['12', 'Unknown'], [NaN, 'Unknown']];
  for (const [seconds, text] of cases) assert.equal(formatSoundDuration(seconds), text, String(seconds));
});

test('accepted sound names, in any case', () => {
  const cases = [['a.mp3', true], ['B.WAV', true], ['c.Ogg', true], ['d.flac', false], ['mp3', false], ['e.mp3.txt', false]];
  for (const [name, accepted] of cases) assert.equal(hasAcceptedType(ACCEPTED_SOUND_TYPES, name), accepted, name);
});

test('waveform files: finite numbers only, clamped to 0..255', () => {
  assert.deepEqual(parseWaveform('{"amplitudes": [0, 12.5, 255, 300, -4]}'), [0, 12.5, 255, 255, 0]);
  const MISSING = 'Invalid waveform data: missing amplitudes field';
  const cases = [
    ['not json', 'Invalid waveform data.'], ['{}', MISSING], ['null', MISSING], ['[1, 2]', MISSING], ['{"levels": [1]}', MISSING],
    ['{"amplitudes": "abc"}', 'Invalid waveform data.'], ['{"amplitudes": [1, "2"]}', 'Invalid waveform data.'],
    ['{"amplitudes": [1, null]}', 'Invalid waveform data.'], ['{"amplitudes": {"length": 5}}', 'Invalid waveform data.'],
  ];
  for (const [text, message] of cases) assert.throws(() => parseWaveform(text), { message }, text);
});
