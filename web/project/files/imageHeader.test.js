import { test } from 'node:test';
import assert from 'node:assert/strict';
import jpeg from 'jpeg-js';
import { assertImageSizeWithinLimit, imageSizeFromHeader } from './imageHeader.js';

const bytes = (...parts) => Uint8Array.from(parts.flatMap((part) => (typeof part === 'string' ? [...part].map((c) => c.charCodeAt(0)) : part)));
const u32be = (value) => [value >>> 24, (value >>> 16) & 255, (value >>> 8) & 255, value & 255];
const u24le = (value) => [value & 255, (value >>> 8) & 255, (value >>> 16) & 255];

const png = (width, height) => bytes([0x89], 'PNG\r\n\x1a\n', u32be(13), 'IHDR', u32be(width), u32be(height), [8, 6, 0, 0, 0]);
const jpegOf = (width, height) => new Uint8Array(jpeg.encode({ width, height, data: Buffer.alloc(width * height * 4, 128) }, 50).data);
const webp = (chunk, body) => bytes('RIFF', [0, 0, 0, 0], 'WEBP', chunk, [0, 0, 0, 0], body, new Array(16).fill(0));
// Lossless: 14 bits each of width - 1 and height - 1 after the signature byte.
const vp8l = (width, height) => {
  const bits = (width - 1) | ((height - 1) << 14);
  return webp('VP8L', [0x2f, bits & 255, (bits >>> 8) & 255, (bits >>> 16) & 255, (bits >>> 24) & 255]);
};

test('image sizes come from PNG, JPEG and WebP headers; other bytes have none', () => {
  const cases = [
    ['png', png(20000, 20000), { width: 20000, height: 20000 }],
    ['jpeg after its other segments', jpegOf(33, 17), { width: 33, height: 17 }],
    ['webp lossy', webp('VP8 ', [0, 0, 0, 0x9d, 0x01, 0x2a, 640 & 255, 640 >> 8, 480 & 255, 480 >> 8]), { width: 640, height: 480 }],
    ['webp lossless', vp8l(16384, 3), { width: 16384, height: 3 }],
    ['webp extended', webp('VP8X', [0, 0, 0, 0, ...u24le(99), ...u24le(19999)]), { width: 100, height: 20000 }],
    ['text', bytes('just some text, not an image at all'), undefined],
    ['empty', new Uint8Array(0), undefined],
  ];
  for (const [name, header, size] of cases) assert.deepEqual(imageSizeFromHeader(header), size, name);
});

test('images larger than 16384 pixels on a side are refused before decoding', () => {
  assert.throws(() => assertImageSizeWithinLimit(png(20000, 20000)), { message: 'This image is 20000 x 20000 pixels; images may be at most 16384 pixels on a side.' });
  assert.throws(() => assertImageSizeWithinLimit(webp('VP8X', [0, 0, 0, 0, ...u24le(16384), ...u24le(1)])), /16385 x 2 pixels/);
  for (const within of [png(16384, 16384), vp8l(16384, 16384), jpegOf(8, 8), bytes('not an image')]) assert.doesNotThrow(() => assertImageSizeWithinLimit(within));
});
