import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { createEmitter } from './emitter.js';
import { parseParticles } from './parseParticles.js';

const element = (modules, extra = {}) => ({ id: 'p', type: 'particles', x: 0, y: 0, width: 200, height: 100, modules, ...extra });
const appearance = { texture: 'circle' };
const run = (parsed, seconds, step = 0.05) => {
  const emitter = createEmitter(parsed.emitterConfig, { seed: parsed.seed });
  let peak = 0;
  for (let t = 0; t < seconds - 1e-9; t += step) {
    emitter.update(step);
    peak = Math.max(peak, emitter.particles.length);
  }
  return { emitter, peak };
};

describe('particle emitter', () => {
  it('releases about rate particles per second and never more than maxActive', () => {
    const continuous = (maxActive) => parseParticles(element({
      emission: { mode: 'continuous', rate: 10, maxActive, particleLifetime: 100, source: { kind: 'point', data: { x: 0, y: 0 } } }, appearance,
    }));
    assert.ok(Math.abs(run(continuous(100), 1).emitter.particles.length - 11) <= 1);
    assert.equal(run(continuous(5), 2).peak, 5);
  });

  it('keeps a rate far beyond maxActive to maxActive particles without stepping through every due wave', () => {
    const flood = parseParticles(element({
      emission: { mode: 'continuous', rate: 1e15, maxActive: 50, particleLifetime: 100, source: { kind: 'point', data: { x: 0, y: 0 } } }, appearance,
    }));
    assert.equal(run(flood, 0.2).peak, 50);
  });

  it('holds a whole burst when it exceeds maxActive', () => {
    const burst = parseParticles(element({ emission: { mode: 'burst', burstCount: 20, maxActive: 10, particleLifetime: 5 }, appearance }));
    assert.equal(run(burst, 0.5).emitter.particles.length, 20);
  });

  it('gives the same particles for the same seed and different ones for another seed', () => {
    const seeded = (seed) => parseParticles(element({
      emission: { mode: 'continuous', rate: 30, particleLifetime: { min: 1, max: 3 }, source: { kind: 'rect', data: { x: 0, y: 0, width: 200, height: 100 } } },
      movement: { velocity: { kind: 'radial', speed: { min: 10, max: 50 } } }, appearance,
    }, { seed }));
    const snapshot = (seed) => JSON.stringify(run(seeded(seed), 1).emitter.particles);
    assert.equal(snapshot(7), snapshot(7));
    assert.notEqual(snapshot(7), snapshot(8));
  });

  it('pre-fills a recycling area with maxParticles particles spread over its height', () => {
    const rain = parseParticles(element({
      emission: { mode: 'continuous', rate: 5, maxActive: 40, particleLifetime: 2, source: { kind: 'line', data: { x1: 0, y1: 0, x2: 200, y2: 0 } } },
      movement: { velocity: { kind: 'directional', speed: 300, direction: 90 } }, appearance, bounds: { mode: 'recycle', source: 'area' },
    }, { seed: 3 }));
    const emitter = createEmitter(rain.emitterConfig, { seed: 3 });
    assert.equal(emitter.particles.length, 40);
    assert.ok(emitter.particles.some((particle) => particle.y > 50));
  });

  it('gives successive particles the items of a cycle in order', () => {
    const cycle = parseParticles(element({
      emission: { mode: 'burst', burstCount: 5, particleLifetime: 5 },
      appearance: { texture: { mode: 'cycle', items: [{ src: 'a' }, { src: 'b' }] } },
    }));
    assert.deepEqual(run(cycle, 0.05).emitter.particles.map((particle) => particle.textureIndex), [0, 1, 0, 1, 0]);
  });

  it('refuses invalid descriptions with the field named', () => {
    const emission = { mode: 'burst', burstCount: 1 };
    const table = [
      [{ ...element(undefined), modules: undefined }, "Input Error: Particles require 'modules'"],
      [element({ emission: { mode: 'wave' }, appearance }), "Input Error: modules.emission.mode must be 'continuous' or 'burst'"],
      [element({ emission: { ...emission, source: { kind: 'star' } }, appearance }), 'Input Error: modules.emission.source.kind must be one of point, rect, circle, line'],
      [element({ emission, movement: { maxSpeed: 3 }, appearance }), 'Input Error: modules.movement must define velocity, acceleration, or both'],
      [element({ emission, movement: { acceleration: { y: 1 }, faceVelocity: true }, appearance: { texture: 'circle', rotation: { mode: 'fixed', value: 3 } } }), 'Input Error: modules.appearance.rotation cannot be combined with modules.movement.faceVelocity'],
      [element({ emission, appearance: { texture: { mode: 'single', items: ['a', 'b'] } } }), "Input Error: modules.appearance.texture.mode 'single' requires exactly one item"],
      [element({ emission, appearance }, { texture: 'circle' }), "Input Error: Structured particles cannot mix 'modules' with legacy texture/behaviors/emitter fields"],
      [element({ emission, appearance }, { count: 3 }), "Input Error: Structured particles do not support legacy 'count'"],
    ];
    for (const [given, message] of table) assert.throws(() => parseParticles(given), { message });
  });
});

describe('burst retry', () => {
  it('releases a burst again only while none of its particles is alive', () => {
    const burst = parseParticles(element({ emission: { mode: 'burst', burstCount: 3, particleLifetime: 0.01 }, appearance }));
    const emitter = createEmitter(burst.emitterConfig);
    emitter.update(0.05);
    assert.equal(emitter.particles.length, 0);
    emitter.retryBurst();
    assert.equal(emitter.particles.length, 3);
    emitter.retryBurst();
    assert.equal(emitter.particles.length, 3);
  });
});
