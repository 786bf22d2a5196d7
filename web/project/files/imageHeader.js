// An image's size read from its header, before anything decodes it: a small file can describe an image of
// gigabytes once decoded, so sizes beyond what a texture may hold are refused first.
export const MAX_IMAGE_SIDE = 16384;

const ascii = (bytes, at, length) => String.fromCharCode(...bytes.subarray(at, at + length));
const u16be = (bytes, at) => (bytes[at] << 8) | bytes[at + 1];
const u32be = (bytes, at) => ((bytes[at] << 24) >>> 0) + (bytes[at + 1] << 16) + (bytes[at + 2] << 8) + bytes[at + 3];
const u16le = (bytes, at) => bytes[at] | (bytes[at + 1] << 8);
const u24le = (bytes, at) => bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16);

function pngSize(bytes) {
  if (bytes.length < 24 || u32be(bytes, 0) !== 0x89504e47 || ascii(bytes, 12, 4) !== 'IHDR') return undefined;
  return { width: u32be(bytes, 16), height: u32be(bytes, 20) };
}

// The first start-of-frame segment of a JPEG (SOF0 to SOF15 but DHT, JPG and DAC) holds its size.
function jpegSize(bytes) {
  if (bytes.length < 4 || bytes[0] !== 0xff || bytes[1] !== 0xd8) return undefined;
  let at = 2;
  while (at + 9 < bytes.length) {
    if (bytes[at] !== 0xff) return undefined;
    const marker = bytes[at + 1];
    if (marker === 0xff) {
      at += 1;
      continue;
    }
    if (marker >= 0xc0 && marker <= 0xcf && ![0xc4, 0xc8, 0xcc].includes(marker)) {
      return { width: u16be(bytes, at + 7), height: u16be(bytes, at + 5) };
    }
    at += 2 + u16be(bytes, at + 2);
  }
  return undefined;
}

function webpSize(bytes) {
  if (bytes.length < 30 || ascii(bytes, 0, 4) !== 'RIFF' || ascii(bytes, 8, 4) !== 'WEBP') return undefined;
  const chunk = ascii(bytes, 12, 4);
  if (chunk === 'VP8 ') return { width: u16le(bytes, 26) & 0x3fff, height: u16le(bytes, 28) & 0x3fff };
  if (chunk === 'VP8L') {
    const bits = bytes[21] | (bytes[22] << 8) | (bytes[23] << 16) | (bytes[24] << 24);
    return { width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
  }
  if (chunk === 'VP8X') return { width: u24le(bytes, 24) + 1, height: u24le(bytes, 27) + 1 };
  return undefined;
}

/** {width, height} from a PNG, JPEG or WebP header; undefined for anything else. */
export function imageSizeFromHeader(bytes) {
  return pngSize(bytes) ?? jpegSize(bytes) ?? webpSize(bytes);
}

/** Fails with a message the user reads when the header describes an image too large to load. */
export function assertImageSizeWithinLimit(bytes) {
  const size = imageSizeFromHeader(bytes);
  if (size && (size.width > MAX_IMAGE_SIDE || size.height > MAX_IMAGE_SIDE)) {
    throw new Error(`This image is ${size.width} x ${size.height} pixels; images may be at most ${MAX_IMAGE_SIDE} pixels on a side.`);
  }
}
