import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { parseAnimations } from './validateAnimations.js';

const transition = (mask) => [{ id: 't', targetId: 'box', type: 'transition', mask }];

describe('animation masks as the runtime data carries them', () => {
  it('spreads a textures list over 0..1, holds on "step" and ignores softness on sequences', () => {
    const [parsed] = parseAnimations(transition({ kind: 'sequence', textures: ['a', 'b', 'c'], sample: 'step', softness: 0.08 }));
    assert.deepEqual(parsed.mask.frames, [{ texture: 'a', at: 0 }, { texture: 'b', at: 0.5 }, { texture: 'c', at: 1 }]);
    assert.equal(parsed.mask.sample, 'hold');
    assert.equal(parsed.mask.softness, undefined);
    const [single] = parseAnimations(transition({ kind: 'sequence', textures: ['only'] }));
    assert.deepEqual(single.mask.frames, [{ texture: 'only', at: 0 }, { texture: 'only', at: 1 }]);
  });

  it('accepts composite masks and refuses unknown ways to combine them', () => {
    const [parsed] = parseAnimations(transition({ kind: 'composite', items: [{ texture: 'a' }, { texture: 'b', channel: 'alpha', invert: true }], softness: 0.2 }));
    assert.deepEqual(parsed.mask.items, [{ texture: 'a', channel: 'red', invert: false }, { texture: 'b', channel: 'alpha', invert: true }]);
    assert.equal(parsed.mask.combine, 'max');
    assert.equal(parseAnimations(transition({ kind: 'composite', items: [{ texture: 'a' }], combine: 'add' }))[0].mask.combine, 'add');
    assert.throws(() => parseAnimations(transition({ kind: 'composite', items: [{ texture: 'a' }], combine: 'xor' })), {
      message: 'animations[0].mask.combine must be one of: max, min, multiply, add, average.',
    });
  });

  it('accepts an empty tween and empty keyframe lists', () => {
    const [empty, none] = parseAnimations([
      { id: 'a', targetId: 'x', type: 'update', tween: {} },
      { id: 'b', targetId: 'y', type: 'update', tween: { alpha: { keyframes: [] } } },
    ]);
    assert.deepEqual(empty.tween, {});
    assert.deepEqual(none.tween.alpha.keyframes, []);
  });

  it('names the first failing rule', () => {
    const table = [
      [{ id: 'a', targetId: 'x', type: 'fade' }, 'animations[0].type must be one of: update, transition.'],
      [{ id: 'a', targetId: 'x', type: 'update', tween: {}, mask: {} }, 'animations[0].mask is only valid for transition animations.'],
      [{ id: 'a', targetId: 'x', type: 'transition', tween: {} }, 'animations[0].tween is not valid for transition animations.'],
      [{ id: 'a', targetId: 'x', type: 'update', tween: { x: { keyframes: [], auto: { duration: 1 } } } }, 'animations[0].tween.x cannot define both keyframes and auto.'],
      [{ id: 'a', targetId: 'x', type: 'update', tween: { x: {} } }, 'animations[0].tween.x must define keyframes or auto.'],
      [{ id: 'a', targetId: 'x', type: 'transition', mask: { kind: 'sequence', frames: [{ texture: 'a', at: 0.1 }, { texture: 'b', at: 1 }] } }, 'animations[0].mask.frames[0].at must be 0.'],
      [{ id: 'a', targetId: 'x', type: 'transition', mask: { kind: 'sequence', frames: [{ texture: 'a', at: 0 }] } }, 'animations[0].mask.frames must be an array with at least two frames.'],
      [{ id: 'a', targetId: 'x', type: 'update', playback: { continuity: 'forever' }, tween: {} }, 'animations[0].playback.continuity must be "render" or "persistent".'],
    ];
    for (const [animation, message] of table) assert.throws(() => parseAnimations([animation]), { message });
  });
});
