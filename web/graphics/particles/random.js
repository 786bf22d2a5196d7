/** Mulberry32: a small seeded generator of numbers in [0, 1). */
export function mulberry32(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** A draw from a range {min, max, distribution} with the generator `random`. */
export function drawRange(range, random) {
  const { min, max, distribution } = range;
  if (max === min) return min;
  const span = max - min;
  const kind = distribution?.kind ?? 'uniform';
  if (kind === 'bias') {
    const strength = distribution.strength ?? 0.5;
    const u = random();
    const toward = distribution.toward ?? 'min';
    if (toward === 'min') return min + span * u ** (1 + 4 * strength);
    if (toward === 'max') return min + span * (1 - (1 - u) ** (1 + 4 * strength));
    const centred = (random() + random()) / 2;
    return min + span * ((1 - strength) * u + strength * centred);
  }
  if (kind === 'normal') {
    const mean = distribution.mean ?? (min + max) / 2;
    const deviation = distribution.deviation ?? span / 6;
    const u = Math.max(random(), Number.EPSILON);
    const v = random();
    const normal = Math.sqrt(-2 * Math.log(u)) * Math.cos(2 * Math.PI * v);
    return Math.min(max, Math.max(min, mean + normal * deviation));
  }
  return min + span * random();
}
