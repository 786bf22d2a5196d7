// The easing curves an animation keyframe may name; each maps progress 0..1 to eased progress.
const BACK = 1.70158;
const BACK_IN_OUT = 2.5949095;
const ELASTIC = (2 * Math.PI) / 3;
const ELASTIC_IN_OUT = (2 * Math.PI) / 4.5;

function bounceOut(t) {
  const n = 7.5625;
  const d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) return n * (t -= 1.5 / d) * t + 0.75;
  if (t < 2.5 / d) return n * (t -= 2.25 / d) * t + 0.9375;
  return n * (t -= 2.625 / d) * t + 0.984375;
}

const power = (p) => ({
  in: (t) => t ** p,
  out: (t) => 1 - (1 - t) ** p,
  inOut: (t) => (t < 0.5 ? 2 ** (p - 1) * t ** p : 1 - (-2 * t + 2) ** p / 2),
});

const FAMILIES = {
  Quad: power(2),
  Cubic: power(3),
  Quart: power(4),
  Quint: power(5),
  Sine: {
    in: (t) => 1 - Math.cos((t * Math.PI) / 2),
    out: (t) => Math.sin((t * Math.PI) / 2),
    inOut: (t) => -(Math.cos(Math.PI * t) - 1) / 2,
  },
  Expo: {
    in: (t) => (t === 0 ? 0 : 2 ** (10 * t - 10)),
    out: (t) => (t === 1 ? 1 : 1 - 2 ** (-10 * t)),
    inOut: (t) => {
      if (t === 0 || t === 1) return t;
      return t < 0.5 ? 2 ** (20 * t - 10) / 2 : (2 - 2 ** (-20 * t + 10)) / 2;
    },
  },
  Circ: {
    in: (t) => 1 - Math.sqrt(1 - t ** 2),
    out: (t) => Math.sqrt(1 - (t - 1) ** 2),
    inOut: (t) => (t < 0.5 ? (1 - Math.sqrt(1 - (2 * t) ** 2)) / 2 : (Math.sqrt(1 - (-2 * t + 2) ** 2) + 1) / 2),
  },
  Back: {
    in: (t) => (BACK + 1) * t ** 3 - BACK * t ** 2,
    out: (t) => 1 + (BACK + 1) * (t - 1) ** 3 + BACK * (t - 1) ** 2,
    inOut: (t) => (t < 0.5
      ? ((2 * t) ** 2 * ((BACK_IN_OUT + 1) * 2 * t - BACK_IN_OUT)) / 2
      : ((2 * t - 2) ** 2 * ((BACK_IN_OUT + 1) * (t * 2 - 2) + BACK_IN_OUT) + 2) / 2),
  },
  Bounce: {
    in: (t) => 1 - bounceOut(1 - t),
    out: bounceOut,
    inOut: (t) => (t < 0.5 ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2),
  },
  Elastic: {
    in: (t) => (t === 0 || t === 1 ? t : -(2 ** (10 * t - 10)) * Math.sin((t * 10 - 10.75) * ELASTIC)),
    out: (t) => (t === 0 || t === 1 ? t : 2 ** (-10 * t) * Math.sin((t * 10 - 0.75) * ELASTIC) + 1),
    inOut: (t) => {
      if (t === 0 || t === 1) return t;
      const wave = Math.sin((20 * t - 11.125) * ELASTIC_IN_OUT);
      return t < 0.5 ? -(2 ** (20 * t - 10) * wave) / 2 : (2 ** (-20 * t + 10) * wave) / 2 + 1;
    },
  },
};

export const easings = { linear: (t) => t };
for (const [name, family] of Object.entries(FAMILIES)) {
  easings[`easeIn${name}`] = family.in;
  easings[`easeOut${name}`] = family.out;
  easings[`easeInOut${name}`] = family.inOut;
}

export const EASING_NAMES = Object.keys(easings);
