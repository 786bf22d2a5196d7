// The particle simulation of one element: waves of particles with behaviours, stepped by at most 0.1 s.
import { drawRange, mulberry32 } from './random.js';

const DEG = Math.PI / 180;
const MAX_STEP = 0.1;

function sampleKeys(keys, t) {
  if (t <= keys[0].time) return keys[0].value;
  for (let i = 1; i < keys.length; i += 1) {
    if (t <= keys[i].time) {
      const span = keys[i].time - keys[i - 1].time;
      const f = span > 0 ? (t - keys[i - 1].time) / span : 1;
      return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * f;
    }
  }
  return keys[keys.length - 1].value;
}

function sampleColor(keys, t) {
  const channel = (shift) => sampleKeys(keys.map((key) => ({ time: key.time, value: (key.value >> shift) & 0xff })), t);
  return (Math.round(channel(16)) << 16) | (Math.round(channel(8)) << 8) | Math.round(channel(0));
}

export function createEmitter(config, { seed } = {}) {
  const random = seed === undefined ? Math.random : mulberry32(seed);
  const particles = [];
  const { appearance, movement } = config;
  let age = 0;
  let accumulated = 0;
  let emitting = true;
  let firstWave = true;
  let cycleIndex = 0;

  function pickTexture() {
    const { mode, items } = appearance.texture;
    if (mode === 'cycle') {
      const index = cycleIndex % items.length;
      cycleIndex += 1;
      return index;
    }
    if (mode === 'random') {
      const total = items.reduce((sum, item) => sum + item.weight, 0);
      let pick = random() * total;
      for (let i = 0; i < items.length; i += 1) {
        pick -= items[i].weight;
        if (pick < 0) return i;
      }
      return items.length - 1;
    }
    return 0;
  }

  function spawnPosition(particle) {
    const spawn = config.spawn;
    if (spawn.kind === 'rect') {
      particle.x = spawn.x + random() * spawn.width;
      particle.y = spawn.y + random() * spawn.height;
    } else if (spawn.kind === 'circle') {
      const angle = random() * Math.PI * 2;
      const radius = spawn.innerRadius + random() * (spawn.radius - spawn.innerRadius);
      particle.x = spawn.x + Math.cos(angle) * radius;
      particle.y = spawn.y + Math.sin(angle) * radius;
      if (spawn.affectRotation) particle.rotation = angle / DEG;
    } else if (spawn.kind === 'line') {
      const f = random();
      particle.x = spawn.x1 + (spawn.x2 - spawn.x1) * f;
      particle.y = spawn.y1 + (spawn.y2 - spawn.y1) * f;
    } else {
      particle.x = spawn.x;
      particle.y = spawn.y;
    }
  }

  function createParticle(textureIndex) {
    const particle = { x: 0, y: 0, vx: 0, vy: 0, age: 0, life: Math.max(0.001, drawRange(config.lifetime, random)), rotation: 0, spin: 0, scale: 1, alpha: 1, tint: 0xffffff, textureIndex };
    spawnPosition(particle);
    const velocity = movement?.velocity;
    if (velocity) {
      const speed = drawRange(velocity.speed, random);
      const angle = drawRange(velocity.kind === 'radial' ? velocity.angle : velocity.direction, random) * DEG;
      particle.vx = Math.cos(angle) * speed;
      particle.vy = Math.sin(angle) * speed;
    }
    if (appearance.scale?.kind === 'range') particle.scale = drawRange(appearance.scale.range, random);
    if (appearance.alpha?.kind === 'range') particle.alpha = drawRange(appearance.alpha.range, random);
    if (appearance.color?.kind === 'single') particle.tint = appearance.color.value;
    const rotation = appearance.rotation;
    if (rotation?.kind === 'fixed') particle.rotation = rotation.value;
    else if (rotation?.kind === 'random') particle.rotation = drawRange(rotation.range, random);
    else if (rotation?.kind === 'spin') {
      particle.rotation = drawRange(rotation.start, random);
      particle.spin = drawRange(rotation.speed, random);
    }
    applyCurves(particle);
    return particle;
  }

  function applyCurves(particle) {
    const t = Math.min(1, particle.age / particle.life);
    if (appearance.scale?.kind === 'curve') particle.scale = sampleKeys(appearance.scale.keys, t);
    if (appearance.alpha?.kind === 'curve') particle.alpha = sampleKeys(appearance.alpha.keys, t);
    if (appearance.color?.kind === 'curve') particle.tint = sampleColor(appearance.color.keys, t);
  }

  function wave() {
    const perWave = appearance.texture.pick === 'perWave' ? pickTexture() : null;
    for (let i = 0; i < config.perWave && particles.length < config.maxParticles; i += 1) {
      particles.push(createParticle(perWave ?? pickTexture()));
    }
  }

  const outside = (particle) => {
    const b = config.bounds;
    return b && (particle.x < b.x || particle.y < b.y || particle.x > b.x + b.width || particle.y > b.y + b.height);
  };

  function move(particle, dt) {
    if (movement) {
      const ax = movement.acceleration?.x ?? 0;
      const ay = movement.acceleration?.y ?? 0;
      let vx = particle.vx + ax * dt;
      let vy = particle.vy + ay * dt;
      const speed = Math.hypot(vx, vy);
      if (movement.maxSpeed > 0 && speed > movement.maxSpeed) {
        vx *= movement.maxSpeed / speed;
        vy *= movement.maxSpeed / speed;
      }
      const accelerating = ax !== 0 || ay !== 0;
      particle.x += (accelerating ? (particle.vx + vx) / 2 : vx) * dt;
      particle.y += (accelerating ? (particle.vy + vy) / 2 : vy) * dt;
      particle.vx = vx;
      particle.vy = vy;
      if (movement.faceVelocity) particle.rotation = Math.atan2(vy, vx) / DEG;
    }
    const rotation = appearance.rotation;
    if (rotation?.kind === 'spin') {
      const next = particle.spin + rotation.accel * dt;
      particle.rotation += ((particle.spin + next) / 2) * dt;
      particle.spin = next;
    }
  }

  /** Fills a recycling area with particles at random heights and ages up to 80 % of their lives. */
  function prefill() {
    for (let i = 0; i < Math.min(config.prefill, config.maxParticles); i += 1) {
      const particle = createParticle(pickTexture());
      particle.y = config.bounds.y + random() * config.bounds.height;
      particle.age = random() * particle.life * 0.8;
      applyCurves(particle);
      particles.push(particle);
    }
  }
  if (config.prefill > 0 && config.bounds) prefill();

  return {
    particles,
    textures: appearance.texture.items.map((item) => item.texture),
    /** Advances by `seconds` (at most 0.1 s per call). */
    update(seconds) {
      const dt = Math.min(MAX_STEP, Math.max(0, seconds));
      age += dt;
      if (emitting) {
        if (config.interval <= 0) {
          wave();
          emitting = false;
        } else {
          if (firstWave) wave();
          accumulated += dt;
          // The waves due are counted, not stepped through: at a very high rate a full emitter would
          // otherwise loop millions of times a frame releasing nothing.
          const due = Math.floor(accumulated / config.interval);
          accumulated -= due * config.interval;
          for (let i = 0; i < due && particles.length < config.maxParticles; i += 1) wave();
        }
        firstWave = false;
        if (config.emitterLifetime >= 0 && age >= config.emitterLifetime) emitting = false;
      }
      for (let i = particles.length - 1; i >= 0; i -= 1) {
        const particle = particles[i];
        particle.age += dt;
        if (particle.age >= particle.life || outside(particle)) {
          particles.splice(i, 1);
          continue;
        }
        move(particle, dt);
        applyCurves(particle);
      }
    },
    /** Releases the burst again when none of its particles is alive (none survived the first wave). */
    retryBurst() {
      if (config.interval <= 0 && particles.length === 0) wave();
    },
    get isBurst() {
      return config.interval <= 0;
    },
    get emitting() {
      return emitting;
    },
  };
}
