import { Mesh, MeshGeometry, Shader, Texture } from 'pixi.js';

const VERTEX = `in vec2 aPosition;
in vec2 aUV;
out vec2 vUV;
uniform mat3 uProjectionMatrix;
uniform mat3 uWorldTransformMatrix;
uniform mat3 uTransformMatrix;
void main(void) {
  mat3 mvp = uProjectionMatrix * uWorldTransformMatrix * uTransformMatrix;
  gl_Position = vec4((mvp * vec3(aPosition, 1.0)).xy, 0.0, 1.0);
  vUV = aUV;
}`;

// One quad over the overlay samples the old capture, the new capture and the mask frames at the same place,
// in a single pass. The quad's alpha (the out side's alpha tween) fades the old capture only.
// A mask image is read straight from its texture: un-premultiplied, reduced to one channel by uChannel's
// weights and inverted by uInvert (a prepared composite arrives already reduced, in red). Single and composite
// masks reveal by a smoothstep of progress around 1 - m; sequences reveal by m itself.
const FRAGMENT = `in vec2 vUV;
out vec4 finalColor;
uniform sampler2D uOld;
uniform sampler2D uNext;
uniform vec4 uColor;
uniform sampler2D uMaskA;
uniform sampler2D uMaskB;
uniform float uProgress;
uniform float uSoftness;
uniform float uMix;
uniform float uSequence;
uniform vec4 uChannel;
uniform float uInvert;
uniform float uUnpremultiply;
float maskValue(vec4 texel) {
  if (uUnpremultiply > 0.5 && texel.a > 0.0) texel.rgb /= texel.a;
  float value = dot(texel, uChannel);
  return uInvert > 0.5 ? 1.0 - value : value;
}
void main(void) {
  vec4 previous = texture(uOld, vUV) * uColor.a;
  vec4 next = texture(uNext, vUV);
  float m = mix(maskValue(texture(uMaskA, vUV)), maskValue(texture(uMaskB, vUV)), uMix);
  float reveal = uSequence > 0.5 ? m : smoothstep(1.0 - m - uSoftness, 1.0 - m + uSoftness, uProgress);
  finalColor = previous * (1.0 - reveal) + next * reveal;
}`;

const CHANNEL_INDEX = { red: 0, green: 1, blue: 2, alpha: 3 };
const COMBINE = {
  max: (a, b) => Math.max(a, b),
  min: (a, b) => Math.min(a, b),
  multiply: (a, b) => a * b,
  add: (a, b) => Math.min(255, a + b),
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
  const pixels = image.data;
  for (let i = 0; i < values.length; i += 1) {
    const value = Math.round(values[i]);
    pixels[i * 4] = value;
    pixels[i * 4 + 1] = value;
    pixels[i * 4 + 2] = value;
    pixels[i * 4 + 3] = 255;
  }
  context.putImageData(image, 0, 0);
  return Texture.from(canvas);
}

const RED = [1, 0, 0, 0];
const channelWeights = (channel) => [0, 1, 2, 3].map((i) => (i === CHANNEL_INDEX[channel] ? 1 : 0));

// A loaded image texture that covers its whole source can be sampled as the mask itself.
const isWholeImage = (texture) => Boolean(texture?.source) && texture.frame.x === 0 && texture.frame.y === 0
  && texture.frame.width === texture.source.width && texture.frame.height === texture.source.height;

/**
 * Mask frames read on the GPU: the images themselves with their channel and invert as uniforms; an image
 * that is only part of its source is reduced on the CPU at the overlay's size instead.
 */
function frameTextures(textures, channel, invert, width, height) {
  if (textures.every(isWholeImage)) {
    const premultiplied = textures[0].source.alphaMode !== 'no-premultiply-alpha';
    return { textures, owned: [], channel: channelWeights(channel), invert, unpremultiply: premultiplied };
  }
  const owned = textures.map((texture) => valuesTexture(channelValues(texture, channel, invert, width, height), width, height));
  return { textures: owned, owned, channel: RED, invert: false, unpremultiply: false };
}

/**
 * The mask frames of a transition and how to pick them by progress; `release()` frees the textures made
 * for it (never the images it reads).
 */
export function prepareMask(mask, textureOf, width, height) {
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
    return preparedMask({ textures: [texture], owned: [texture], channel: RED, invert: false, unpremultiply: false }, mask.softness, () => ({ a: texture, b: texture, mix: 0 }));
  }
  if (mask.kind === 'single') {
    const frames = frameTextures([textureOf(mask.texture)], mask.channel, mask.invert, width, height);
    const [texture] = frames.textures;
    return preparedMask(frames, mask.softness, () => ({ a: texture, b: texture, mix: 0 }));
  }
  const frames = frameTextures(mask.frames.map((frame) => textureOf(frame.texture)), mask.channel, mask.invert, width, height);
  const { textures } = frames;
  const pick = (progress) => {
    let i = 0;
    while (i < mask.frames.length - 2 && progress >= mask.frames[i + 1].at) i += 1;
    if (progress >= 1) return { a: textures[textures.length - 1], b: textures[textures.length - 1], mix: 0 };
    const from = mask.frames[i].at;
    const to = mask.frames[i + 1].at;
    const mix = mask.sample === 'linear' ? (progress - from) / (to - from) : 0;
    return { a: textures[i], b: textures[i + 1], mix };
  };
  return { ...preparedMask(frames, 0, pick), sequence: true };
}

function preparedMask(frames, softness, pick) {
  return {
    sequence: false, softness, pick, channel: frames.channel, invert: frames.invert, unpremultiply: frames.unpremultiply,
    release: () => frames.owned.forEach((texture) => texture.destroy(true)),
  };
}

/**
 * A quad of `width` x `height` centred on its position that mixes the old capture with the new one through
 * the prepared mask; `setProgress(progress)` moves the mask on.
 */
export function createMaskMesh(oldTexture, nextTexture, prepared, width, height) {
  const first = prepared.pick(0);
  const left = -width / 2;
  const top = -height / 2;
  const geometry = new MeshGeometry({
    positions: new Float32Array([left, top, -left, top, -left, -top, left, -top]),
    uvs: new Float32Array([0, 0, 1, 0, 1, 1, 0, 1]),
    indices: new Uint32Array([0, 1, 2, 0, 2, 3]),
  });
  const shader = Shader.from({
    gl: { vertex: VERTEX, fragment: FRAGMENT, name: 'vlm-transition-mask' },
    resources: {
      maskUniforms: {
        uProgress: { value: 0, type: 'f32' },
        uSoftness: { value: prepared.softness, type: 'f32' },
        uMix: { value: 0, type: 'f32' },
        uSequence: { value: prepared.sequence ? 1 : 0, type: 'f32' },
        uChannel: { value: new Float32Array(prepared.channel), type: 'vec4<f32>' },
        uInvert: { value: prepared.invert ? 1 : 0, type: 'f32' },
        uUnpremultiply: { value: prepared.unpremultiply ? 1 : 0, type: 'f32' },
      },
      uOld: oldTexture.source,
      uNext: nextTexture.source,
      uMaskA: first.a.source,
      uMaskB: first.b.source,
    },
  });
  const mesh = new Mesh({ geometry, shader });
  mesh.once('destroyed', () => geometry.destroy(true));
  mesh.setProgress = (progress) => {
    const { a, b, mix } = prepared.pick(progress);
    shader.resources.maskUniforms.uniforms.uProgress = progress;
    shader.resources.maskUniforms.uniforms.uMix = mix;
    shader.resources.uMaskA = a.source;
    shader.resources.uMaskB = b.source;
  };
  return mesh;
}
