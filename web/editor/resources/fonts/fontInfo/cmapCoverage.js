// The code points a font maps to a glyph, read from its "cmap" table (subtable formats 4, 12 and 13).
// Counts are clamped to the bytes present and every read stays inside the table, so a crafted table can
// neither read past it nor loop longer than its own size allows.
import { mergeRanges } from './codeRanges.js';

const MAX_CODE_POINT = 0x10ffff;

const isUnicodeEncoding = (platform, encoding) => platform === 0 || (platform === 3 && [0, 1, 10].includes(encoding));

/** The first code point at or after `code` not yet looked up in this subtable (path-halving union-find). */
function nextUnvisited(next, code) {
  let at = code;
  while (next[at] !== at) {
    next[at] = next[next[at]];
    at = next[at];
  }
  return at;
}

function segmentRanges(table, segment, segCount, ranges, next) {
  const end = table.u16(14 + segment * 2);
  const start = table.u16(16 + segCount * 2 + segment * 2);
  const delta = table.u16(16 + segCount * 4 + segment * 2);
  const rangeOffsetAt = 16 + segCount * 6 + segment * 2;
  const rangeOffset = table.u16(rangeOffsetAt);
  if (end < start || (start === 0xffff && end === 0xffff)) return;
  if (rangeOffset === 0) {
    if (!(start === end && ((start + delta) & 0xffff) === 0)) ranges.push([start, end]);
    return;
  }
  // Segments may overlap: each code point is looked up once, so repeated segments cost nothing more.
  for (let code = nextUnvisited(next, start); code <= end; code = nextUnvisited(next, code + 1)) {
    next[code] = code + 1;
    const glyph = table.u16(rangeOffsetAt + rangeOffset + (code - start) * 2);
    if (glyph === 0 || ((glyph + delta) & 0xffff) === 0) continue;
    const last = ranges[ranges.length - 1];
    if (last && last[1] === code - 1) last[1] = code;
    else ranges.push([code, code]);
  }
}

function format4Ranges(table, ranges) {
  const segCount = Math.min(table.u16(6) >> 1, Math.floor((table.length - 16) / 8));
  const next = Int32Array.from({ length: 0x10001 }, (_, index) => index);
  for (let segment = 0; segment < segCount; segment += 1) segmentRanges(table, segment, segCount, ranges, next);
}

function groupRanges(table, format, ranges) {
  const declared = table.u32(4);
  const groupsEnd = Math.min(table.length, Math.max(16, declared));
  const count = Math.min(table.u32(12), Math.floor((groupsEnd - 16) / 12));
  for (let group = 0; group < count; group += 1) {
    const at = 16 + group * 12;
    const start = table.u32(at);
    const end = Math.min(table.u32(at + 4), MAX_CODE_POINT);
    const glyph = table.u32(at + 8);
    if (format === 12) ranges.push([glyph === 0 ? start + 1 : start, end]);
    else if (glyph !== 0) ranges.push([start, end]);
  }
}

/** Merged ranges of the code points the font covers; empty without a "cmap" table. */
export function cmapCoverage(cmap) {
  if (!cmap) return [];
  const count = Math.min(cmap.u16(2), cmap.fitting(4, 8));
  const seen = new Set();
  const ranges = [];
  for (let record = 0; record < count; record += 1) {
    const at = 4 + record * 8;
    const offset = cmap.u32(at + 4);
    if (!isUnicodeEncoding(cmap.u16(at), cmap.u16(at + 2)) || seen.has(offset)) continue;
    seen.add(offset);
    const table = cmap.sub(offset);
    const format = table.u16(0);
    if (format === 4) format4Ranges(table, ranges);
    else if (format === 12 || format === 13) groupRanges(table, format, ranges);
  }
  return mergeRanges(ranges);
}
