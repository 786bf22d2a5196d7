// Big-endian reads confined to one window of the font's bytes: a font is untrusted input, so every read is
// checked against the window it belongs to (a table inside the file) and fails instead of reading past it.

export class FontDataError extends Error {}

export function byteWindow(bytes, start = 0, end = bytes.length) {
  if (!Number.isInteger(start) || !Number.isInteger(end) || start < 0 || end > bytes.length || start > end) {
    throw new FontDataError('Font data lies outside the file.');
  }
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const check = (offset, size) => {
    if (!Number.isInteger(offset) || offset < 0 || start + offset + size > end) {
      throw new FontDataError('Font data is truncated.');
    }
    return start + offset;
  };
  return {
    bytes,
    start,
    length: end - start,
    u8: (offset) => view.getUint8(check(offset, 1)),
    u16: (offset) => view.getUint16(check(offset, 2)),
    i16: (offset) => view.getInt16(check(offset, 2)),
    u32: (offset) => view.getUint32(check(offset, 4)),
    tag: (offset) => String.fromCharCode(...bytes.subarray(check(offset, 4), start + offset + 4)),
    /** The part from `offset` of `length` bytes (to the window's end when omitted), itself bounded. */
    sub: (offset, length = end - start - offset) => byteWindow(bytes, check(offset, length), start + offset + length),
    /** How many records of `size` bytes fit from `offset` to the window's end: counts are clamped to it. */
    fitting: (offset, size) => Math.max(0, Math.floor((end - start - offset) / size)),
  };
}
