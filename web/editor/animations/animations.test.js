import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { createAnimationWriter } from './animationWrites.js';
import { createAnimationAutosave, UNSAVED_MESSAGE } from './autosave.js';
import { serialiseAnimation } from './serialise.js';
import { animationDuration, formatDuration, propertyCount, rulerTicks } from './timing.js';

const keyframes = (...durations) => ({ keyframes: durations.map((duration) => ({ duration, value: 1 })) });

describe('durations', () => {
  const transition = { type: 'transition', prev: { tween: { alpha: keyframes(200, 300) } }, next: { tween: { alpha: keyframes(800), scaleX: keyframes(100) } } };
  const cases = [
    ['a transition with a longer mask lasts the mask', { ...transition, mask: { progress: { duration: 900 } } }, 900],
    ['without the mask, the longest section', transition, 800],
    ['an update lasts its longest track, auto included', { type: 'update', tween: { x: keyframes(400), alpha: { auto: { duration: 1200 } } } }, 1200],
    ['an empty update lasts nothing', { type: 'update', tween: {} }, 0],
  ];
  for (const [name, animation, expected] of cases) it(name, () => assert.equal(animationDuration(animation), expected));

  it('counts the properties of both sections', () => assert.equal(propertyCount(transition), 3));

  it('reads milliseconds below a second, seconds above', () => {
    assert.deepEqual([0, 999, 1000, 1500, 2000, 9950, 12345].map(formatDuration), ['0ms', '999ms', '1s', '1.5s', '2s', '9.9s', '12.35s']);
  });
});

describe('timeline ruler', () => {
  it('a 3000 ms ruler has minor ticks every 100 ms and labels every 500 ms from 0ms to 3s', () => {
    const ticks = rulerTicks(3000);
    assert.deepEqual(ticks.map((tick) => tick.time), Array.from({ length: 31 }, (_, index) => index * 100));
    assert.deepEqual(ticks.filter((tick) => tick.major).map((tick) => tick.label), ['0ms', '500ms', '1s', '1.5s', '2s', '2.5s', '3s']);
  });

  it('labels the end even off the step, and a zero duration has one tick', () => {
    const ticks = rulerTicks(1100);
    assert.deepEqual(ticks.at(-1), { time: 1100, major: true, label: '1.1s' });
    assert.deepEqual(rulerTicks(0), [{ time: 0, major: true, label: '0ms' }]);
  });
});

describe('serialising', () => {
  it('an auto track stores only its duration and easing', () => {
    const { animation } = serialiseAnimation({ type: 'update', tracks: { update: { alpha: { auto: { duration: 'x' } } } } });
    assert.deepEqual(animation, { type: 'update', tween: { alpha: { auto: { duration: 1000, easing: 'linear' } } } });
  });

  it('keyframes get numbers and defaults; a transition keeps only sections with tracks and an enabled mask', () => {
    const edited = {
      name: '  ', type: 'transition', maskEnabled: false, mask: { kind: 'single' },
      tracks: { prev: { alpha: { keyframes: [{ duration: '5', value: 0.5 }], initialValue: 1 } }, next: {} },
    };
    assert.deepEqual(serialiseAnimation(edited), {
      name: 'New Animation', description: '',
      animation: { type: 'transition', prev: { tween: { alpha: { keyframes: [{ duration: 0, value: 0.5, easing: 'linear', relative: false }], initialValue: 1 } } } },
    });
    assert.deepEqual(serialiseAnimation({ ...edited, maskEnabled: true }).animation.mask, { kind: 'single' });
  });
});

describe('autosave', () => {
  function service({ failWith } = {}) {
    const calls = [];
    let release = () => {};
    return {
      calls,
      release: () => release(),
      projectService: {
        createId: () => 'new-anim',
        createAnimation: async (payload) => { calls.push(['create', payload]); return failWith ? { valid: false, error: { message: failWith } } : payload.animationId; },
        updateAnimation: (payload) => new Promise((resolve) => {
          calls.push(['update', payload]);
          release = () => resolve(failWith ? { valid: false, error: { message: failWith } } : { valid: true });
        }),
      },
    };
  }

  it('three quick edits during a save add exactly one more save, of the latest state', async () => {
    const { calls, release, projectService } = service();
    let edited = { name: 'Fade', type: 'update', tracks: { update: {} } };
    const autosave = createAnimationAutosave({ write: createAnimationWriter({ projectService, getEdited: () => edited, animationId: 'a1' }) });
    autosave.edit();
    for (const value of [0.2, 0.4, 0.6]) {
      edited = { ...edited, tracks: { update: { alpha: { keyframes: [{ duration: 100, value }] } } } };
      autosave.edit();
    }
    await new Promise(setImmediate);
    release();
    await new Promise(setImmediate);
    release();
    assert.deepEqual(await autosave.settle(), { ok: true });
    assert.equal(calls.length, 2);
    assert.equal(calls[1][1].data.animation.tween.alpha.keyframes[0].value, 0.6);
  });

  it('a new animation is created once, then updated', async () => {
    const { calls, release, projectService } = service();
    const created = [];
    const autosave = createAnimationAutosave({
      write: createAnimationWriter({ projectService, getEdited: () => ({ name: 'Slide', type: 'update', tracks: {} }), parentId: 'folder', onCreated: (id) => created.push(id) }),
    });
    await autosave.edit();
    const second = autosave.edit();
    await new Promise(setImmediate);
    release();
    await second;
    assert.deepEqual(calls.map(([kind]) => kind), ['create', 'update']);
    assert.deepEqual(created, ['new-anim']);
    assert.equal(calls[0][1].parentId, 'folder');
    assert.equal(calls[1][1].animationId, 'new-anim');
  });

  it('after a failed write, leaving is refused with the reason', async () => {
    const failures = [];
    const { projectService } = service({ failWith: 'disk I/O error' });
    const autosave = createAnimationAutosave({
      write: createAnimationWriter({ projectService, getEdited: () => ({ type: 'update', tracks: {} }) }),
      onFailure: (error) => failures.push(error.message),
    });
    await autosave.edit();
    const answer = await autosave.settle();
    assert.equal(answer.ok, false);
    assert.equal(answer.message, `${UNSAVED_MESSAGE} disk I/O error`);
    assert.equal(autosave.isBehind(), true);
    assert.deepEqual(failures, ['disk I/O error', 'disk I/O error']);
  });
});
