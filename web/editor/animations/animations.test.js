import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { createAnimationWriter } from './animationWrites.js';
import { createAnimationAutosave, UNSAVED_MESSAGE } from './autosave.js';
import { serialiseAnimation } from './serialise.js';
import { animationDuration, formatDuration, propertyCount, rulerTicks } from './timing.js';
import { previewFileIds, previewStates, TARGET_ID } from './animationPreview.js';
import { addKeyframe, addTrack, availableProperties, easingLabel, editedFromItem, moveKeyframe, NEW_KEYFRAME } from './editorModel.js';
import { addMaskImage, deleteMaskImage, disableMask, moveMaskImage, setMask, updateMaskImage } from './maskModel.js';

const keyframes = (...durations) => ({ keyframes: durations.map((duration) => ({ duration, value: 1 })) });

describe('durations', () => {
  const transition = { type: 'transition', prev: { tween: { alpha: keyframes(200, 300) } }, next: { tween: { alpha: keyframes(800), scaleX: keyframes(100) } } };
  const cases = [
    ['a transition with a longer mask lasts the mask', { ...transition, mask: { kind: 'single' } }, 900],
    ['a mask without its own duration lasts its progress keyframes', { ...transition, mask: { kind: 'single', progress: { keyframes: [{ duration: 1000, value: 1 }] } } }, 1000],
    ['a stored mask lasts its progress duration', { ...transition, mask: { kind: 'single', progressDuration: 900 } }, 900],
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

describe('editing', () => {
  const base = editedFromItem(undefined, { at: 'update', anm: 'Fade' });

  it('an auto track has no keyframes; a keyframe track keeps an initial value only when asked', () => {
    const auto = addTrack(base, 'update', 'alpha', { mode: 'auto' });
    assert.deepEqual(serialiseAnimation(auto).animation.tween, { alpha: { auto: { duration: 1000, easing: 'linear' } } });
    const keyed = addTrack(base, 'update', 'x', { useInitial: true, initialValue: '12' });
    assert.deepEqual(keyed.tracks.update.x, { keyframes: [], initialValue: 12 });
    assert.deepEqual(availableProperties(keyed, 'update'), ['alpha', 'y', 'scaleX', 'scaleY']);
  });

  it('keyframes are added at a place, moved within the track and deleted', () => {
    let edited = addTrack(base, 'update', 'x');
    for (const value of [1, 2]) edited = addKeyframe(edited, 'update', 'x', { ...NEW_KEYFRAME, value });
    edited = addKeyframe(edited, 'update', 'x', { duration: 5, value: 9, relative: 'true' }, 1);
    assert.deepEqual(edited.tracks.update.x.keyframes.map((frame) => frame.value), [1, 9, 2]);
    assert.equal(edited.tracks.update.x.keyframes[1].relative, true);
    assert.deepEqual(moveKeyframe(edited, 'update', 'x', 2, 1).tracks.update.x.keyframes.map((frame) => frame.value), [1, 9, 2]);
    assert.deepEqual(moveKeyframe(edited, 'update', 'x', 0, 1).tracks.update.x.keyframes.map((frame) => frame.value), [9, 1, 2]);
    assert.equal(base.tracks.update.x, undefined);
  });

  it('a mask starts from the defaults and is dropped from the stored animation when disabled', () => {
    const transition = editedFromItem(undefined, { at: 'transition' });
    const masked = setMask(transition, { imageId: 'wipe', softness: '0.2', progressEasing: '' });
    assert.deepEqual(masked.mask, {
      kind: 'single', imageId: 'wipe', channel: 'red', invert: false, softness: 0.2, progressDuration: 900, progressEasing: 'linear',
    });
    assert.equal(animationDuration(serialiseAnimation(masked).animation), 900);
    assert.equal(serialiseAnimation(disableMask(masked)).animation.mask, undefined);
  });

  it("editing a mask timed by progress keyframes keeps their duration and easing", () => {
    const stored = { kind: 'single', imageId: 'swipe', channel: 'red', softness: 0.08, progress: { initialValue: 0, keyframes: [{ value: 1, duration: 1000, easing: 'easeInQuad' }] } };
    const edited = setMask({ ...editedFromItem(undefined, { at: 'transition' }), mask: stored, maskEnabled: true }, { softness: 0.2 });
    assert.deepEqual([edited.mask.progressDuration, edited.mask.progressEasing, edited.mask.softness], [1000, 'easeInQuad', 0.2]);
  });

  it('a sequence keeps its images in order and is stored without softness; the last image stays', () => {
    let edited = setMask(editedFromItem(undefined, { at: 'transition' }), { kind: 'sequence', imageId: 'a', sample: 'linear', invert: 'true' });
    edited = addMaskImage(addMaskImage(edited, { imageId: 'b' }), { imageId: 'c' });
    edited = moveMaskImage(moveMaskImage(edited, 2, -1), 0, -1);
    assert.deepEqual(serialiseAnimation(edited).animation.mask, {
      kind: 'sequence', imageIds: ['a', 'c', 'b'], channel: 'red', invert: true, sample: 'linear', progressDuration: 900, progressEasing: 'linear',
    });
    const single = deleteMaskImage(deleteMaskImage(deleteMaskImage(edited, 0), 0), 0);
    assert.deepEqual(single.mask.imageIds, ['b']);
  });

  it('switching kinds keeps the images; composite images carry their own channel and invert', () => {
    const sequence = addMaskImage(setMask(editedFromItem(undefined, { at: 'transition' }), { kind: 'sequence', imageId: 'a' }), { imageId: 'b' });
    let composite = setMask(sequence, { kind: 'composite', combine: 'multiply' });
    composite = updateMaskImage(composite, 1, { channel: 'alpha', invert: 'true' });
    assert.deepEqual(serialiseAnimation(composite).animation.mask, {
      kind: 'composite', items: [{ imageId: 'a', channel: 'red', invert: false }, { imageId: 'b', channel: 'alpha', invert: true }],
      combine: 'multiply', softness: 0.08, progressDuration: 900, progressEasing: 'linear',
    });
    assert.deepEqual(setMask(composite, { kind: 'composite', softness: 0.3 }).mask.items[1], { imageId: 'b', channel: 'alpha', invert: true });
    assert.equal(setMask(composite, { kind: 'single' }).mask.imageId, 'a');
  });

  it('easings read as words', () => assert.deepEqual(['easeInOutQuad', 'linear'].map(easingLabel), ['Ease In Out Quad', 'Linear']));
});

describe('preview', () => {
  const resolution = { width: 1920, height: 1080 };

  it('a transition shows the outgoing state first, then the incoming one with the animation', () => {
    const edited = addKeyframe(addTrack(editedFromItem(undefined, { at: 'transition' }), 'next', 'alpha'), 'next', 'alpha', NEW_KEYFRAME);
    const states = previewStates(edited, { images: { items: {} } }, resolution, 1);
    assert.equal(states.length, 2);
    assert.deepEqual(states[0].animations, []);
    assert.equal(states[1].animations[0].targetId, TARGET_ID);
    assert.deepEqual(states[1].elements.map((element) => [element.type, element.fill]), [['rect', '#4a4a4a'], ['rect', '#ffffff']]);
  });

  it('without images the stand-in target covers the screen; a transform places the target', () => {
    const transforms = { items: { low: { type: 'transform', x: 100, y: 900, anchorX: 0, anchorY: 1, scaleX: 2, scaleY: 0.5, rotation: 15 } } };
    const place = ({ x, y, width, height, anchorX, anchorY, scaleX, scaleY, rotation }) => ({ x, y, width, height, anchorX, anchorY, scaleX, scaleY, rotation });
    const cases = [
      [{}, { x: 960, y: 540, width: 1920, height: 1080, anchorX: 0.5, anchorY: 0.5 }],
      [{ target: { transformId: 'low' } }, { x: 100, y: 900, width: 1920, height: 1080, anchorX: 0, anchorY: 1, scaleX: 2, scaleY: 0.5, rotation: 15 }],
      [{ target: { transformId: 'gone' } }, { x: 960, y: 540, width: 1920, height: 1080, anchorX: 0.5, anchorY: 0.5 }],
    ];
    for (const [preview, expected] of cases) {
      const [state] = previewStates({ ...editedFromItem(undefined, {}), preview }, { images: { items: {} }, transforms }, resolution, 1);
      assert.deepEqual(JSON.parse(JSON.stringify(place(state.elements[1]))), expected, JSON.stringify(preview));
    }
  });

  it('the chosen images are drawn by file, centred and sized to the image', () => {
    const images = { items: { bg: { type: 'image', fileId: 'f-bg', width: 1920, height: 1080 }, hero: { type: 'image', fileId: 'f-hero', width: 300, height: 600 } } };
    const edited = { ...editedFromItem(undefined, {}), preview: { background: { imageId: 'bg' }, target: { imageId: 'hero' } } };
    const [state] = previewStates(edited, { images }, resolution, 1);
    assert.deepEqual(state.elements.map((element) => element.src), ['f-bg', 'f-hero']);
    assert.deepEqual([state.elements[1].x, state.elements[1].width, state.elements[1].anchorX], [960, 300, 0.5]);
    assert.deepEqual(previewFileIds(edited, images), ['f-bg', 'f-hero']);
  });

  it('every image of an enabled sequence or composite mask is loaded for the preview', () => {
    const images = { items: { a: { type: 'image', fileId: 'f-a' }, b: { type: 'image', fileId: 'f-b' } } };
    const sequence = addMaskImage(setMask(editedFromItem(undefined, { at: 'transition' }), { kind: 'sequence', imageId: 'a' }), { imageId: 'b' });
    assert.deepEqual(previewFileIds(sequence, images), ['f-a', 'f-b']);
    assert.deepEqual(previewStates(sequence, { images }, resolution, 1)[1].animations[0].mask.textures, ['f-a', 'f-b']);
    assert.deepEqual(previewFileIds(disableMask(sequence), images), []);
  });
});
