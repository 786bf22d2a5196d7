// Ready-made particle effects, each laid out for the project's resolution.
const DEFAULT_RESOLUTION = { width: 1920, height: 1080 };

const sizeOf = (resolution) => ({
  width: Math.max(1, Math.round(resolution?.width > 0 ? resolution.width : DEFAULT_RESOLUTION.width)),
  height: Math.max(1, Math.round(resolution?.height > 0 ? resolution.height : DEFAULT_RESOLUTION.height)),
});

const recycle = (padding) => ({ mode: 'recycle', source: 'area', padding });
const continuous = (rate, maxActive, min, max, source) => ({
  mode: 'continuous', rate, maxActive, duration: 'infinite', particleLifetime: { min, max }, source: { kind: 'rect', data: source },
});
const directional = (direction, speed, acceleration, maxSpeed) => ({ velocity: { kind: 'directional', speed, direction }, acceleration, maxSpeed });
const curve = (pairs) => ({ mode: 'curve', keys: pairs.map(([time, value]) => ({ time, value })) });

const PRESETS = [
  {
    id: 'snow', label: 'Snow', description: 'Soft falling flakes across the full scene.',
    build: ({ width }) => ({
      name: 'Snow', description: 'Soft full-screen snowfall.', seed: 20260408,
      modules: {
        emission: continuous(64, 240, 8.5, 12, { x: -40, y: -36, width: width + 80, height: 24 }),
        movement: directional({ min: 86, max: 100 }, { min: 52, max: 92 }, { x: 4, y: 8 }, 120),
        appearance: {
          scale: { mode: 'range', min: 0.18, max: 0.42 },
          alpha: curve([[0, 0], [0.08, 0.92], [0.9, 0.78], [1, 0]]),
          rotation: { mode: 'spin', start: { min: 0, max: 360 }, speed: { min: -18, max: 18 } },
        },
        bounds: recycle(90),
      },
    }),
  },
  {
    id: 'rain', label: 'Rain', description: 'Fast diagonal rainfall for storm scenes.',
    build: ({ width }) => ({
      name: 'Rain', description: 'Fast diagonal rainfall.', seed: 20260409,
      modules: {
        emission: continuous(220, 180, 1.05, 1.35, { x: -120, y: -80, width: width + 240, height: 48 }),
        movement: directional({ min: 100, max: 106 }, { min: 720, max: 980 }, { x: 24, y: 60 }, 1100),
        appearance: { scale: { mode: 'range', min: 0.24, max: 0.48 }, alpha: { mode: 'single', value: 0.72 }, rotation: { mode: 'fixed', value: 0 } },
        bounds: recycle(80),
      },
    }),
  },
  {
    id: 'sparkle', label: 'Sparkle', description: 'Short-lived twinkles for magical UI moments.',
    build: ({ width, height }) => ({
      name: 'Sparkle', description: 'Short twinkling sparkles across the frame.', seed: 12345,
      modules: {
        emission: continuous(18, 24, 0.35, 0.8, { x: Math.round(width * 0.08), y: 0, width: Math.round(width * 0.84), height }),
        movement: directional(0, 0, { x: 0, y: 0 }, 0),
        appearance: {
          scale: curve([[0, 0], [0.28, 1.4], [0.72, 1.4], [1, 0]]),
          alpha: curve([[0, 0], [0.2, 1], [0.78, 1], [1, 0]]),
          rotation: { mode: 'spin', start: { min: 0, max: 360 }, speed: { min: 48, max: 92 } },
        },
        bounds: recycle(32),
      },
    }),
  },
];

export const DEFAULT_PRESET_ID = 'snow';

/** The presets' select options. */
export const PRESET_OPTIONS = PRESETS.map(({ id, label, description }) => ({ id, value: id, label, description }));

/** The preset's particle for the resolution, or undefined for an unknown id. */
export function buildPreset(presetId, resolution) {
  const preset = PRESETS.find((entry) => entry.id === presetId);
  if (!preset) return undefined;
  const size = sizeOf(resolution);
  return { type: 'particle', ...size, ...preset.build(size) };
}
