// Redraws a diced image from its atlas: each triangle's pixels (sampled at their centres) take the nearest
// atlas texel that the interpolated uv addresses. Cells the dicer skipped stay fully transparent.

const EPSILON = 0.000001;

const edge = (p, q, r) => (r.x - p.x) * (q.y - p.y) - (r.y - p.y) * (q.x - p.x);
const clamp = (value, low, high) => Math.min(Math.max(value, low), high);
const uOf = (uv) => (typeof uv.u === 'number' ? uv.u : uv.x);
const vOf = (uv) => (typeof uv.v === 'number' ? uv.v : uv.y);

function pixelBox(a, b, c, width, height) {
  return {
    left: clamp(Math.floor(Math.min(a.x, b.x, c.x)), 0, width),
    right: clamp(Math.ceil(Math.max(a.x, b.x, c.x)) - 1, -1, width - 1),
    top: clamp(Math.floor(Math.min(a.y, b.y, c.y)), 0, height),
    bottom: clamp(Math.ceil(Math.max(a.y, b.y, c.y)) - 1, -1, height - 1),
  };
}

function drawTriangle(corners, texels, out, size, atlas) {
  const [a, b, c] = corners;
  const area = edge(a, b, c);
  if (Math.abs(area) <= EPSILON) return;
  const box = pixelBox(a, b, c, size.width, size.height);
  for (let row = box.top; row <= box.bottom; row += 1) {
    for (let column = box.left; column <= box.right; column += 1) {
      const point = { x: column + 0.5, y: row + 0.5 };
      const wA = edge(b, c, point) / area;
      const wB = edge(c, a, point) / area;
      const wC = 1 - wA - wB;
      if (wA < -EPSILON || wB < -EPSILON || wC < -EPSILON) continue;
      const u = wA * uOf(texels[0]) + wB * uOf(texels[1]) + wC * uOf(texels[2]);
      const v = wA * vOf(texels[0]) + wB * vOf(texels[1]) + wC * vOf(texels[2]);
      const tx = clamp(Math.floor(u * atlas.width), 0, atlas.width - 1);
      const ty = clamp(Math.floor(v * atlas.height), 0, atlas.height - 1);
      const from = (ty * atlas.width + tx) * 4;
      out.set(atlas.pixels.subarray(from, from + 4), (row * size.width + column) * 4);
    }
  }
}

/** RGBA pixels (width x height) of a diced image drawn from `atlas` {width, height, pixels}. */
export function rasterizeDicedImage(asset, atlas) {
  const { width, height } = asset;
  if (!(width > 0) || !(height > 0)) throw new Error('Invalid diced image dimensions.');
  if (!(atlas?.width > 0) || !(atlas?.height > 0) || !atlas.pixels?.length) throw new Error('Invalid diced atlas pixels.');
  const out = new Uint8ClampedArray(width * height * 4);
  const { vertices, uvs, indices } = asset;
  for (let i = 0; i + 2 < indices.length; i += 3) {
    const ids = [indices[i], indices[i + 1], indices[i + 2]];
    const corners = ids.map((id) => vertices[id]);
    const texels = ids.map((id) => uvs[id]);
    if (corners.some((p) => !p) || texels.some((t) => !t)) continue;
    drawTriangle(corners, texels, out, { width, height }, atlas);
  }
  return out;
}
