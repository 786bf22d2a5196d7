import { Filter, GlProgram, Texture } from 'pixi.js';

const VERTEX = `in vec2 aPosition;
out vec2 vTextureCoord;
out vec2 vMaskCoord;
uniform vec4 uInputSize;
uniform vec4 uOutputFrame;
uniform vec4 uOutputTexture;
void main(void) {
  vec2 position = aPosition * uOutputFrame.zw + uOutputFrame.xy;
  position.x = position.x * (2.0 / uOutputTexture.x) - 1.0;
  position.y = position.y * (2.0 * uOutputTexture.z / uOutputTexture.y) - uOutputTexture.z;
  gl_Position = vec4(position, 0.0, 1.0);
  vTextureCoord = aPosition * (uOutputFrame.zw * uInputSize.zw);
  vMaskCoord = aPosition;
}`;

// The old capture is the filter's input; the new capture and the (already channel-reduced) mask frames are
// sampled over the same box. Single and composite masks reveal by a smoothstep of progress around 1 - m;
// sequences reveal by m itself.
const FRAGMENT = `in vec2 vTextureCoord;
in vec2 vMaskCoord;
out vec4 finalColor;
uniform sampler2D uTexture;
uniform sampler2D uNext;
uniform sampler2D uMaskA;
uniform sampler2D uMaskB;
uniform float uProgress;
uniform float uSoftness;
uniform float uMix;
uniform float uSequence;
void main(void) {
  vec4 previous = texture(uTexture, vTextureCoord);
  vec4 next = texture(uNext, vMaskCoord);
  float m = mix(texture(uMaskA, vMaskCoord).r, texture(uMaskB, vMaskCoord).r, uMix);
  float reveal = uSequence > 0.5 ? m : smoothstep(1.0 - m - uSoftness, 1.0 - m + uSoftness, uProgress);
  finalColor = previous * (1.0 - reveal) + next * reveal;
}`;

const CHANNEL_INDEX = { red: 0, green: 1, blue: 2, alpha: 3 };
const COMBINE = {
  max: (a, b) => Math.max(a, b),
  min: (a, b) => Math.min(a, b),
  multiply: (a, b) => a * b,
  average: (a, b, count) => a + b / count,
};

/** One mask image reduced to its channel (inverted when asked) at the overlay's size: values 0..255. */
function channelValues(texture, channel, invert, width, height) {
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d', { willReadFrequently: true });
  const source = texture?.source?.resource;
  if (source) context.drawImage(source, 0, 0, width, height);
  const pixels = context.getImageData(0, 0, width, height).data;
  const values = new Float32Array(width * height);
  const offset = CHANNEL_INDEX[channel];
  for (let i = 0; i < values.length; i += 1) {
    const value = pixels[i * 4 + offset];
    values[i] = invert ? 255 - value : value;
  }
  return values;
}

function valuesTexture(values, width, height) {
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d');
  const image = context.createImageData(width, height);
  for (let i = 0; i < values.length; i += 1) {
    const value = Math.round(values[i]);
    image.data.set([value, value, value, 255], i * 4);
  }
  context.putImageData(image, 0, 0);
  return Texture.from(canvas);
}

/** The mask textures of a transition, each holding m in its red channel, and how to pick them by progress. */
export function prepareMask(mask, textureOf, width, height) {
  if (mask.kind === 'single') {
    const texture = valuesTexture(channelValues(textureOf(mask.texture), mask.channel, mask.invert, width, height), width, height);
    return { sequence: false, softness: mask.softness, pick: () => ({ a: texture, b: texture, mix: 0 }), textures: [texture] };
  }
  if (mask.kind === 'composite') {
    const combine = COMBINE[mask.combine];
    const count = mask.items.length;
    let combined = null;
    for (const item of mask.items) {
      const values = channelValues(textureOf(item.texture), item.channel, item.invert, width, height);
      if (!combined) combined = mask.combine === 'average' ? values.map((v) => v / count) : values;
      else combined = combined.map((value, i) => combine(value, values[i], count));
    }
    if (mask.combine === 'multiply') combined = combined.map((value) => value / 255 ** (count - 1));
    const texture = valuesTexture(combined, width, height);
    return { sequence: false, softness: mask.softness, pick: () => ({ a: texture, b: texture, mix: 0 }), textures: [texture] };
  }
  const textures = mask.frames.map((frame) => valuesTexture(channelValues(textureOf(frame.texture), mask.channel, mask.invert, width, height), width, height));
  const pick = (progress) => {
    let i = 0;
    while (i < mask.frames.length - 2 && progress >= mask.frames[i + 1].at) i += 1;
    if (progress >= 1) return { a: textures[textures.length - 1], b: textures[textures.length - 1], mix: 0 };
    const from = mask.frames[i].at;
    const to = mask.frames[i + 1].at;
    const mix = mask.sample === 'linear' ? (progress - from) / (to - from) : 0;
    return { a: textures[i], b: textures[i + 1], mix };
  };
  return { sequence: true, softness: 0, pick, textures };
}

/** The filter that mixes the old capture (its input) with the new one through the prepared mask. */
export function createMaskFilter(nextTexture, prepared) {
  const first = prepared.pick(0);
  const filter = new Filter({
    glProgram: GlProgram.from({ vertex: VERTEX, fragment: FRAGMENT, name: 'vlm-transition-mask' }),
    resources: {
      maskUniforms: {
        uProgress: { value: 0, type: 'f32' },
        uSoftness: { value: prepared.softness, type: 'f32' },
        uMix: { value: 0, type: 'f32' },
        uSequence: { value: prepared.sequence ? 1 : 0, type: 'f32' },
      },
      uNext: nextTexture.source,
      uMaskA: first.a.source,
      uMaskB: first.b.source,
    },
    padding: 0,
    clipToViewport: false,
  });
  filter.setProgress = (progress) => {
    const { a, b, mix } = prepared.pick(progress);
    filter.resources.maskUniforms.uniforms.uProgress = progress;
    filter.resources.maskUniforms.uniforms.uMix = mix;
    filter.resources.uMaskA = a.source;
    filter.resources.uMaskB = b.source;
  };
  return filter;
}
