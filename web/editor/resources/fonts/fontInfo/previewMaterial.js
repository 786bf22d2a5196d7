// What the preview shows for a font: the writing systems its coverage qualifies for, sample rows and a glyph
// selection, or a range or symbol sample when no writing system qualifies.
import { countCovered, coversCodePoint, forEachIntersection } from './codeRanges.js';
import { FALLBACK_PREVIEW, FALLBACK_RANGES, SCRIPTS } from './scriptTable.js';

const COLLECT_LIMIT = 96;
const GLYPH_LIMIT = 36;
const UNPRINTABLE = [
  [0, 31], [127, 159], [8203, 8207], [8234, 8238], [8288, 8303], [768, 879], [6832, 6911], [7616, 7679],
  [8400, 8447], [65056, 65071], [65024, 65039], [917760, 917999], [0xd800, 0xdfff],
];
const PRIVATE_USE = [[57344, 63743], [0xf0000, 0x10ffff]];

const inAny = (ranges, code) => ranges.some(([start, end]) => code >= start && code <= end);

function isPrintable(code, allowPrivateUse) {
  if (inAny(UNPRINTABLE, code)) return false;
  if (!allowPrivateUse && inAny(PRIVATE_USE, code)) return false;
  return !/\s/u.test(String.fromCodePoint(code));
}

/** Up to `limit` printable characters of the coverage inside `targets`, spread evenly over what is there. */
export function pickCharacters(coverage, targets, limit, { allowPrivateUse = false } = {}) {
  const collected = [];
  forEachIntersection(coverage, targets, (start, end) => {
    for (let code = start; code <= end && collected.length < COLLECT_LIMIT; code += 1) {
      if (isPrintable(code, allowPrivateUse)) collected.push(String.fromCodePoint(code));
    }
    return collected.length < COLLECT_LIMIT;
  });
  if (collected.length <= limit) return collected;
  const picked = new Set();
  for (let index = 0; index < limit; index += 1) picked.add(collected[Math.floor((index * collected.length) / limit)]);
  return [...picked];
}

export function previewFontSize(text) {
  const length = [...text].length;
  if (length <= 5) return 60;
  if (length <= 10) return 48;
  if (length <= 16) return 38;
  return 30;
}

const coveredText = (text, coverage) =>
  [...text].filter((char) => char === ' ' || coversCodePoint(coverage, char.codePointAt(0))).join('').trim();
const visibleCharacters = (text) => [...text].filter((char) => char !== ' ');

function scoreScript(entry, coverage) {
  const count = countCovered(coverage, entry.ranges);
  const sample = coveredText(entry.sample, coverage);
  const requiredMet = !entry.required
    || visibleCharacters(entry.required).every((char) => coversCodePoint(coverage, char.codePointAt(0)));
  const qualifies = count > 0 && visibleCharacters(sample).length >= 4 && requiredMet;
  return { entry, count, sample, detail: coveredText(entry.detail, coverage), qualifies };
}

function scriptGlyphs(coverage, scored) {
  const leading = scored.slice(0, 3);
  const glyphs = [];
  for (const { entry } of leading) {
    const quota = Math.max(8, Math.min(GLYPH_LIMIT - glyphs.length, Math.ceil(GLYPH_LIMIT / leading.length)));
    for (const char of pickCharacters(coverage, entry.ranges, quota)) {
      if (glyphs.length < GLYPH_LIMIT && !glyphs.includes(char)) glyphs.push(char);
    }
  }
  return glyphs;
}

function scriptSamples(coverage, scored) {
  return {
    previewMode: 'script-samples',
    primaryPreviewText: scored[0].detail,
    previewRows: scored.slice(0, 4).map(({ entry, sample }) => ({ label: entry.label, text: sample, glyphs: visibleCharacters(sample) })),
    glyphs: scriptGlyphs(coverage, scored),
    supportedScripts: scored.map(({ entry }) => entry.label),
  };
}

function rangeSample(coverage) {
  const ranked = FALLBACK_RANGES
    .map((entry) => ({ entry, count: countCovered(coverage, entry.ranges) }))
    .filter(({ count }) => count > 0)
    .sort((a, b) => b.count - a.count);
  const letters = ranked.find(({ entry }) => !entry.symbol)?.entry;
  if (letters) {
    const glyphs = pickCharacters(coverage, letters.ranges, 12);
    const text = glyphs.join('');
    return { previewMode: 'range-sample', primaryPreviewText: text, previewRows: [{ label: letters.label, text, glyphs }], glyphs, supportedScripts: [letters.label] };
  }
  const symbols = ranked[0]?.entry;
  if (symbols) {
    const glyphs = pickCharacters(coverage, symbols.ranges, GLYPH_LIMIT);
    const text = glyphs.slice(0, 6).join('');
    return { previewMode: 'symbol-grid', primaryPreviewText: text, previewRows: [{ label: symbols.label, text, glyphs }], glyphs, supportedScripts: [symbols.label] };
  }
  return fallbackPreview();
}

export const fallbackPreview = () => ({
  previewMode: 'fallback', primaryPreviewText: FALLBACK_PREVIEW.text, previewRows: [], glyphs: [...FALLBACK_PREVIEW.glyphs], supportedScripts: [],
});

/** The preview fields of the font information for a coverage (merged code point ranges). */
export function previewMaterial(coverage) {
  const scored = SCRIPTS.map((entry) => scoreScript(entry, coverage)).filter(({ qualifies }) => qualifies);
  scored.sort((a, b) => b.count - a.count);
  const material = scored.length > 0 ? scriptSamples(coverage, scored) : rangeSample(coverage);
  return {
    ...material,
    languageSupport: material.supportedScripts.length > 0 ? material.supportedScripts.join(', ') : 'Unknown',
    detailPreviewFontSize: previewFontSize(material.primaryPreviewText),
  };
}
