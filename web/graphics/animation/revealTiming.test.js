import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { charactersPerSecond, lineProgress, softWipeSchedule, typewriterTimes } from './revealTiming.js';

describe('text reveal timing', () => {
  it('maps speed to characters per second along the curve', () => {
    const table = [[0, 10], [50, 38.33], [99, 120], ['fast', 38.33], [-5, 10]];
    for (const [speed, cps] of table) assert.equal(Math.round(charactersPerSecond(speed) * 100) / 100, cps, `speed ${speed}`);
    assert.equal(charactersPerSecond(100), Infinity);
    assert.equal(charactersPerSecond(250), Infinity);
  });

  it('spaces characters by floor(1000 / cps) and lines by floor(4000 / cps) more', () => {
    assert.deepEqual(typewriterTimes([3, 2], 10), [0, 100, 200, 600, 700]);
    assert.deepEqual(typewriterTimes([3, 2], 10, 4), [0, 0, 0, 0, 100]);
    assert.deepEqual(typewriterTimes([2, 2], 10, 3), [0, 0, 0, 100]);
  });

  it('shares the soft wipe time among lines by weight and starts revealed lines part-way', () => {
    const lines = [{ chars: 10, width: 100 }, { chars: 10, width: 100 }];
    const schedule = softWipeSchedule(lines, 10, { edge: 20, initial: 15 });
    assert.deepEqual(schedule.map((entry) => [entry.start, entry.duration, entry.from]), [[0, 1000, 1], [1000, 1000, 0.5]]);
    assert.equal(lineProgress(schedule[1], 1500), 0.75);
    const overlapped = softWipeSchedule(lines, 10, { edge: 20, lineOverlap: 0.5, lineDelay: 100 });
    assert.equal(overlapped[1].start, 600);
  });
});
