// Small fonts built byte by byte, for the tests and the benchmark of the font analysis: complete TrueType
// fonts a browser accepts, and crafted ones.

class Bytes {
  constructor() { this.parts = []; }
  u8(value) { this.parts.push(value & 0xff); return this; }
  u16(value) { return this.u8(value >>> 8).u8(value); }
  i16(value) { return this.u16(value & 0xffff); }
  u32(value) { return this.u16(value >>> 16).u16(value & 0xffff); }
  tag(text) { for (const char of text) this.u8(char.charCodeAt(0)); return this; }
  raw(bytes) { for (const byte of bytes) this.u8(byte); return this; }
  zeros(count) { for (let index = 0; index < count; index += 1) this.u8(0); return this; }
  done() { return Uint8Array.from(this.parts); }
}

const padded = (bytes) => {
  const out = new Uint8Array((bytes.length + 3) & ~3);
  out.set(bytes);
  return out;
};

/** A font file from {tag: bytes}; `numTables` overrides the count written in the directory. */
export function buildSfnt(tables, { signature = 0x00010000, numTables } = {}) {
  const entries = Object.entries(tables).sort(([a], [b]) => (a < b ? -1 : 1));
  const count = entries.length;
  const power = 2 ** Math.floor(Math.log2(Math.max(1, count)));
  const out = new Bytes().u32(signature).u16(numTables ?? count).u16(power * 16).u16(Math.log2(power)).u16(count * 16 - power * 16);
  let offset = 12 + count * 16;
  for (const [tag, bytes] of entries) {
    out.tag(tag).u32(0).u32(offset).u32(bytes.length);
    offset += padded(bytes).length;
  }
  for (const [, bytes] of entries) out.raw(padded(bytes));
  return out.done();
}

export const os2Table = ({ weight = 400, italic = false } = {}) => {
  const out = new Bytes().u16(4).i16(500).u16(weight).u16(5).u16(0);
  out.zeros(62 - 10).u16(italic ? 0x01 : 0x40);
  return out.u16(32).u16(0xffff).i16(800).i16(-200).i16(0).u16(1000).u16(200).u32(1).u32(0).i16(500).i16(700).u16(0).u16(32).u16(0).done();
};

export const maxpTable = (numGlyphs) =>
  new Bytes().u32(0x00010000).u16(numGlyphs).u16(3).u16(1).zeros(4).u16(1).zeros(16).done();

/** A format 4 subtable from [{start, end, delta, glyphs}] (`glyphs`: an id per code through the glyph array). */
export function cmapFormat4(segments) {
  const all = [...segments, { start: 0xffff, end: 0xffff, delta: 1 }];
  const segCount = all.length;
  const glyphArrays = [];
  const out = new Bytes();
  const length = 16 + segCount * 8 + all.reduce((sum, segment) => sum + (segment.glyphs?.length ?? 0) * 2, 0);
  const power = 2 ** Math.floor(Math.log2(segCount));
  out.u16(4).u16(length).u16(0).u16(segCount * 2).u16(power * 2).u16(Math.log2(power)).u16(segCount * 2 - power * 2);
  for (const { end } of all) out.u16(end);
  out.u16(0);
  for (const { start } of all) out.u16(start);
  for (const { delta = 0 } of all) out.u16(delta & 0xffff);
  let arrayOffset = 0;
  all.forEach(({ glyphs }, index) => {
    if (!glyphs) { out.u16(0); return; }
    out.u16((segCount - index) * 2 + arrayOffset * 2);
    arrayOffset += glyphs.length;
    glyphArrays.push(...glyphs);
  });
  for (const glyph of glyphArrays) out.u16(glyph);
  return out.done();
}

/** A format 12 (or 13) subtable from [[start, end, glyph]]; `count` overrides the group count written. */
export function cmapGroups(groups, { format = 12, count = groups.length } = {}) {
  const out = new Bytes().u16(format).u16(0).u32(16 + groups.length * 12).u32(0).u32(count);
  for (const [start, end, glyph] of groups) out.u32(start).u32(end).u32(glyph);
  return out.done();
}

/** A cmap table from [{platform, encoding, subtable}] (records sharing a subtable object share its offset). */
export function cmapTable(records) {
  const subtables = [...new Set(records.map(({ subtable }) => subtable))];
  const offsets = new Map();
  let offset = 4 + records.length * 8;
  for (const subtable of subtables) {
    offsets.set(subtable, offset);
    offset += subtable.length;
  }
  const out = new Bytes().u16(0).u16(records.length);
  for (const { platform, encoding, subtable } of records) out.u16(platform).u16(encoding).u32(offsets.get(subtable));
  for (const subtable of subtables) out.raw(subtable);
  return out.done();
}

function nameTable(family) {
  const strings = [[1, family], [2, 'Regular'], [4, `${family} Regular`], [6, family.replace(/[^A-Za-z0-9]/g, '') || 'Test']];
  const encoded = strings.map(([id, text]) => [id, [...text].flatMap((char) => [0, char.charCodeAt(0) & 0xff])]);
  const out = new Bytes().u16(0).u16(encoded.length).u16(6 + encoded.length * 12);
  let offset = 0;
  for (const [id, bytes] of encoded) {
    out.u16(3).u16(1).u16(0x409).u16(id).u16(bytes.length).u16(offset);
    offset += bytes.length;
  }
  for (const [, bytes] of encoded) out.raw(bytes);
  return out.done();
}

// One triangle, so the font has an outline for the browser to accept.
const TRIANGLE = new Bytes().i16(1).i16(0).i16(0).i16(500).i16(700).u16(2).u16(0)
  .u8(1).u8(1).u8(1).i16(0).i16(500).i16(-250).i16(0).i16(0).i16(700).done();

/**
 * A complete TrueType font: two glyphs (.notdef and a triangle), the code points of `groups` ([[start, end]])
 * all mapped to the triangle through a format 12 subtable, and a format 4 one for the code points below 0xFFFF.
 */
export function completeFont({ family = 'Test Font', weight = 400, italic = false, groups = [[65, 90]], extraTables = {} } = {}) {
  const numGlyphs = 2;
  const glyph = padded(TRIANGLE);
  const bmp = groups.filter(([, end]) => end < 0xffff)
    .map(([start, end]) => ({ start, end, glyphs: Array.from({ length: end - start + 1 }, () => 1) }));
  const format4 = cmapFormat4(bmp.length <= 2000 ? bmp : []);
  const format12 = cmapGroups(groups.flatMap(([start, end]) =>
    Array.from({ length: end - start + 1 }, (_, index) => [start + index, start + index, 1])));
  return buildSfnt({
    head: new Bytes().u32(0x00010000).u32(0x00010000).u32(0).u32(0x5f0f3cf5).u16(0x000b).u16(1000)
      .zeros(16).i16(0).i16(-250).i16(500).i16(700).u16(italic ? 2 : 0).u16(8).i16(2).i16(0).i16(0).done(),
    hhea: new Bytes().u32(0x00010000).i16(800).i16(-200).i16(0).u16(600).i16(0).i16(0).i16(500).i16(1).i16(0).i16(0)
      .zeros(8).i16(0).u16(numGlyphs).done(),
    maxp: maxpTable(numGlyphs),
    'OS/2': os2Table({ weight, italic }),
    hmtx: new Bytes().u16(600).i16(0).u16(600).i16(0).done(),
    loca: new Bytes().u16(0).u16(0).u16(glyph.length / 2).done(),
    glyf: glyph,
    name: nameTable(family),
    post: new Bytes().u32(0x00030000).zeros(28).done(),
    cmap: cmapTable([{ platform: 3, encoding: 1, subtable: format4 }, { platform: 3, encoding: 10, subtable: format12 }]),
    ...extraTables,
  });
}
