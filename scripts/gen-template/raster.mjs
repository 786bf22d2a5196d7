// A tiny RGBA raster with the few drawing operations the template's artwork needs, encoded to PNG
// (pako, fixed settings) and JPEG (jpeg-js, fixed quality), so the bytes never depend on the machine.
import jpeg from 'jpeg-js';
import { deflate } from 'pako';

const JPEG_QUALITY = 82;

export function createRaster(width, height) {
  return { width, height, data: new Uint8Array(width * height * 4) };
}

const clampByte = (value) => Math.max(0, Math.min(255, Math.round(value)));

/** Blends [r, g, b, a] (a in 0..1) over the pixel at (x, y). */
function blendPixel(raster, x, y, [r, g, b, a]) {
  if (a <= 0) return;
  const i = (y * raster.width + x) * 4;
  const { data } = raster;
  const under = data[i + 3] / 255;
  const out = a + under * (1 - a);
  const mix = (top, bottom) => (top * a + bottom * under * (1 - a)) / out;
  data[i] = clampByte(mix(r, data[i]));
  data[i + 1] = clampByte(mix(g, data[i + 1]));
  data[i + 2] = clampByte(mix(b, data[i + 2]));
  data[i + 3] = clampByte(out * 255);
}

// Coverage of pixel (x, y) by a rounded box, with one pixel of soft edge.
function roundedCoverage(x, y, box) {
  const { left, top, width, height, radius } = box;
  const px = x + 0.5;
  const py = y + 0.5;
  const cx = Math.min(Math.max(px, left + radius), left + width - radius);
  const cy = Math.min(Math.max(py, top + radius), top + height - radius);
  const inside = px >= left && px <= left + width && py >= top && py <= top + height;
  if (!inside) return 0;
  if (radius <= 0) return 1;
  const distance = Math.hypot(px - cx, py - cy);
  return Math.max(0, Math.min(1, radius - distance + 0.5));
}

/**
 * Paints a rounded box; `color(x, y)` gives [r, g, b, a] per pixel (a solid colour is a constant
 * function). The box defaults to the whole raster.
 */
export function paintBox(raster, color, box = {}) {
  const full = { left: 0, top: 0, width: raster.width, height: raster.height, radius: 0, ...box };
  const x0 = Math.max(0, Math.floor(full.left));
  const y0 = Math.max(0, Math.floor(full.top));
  const x1 = Math.min(raster.width, Math.ceil(full.left + full.width));
  const y1 = Math.min(raster.height, Math.ceil(full.top + full.height));
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      const coverage = roundedCoverage(x, y, full);
      if (coverage === 0) continue;
      const [r, g, b, a] = color(x, y);
      blendPixel(raster, x, y, [r, g, b, a * coverage]);
    }
  }
}

/** A rounded frame: the box minus its inside shrunk by `lineWidth`. */
export function paintFrame(raster, color, box, lineWidth) {
  const inner = {
    left: box.left + lineWidth, top: box.top + lineWidth, width: box.width - 2 * lineWidth,
    height: box.height - 2 * lineWidth, radius: Math.max(0, (box.radius ?? 0) - lineWidth),
  };
  paintBox(raster, (x, y) => {
    const [r, g, b, a] = color(x, y);
    return [r, g, b, a * (1 - roundedCoverage(x, y, inner))];
  }, box);
}

export const solid = (rgba) => () => rgba;

/** A gradient from `from` to `to` along x ("horizontal") or y ("vertical"), across the raster. */
export function gradient(raster, from, to, direction = 'vertical') {
  const span = direction === 'vertical' ? raster.height - 1 : raster.width - 1;
  return (x, y) => {
    const t = span > 0 ? (direction === 'vertical' ? y : x) / span : 0;
    return from.map((start, i) => start + (to[i] - start) * t);
  };
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = CRC_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const out = Buffer.alloc(12 + body.length);
  out.writeUInt32BE(body.length, 0);
  out.write(type, 4, 'latin1');
  Buffer.from(body).copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + body.length)), 8 + body.length);
  return out;
}

/** PNG bytes: 8-bit RGBA, filter "none" on every row, deflate level 9. */
export function encodePng(raster) {
  const { width, height, data } = raster;
  const rows = new Uint8Array(height * (width * 4 + 1));
  for (let y = 0; y < height; y++) rows.set(data.subarray(y * width * 4, (y + 1) * width * 4), y * (width * 4 + 1) + 1);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', deflate(rows, { level: 9 })), chunk('IEND', new Uint8Array(0))]);
}

/** JPEG bytes of the raster flattened onto black. */
export function encodeJpeg(raster) {
  const { width, height, data } = raster;
  const flat = Buffer.alloc(width * height * 4);
  for (let i = 0; i < data.length; i += 4) {
    const alpha = data[i + 3] / 255;
    for (let c = 0; c < 3; c++) flat[i + c] = clampByte(data[i + c] * alpha);
    flat[i + 3] = 255;
  }
  return Buffer.from(jpeg.encode({ data: flat, width, height }, JPEG_QUALITY).data);
}
