import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildPreset, PRESET_OPTIONS } from './presets.js';
import { formValuesToParticle, particleToFormValues } from './particleForm.js';
import { particleFormWarning, textureChoiceWarning } from './particleChecks.js';
import { runThumbnailStages } from './thumbnailStages.js';

const images = { items: { img1: { type: 'image', fileId: 'f1', name: 'Drop' }, dir: { type: 'folder', name: 'D' } }, tree: [] };
const r720 = { width: 1280, height: 720 };

test('presets are laid out for the resolution', () => {
  assert.deepEqual(PRESET_OPTIONS.map((option) => option.label), ['Snow', 'Rain', 'Sparkle']);
  for (const [id, resolution, size, rect] of [
    ['rain', r720, [1280, 720], { x: -120, y: -80, width: 1520, height: 48 }],
    ['snow', r720, [1280, 720], { x: -40, y: -36, width: 1360, height: 24 }],
    ['sparkle', { width: 1000, height: 500 }, [1000, 500], { x: 80, y: 0, width: 840, height: 500 }],
    ['snow', undefined, [1920, 1080], { x: -40, y: -36, width: 2000, height: 24 }],
    ['rain', { width: 0, height: 99.6 }, [1920, 100], { x: -120, y: -80, width: 2160, height: 48 }],
  ]) {
    const preset = buildPreset(id, resolution);
    assert.deepEqual([preset.width, preset.height], size, id);
    assert.deepEqual(preset.modules.emission.source, { kind: 'rect', data: rect }, id);
    assert.equal(preset.modules.movement.faceVelocity, undefined);
  }
  assert.equal(buildPreset('hail', r720), undefined);
});

test('form values of a preset, of an item and of defaults', () => {
  const rain = particleToFormValues({ presetId: 'rain', resolution: r720, images });
  assert.deepEqual(
    [rain.name, rain.width, rain.sourceKind, rain.sourceX, rain.sourceWidth, rain.speedMin, rain.speedMax, rain.directionMin, rain.scaleMin, rain.durationMode, rain.faceVelocity, rain.seed, rain.textureImageId],
    ['Rain', '1280', 'rect', '-120', '1520', '720', '980', '100', '0.24', 'infinite', 'false', '20260409', ''],
  );
  assert.deepEqual([particleToFormValues({ presetId: 'sparkle', resolution: r720 }).scaleMin, particleToFormValues({ presetId: 'sparkle', resolution: r720 }).scaleMax], ['0', '1.4']);
  const item = { type: 'particle', name: 'X', width: 400, height: 200, seed: null, modules: { emission: { mode: 'burst', burstCount: 5, duration: 3, source: { kind: 'line', data: { x1: 1, y1: 2, x2: 3, y2: 4 } } }, movement: { velocity: { kind: 'radial', speed: 5 } }, appearance: { texture: 'img1', scale: { mode: 'single', value: 0.7 } } } };
  const values = particleToFormValues({ item, images });
  assert.deepEqual(
    [values.emissionMode, values.burstCount, values.durationMode, values.durationSeconds, values.sourceX, values.sourceY, values.sourceX2, values.directionMin, values.directionMax, values.speedMax, values.textureImageId, values.scaleMin, values.scaleMax, values.seed, values.lifetimeMin, values.lifetimeMax],
    ['burst', '5', 'timed', '3', '1', '2', '3', '0', '360', '5', 'img1', '0.7', '0.7', '', '1', '2'],
  );
  assert.equal(particleToFormValues({ item: { modules: { appearance: { texture: 'snowflake' } } }, images }).textureImageId, '');
});

test('form values back to a particle', () => {
  const base = buildPreset('snow', r720);
  const initial = particleToFormValues({ item: base, images });
  const cases = [
    [{}, (p) => assert.deepEqual(p.modules.appearance.scale, base.modules.appearance.scale)],
    [{ scaleMin: '0.5', scaleMax: '0.5' }, (p) => assert.deepEqual(p.modules.appearance.scale, { mode: 'single', value: 0.5 })],
    [{ scaleMin: '0.2', scaleMax: '' }, (p) => assert.deepEqual(p.modules.appearance.scale, { mode: 'single', value: 0.2 })],
    [{ seed: '' }, (p) => assert.equal(p.seed, null)],
    [{ seed: '7' }, (p) => assert.equal(p.seed, 7)],
    [{ emissionMode: 'burst', burstCount: '2.6' }, (p) => assert.deepEqual([p.modules.emission.burstCount, 'rate' in p.modules.emission, 'maxActive' in p.modules.emission, 'duration' in p.modules.emission], [3, false, false, false])],
    [{ durationMode: 'timed', durationSeconds: '-2' }, (p) => assert.equal(p.modules.emission.duration, 0)],
    [{ emissionRate: 'x' }, (p) => assert.equal(p.modules.emission.rate, 64)],
    [{ width: '-5', height: '0.2' }, (p) => assert.deepEqual([p.width, p.height], [1280, 1])],
    [{ sourceKind: 'circle', sourceRadius: '10', sourceInnerRadius: '30', sourceX: '', sourceY: '' }, (p) => assert.deepEqual(p.modules.emission.source, { kind: 'circle', data: { x: 640, y: 360, radius: 10, innerRadius: 10 } })],
    [{ sourceKind: 'rect', sourceWidth: '', sourceX: '', sourceHeight: '0' }, (p) => assert.deepEqual(p.modules.emission.source.data, { x: 512, y: -36, width: 256, height: 24 })],
    [{ sourceKind: 'line', sourceX: '', sourceY: '', sourceX2: '', sourceY2: '' }, (p) => assert.deepEqual(p.modules.emission.source.data, { x1: 0, y1: 0, x2: 1280, y2: 0 })],
    [{ speedMin: '3', speedMax: '3', velocityKind: 'radial', directionMin: '', directionMax: '' }, (p) => assert.deepEqual(p.modules.movement.velocity, { kind: 'radial', speed: 3, angle: { min: 0, max: 360 } })],
    [{ faceVelocity: 'yes' }, (p) => assert.equal(p.modules.movement.faceVelocity, true)],
    [{ textureImageId: 'img1' }, (p) => assert.equal(p.modules.appearance.texture, 'img1')],
    [{ name: '  Flakes ', tagIds: [] }, (p) => assert.deepEqual([p.name, p.tagIds], ['Flakes', []])],
  ];
  for (const [change, check] of cases) check(formValuesToParticle({ ...initial, ...change }, base, initial));
  const textured = { ...base, modules: { ...base.modules, appearance: { ...base.modules.appearance, texture: 'img1' } } };
  const openValues = particleToFormValues({ item: textured, images });
  assert.equal('texture' in formValuesToParticle({ ...openValues, textureImageId: '' }, textured, openValues).modules.appearance, false);
  assert.equal(formValuesToParticle(openValues, textured, openValues).modules.appearance.texture, 'img1');
});

test('dialog checks name the first problem', () => {
  for (const [values, warning] of [
    [{ presetId: '', textureImageId: 'img1' }, 'Particle preset is required.'],
    [{ presetId: 'snow', textureImageId: '' }, 'Particle texture image is required.'],
    [{ presetId: 'snow', textureImageId: 'dir' }, 'Select a valid particle texture image.'],
    [{ presetId: 'snow', textureImageId: '__proto__' }, 'Select a valid particle texture image.'],
    [{ presetId: 'rain', textureImageId: 'img1' }, undefined],
  ]) assert.equal(textureChoiceWarning(values, images), warning, JSON.stringify(values));
  assert.equal(textureChoiceWarning({ presetId: 'snow', textureImageId: '' }, { items: {} }), 'Particle texture image is required.');
  assert.equal(particleFormWarning({ name: ' ', textureImageId: 'img1' }, images), 'Particle name is required.');
  assert.equal(particleFormWarning({ name: 'a', textureImageId: 'img1' }, images), undefined);
});

test('the thumbnail render stops at the first failing stage with its message', async () => {
  const ok = (value) => ({ required: true, run: () => value });
  const steps = { prepare: ok(1), setup: ok(2), canvas: ok({}), state: ok(3), textures: ok(true), render: ok(true), capture: ok('data:image/png;base64,AA'), convert: ok(new Uint8Array(1)), store: ok({ fileId: 'f' }) };
  assert.deepEqual((await runThumbnailStages(steps)).store, { fileId: 'f' });
  for (const [stage, step, message] of [
    ['canvas', ok(null), 'Failed to save particle thumbnail: preview canvas unavailable.'],
    ['textures', { run: () => { throw new Error('404'); } }, 'Failed to save particle thumbnail: texture asset load failed.'],
    ['capture', ok(''), 'Failed to save particle thumbnail: canvas capture returned no image.'],
    ['capture', ok(undefined), 'Failed to save particle thumbnail: canvas capture returned no image.'],
    ['store', { run: async () => { throw new Error('disk'); } }, 'Failed to save particle thumbnail: file storage failed.'],
  ]) {
    await assert.rejects(runThumbnailStages({ ...steps, [stage]: step }), { message, stage });
  }
});
