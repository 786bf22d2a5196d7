import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { analyzeFontBytes, extractFontInfo } from './extractFontInfo.js';
import { pickCharacters } from './previewMaterial.js';
import { buildSfnt, cmapFormat4, cmapGroups, cmapTable, completeFont, maxpTable } from './testFontBuilder.js';

const ascii = (text) => Uint8Array.from(text, (char) => char.charCodeAt(0));
const withCmap = (records, extra = {}) => buildSfnt({ cmap: cmapTable(records), maxp: maxpTable(5), ...extra });
const unicode = (subtable) => [{ platform: 3, encoding: 10, subtable }];

function ttc(face) {
  const header = new Uint8Array(16);
  header.set(ascii('ttcf'));
  new DataView(header.buffer).setUint32(12, 16);
  // The face's offsets count from the file's start, so the face follows the 16-byte header unchanged.
  const shifted = buildSfnt({ maxp: maxpTable(9) });
  const view = new DataView(shifted.buffer);
  view.setUint32(12 + 8, view.getUint32(12 + 8) + 16);
  return Uint8Array.from([...header, ...(face ?? shifted)]);
}

describe('font analysis of well-formed fonts', () => {
  const woff2 = Uint8Array.from([...ascii('wOF2'), ...new Uint8Array(44)]);
  const cases = [
    ['a Latin font with its weight, italics and glyph count', completeFont({ groups: [[32, 126]], weight: 300, italic: true }), {
      format: 'TTF', weightClass: 'Light', supportsItalics: 'Yes', isVariableFont: 'No', glyphCount: 2,
      previewMode: 'script-samples', languageSupport: 'Latin', primaryPreviewText: 'ABCDEFGHIJKLM', detailPreviewFontSize: 38,
    }],
    ['a Han-only font, missing the Japanese kana', completeFont({ groups: [[0x4e00, 0x9fff]], weight: 650 }), {
      weightClass: '650', supportsItalics: 'No', previewMode: 'script-samples', languageSupport: 'Han',
      primaryPreviewText: '日月人山川水火木金土',
    }],
    ['a font with kana and Han', completeFont({ groups: [[0x3040, 0x30ff], [0x4e00, 0x9fff]] }), {
      previewMode: 'script-samples', languageSupport: 'Japanese, Han, Hiragana, Katakana',
    }],
    ['an emoji-only font', completeFont({ groups: [[0x1f600, 0x1f64f]] }), {
      previewMode: 'symbol-grid', languageSupport: 'Emoji', primaryPreviewText: '😀😂😄😆😈😋',
    }],
    ['a Gujarati font', completeFont({ groups: [[2688, 2815]] }), { previewMode: 'range-sample', languageSupport: 'Gujarati' }],
    ['a tiny WOFF2', woff2, {
      format: 'WOFF2', previewMode: 'fallback', primaryPreviewText: 'Aa 123', languageSupport: 'Unknown',
      previewNote: 'Script-aware preview is unavailable for WOFF2 files yet.',
    }],
    ['a variable font', completeFont({ extraTables: { fvar: new Uint8Array(16) } }), { isVariableFont: 'Yes' }],
    ['a collection reads its first face', ttc(), {
      format: 'TTC', glyphCount: 9, previewNote: 'Preview samples use the first face in this TTC collection.',
    }],
    ['unknown bytes', ascii('hello world!'), { format: 'Unknown', previewNote: 'Script-aware preview is unavailable for this font format.' }],
  ];
  for (const [name, bytes, expected] of cases) {
    it(name, () => {
      const info = analyzeFontBytes(bytes);
      for (const [key, value] of Object.entries(expected)) assert.deepEqual(info[key], value, key);
    });
  }

  it('preview rows carry covered samples and the glyphs are distinct and at most 36', () => {
    const info = analyzeFontBytes(completeFont({ groups: [[0x3040, 0x30ff], [0x4e00, 0x9fff]] }));
    assert.deepEqual(info.previewRows.map(({ label }) => label), ['Japanese', 'Han', 'Hiragana', 'Katakana']);
    assert.ok(info.glyphs.length <= 36);
    assert.equal(new Set(info.glyphs).size, info.glyphs.length);
    assert.ok(info.glyphs.includes('一'));
    const latin = analyzeFontBytes(completeFont({ groups: [[65, 90]] }));
    assert.equal(latin.previewRows[0].text, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ');
  });

  it('format 4 keeps only the characters whose looked-up glyph is not 0', () => {
    const subtable = cmapFormat4([
      { start: 0x41, end: 0x44, glyphs: [3, 0, 0, 4] },
      { start: 0x30, end: 0x30, delta: -0x30 },
      { start: 0x61, end: 0x63, delta: 5 },
    ]);
    const info = analyzeFontBytes(withCmap(unicode(subtable)));
    assert.deepEqual(info.glyphs, ['A', 'D', 'a', 'b', 'c']);
  });

  it('format 12 drops character 0 of a group at glyph 0; format 13 keeps groups of nonzero glyphs', () => {
    const twelve = analyzeFontBytes(withCmap(unicode(cmapGroups([[0x2190, 0x2192, 0]]))));
    assert.deepEqual(twelve.glyphs, ['↑', '→']);
    const thirteen = analyzeFontBytes(withCmap(unicode(cmapGroups([[0x2190, 0x2191, 0], [0x2192, 0x2193, 7]], { format: 13 }))));
    assert.deepEqual(thirteen.glyphs, ['→', '↓']);
  });

  it('takes picked characters evenly when more were collected than asked for', () => {
    assert.deepEqual(pickCharacters([[65, 90]], [[0, 200]], 4), ['A', 'G', 'N', 'T']);
    assert.deepEqual(pickCharacters([[0, 0x21], [0xe000, 0xe002]], [[0, 0xffff]], 10), ['!']);
    assert.deepEqual(pickCharacters([[0xe000, 0xe001]], [[0, 0xffff]], 10, { allowPrivateUse: true }), ['\ue000', '\ue001']);
  });
});

describe('font analysis of crafted fonts', () => {
  const everyCodePoint = cmapFormat4(Array.from({ length: 400 }, () => ({ start: 0, end: 0xfffe, glyphs: [1] })));
  const cases = [
    ['a table count far beyond the file', buildSfnt({ maxp: maxpTable(3) }, { numTables: 0xffff }), 'Invalid font table directory.'],
    ['a table past the end of the file', (() => {
      const bytes = buildSfnt({ maxp: maxpTable(3) });
      new DataView(bytes.buffer).setUint32(12 + 8, 0x7ffffff0);
      return bytes;
    })(), 'Font table lies outside the file.'],
    ['a cmap subtable past the end of its table', withCmap([{ platform: 0, encoding: 3, subtable: new Uint8Array(0) }]), 'Font data is truncated.'],
    ['a collection shorter than its header', ascii('ttcf\0\0\0\0'), 'Invalid TTC header.'],
    ['a collection whose face lies past the end', (() => {
      const bytes = ttc();
      new DataView(bytes.buffer).setUint32(12, 0xfffffff0);
      return bytes;
    })(), 'Invalid TTC header.'],
    ['endless format 4 segments whose glyph array lies past the table', withCmap(unicode(everyCodePoint)), 'Font data is truncated.'],
    ['a glyph lookup past the table', withCmap(unicode(cmapFormat4([{ start: 0x41, end: 0x5a, glyphs: [1] }]))), 'Font data is truncated.'],
  ];
  for (const [name, bytes, error] of cases) {
    it(name, () => assert.throws(() => analyzeFontBytes(bytes), { message: error }));
  }

  it('clamps group counts to the bytes present and code points to U+10FFFF', () => {
    const huge = cmapGroups([[0x41, 0x5a, 1], [0x10fff0, 0xffffffff, 1]], { count: 0xffffffff });
    const info = analyzeFontBytes(withCmap(unicode(huge)));
    assert.equal(info.languageSupport, 'Latin');
    const sub = cmapFormat4([]);
    new DataView(sub.buffer).setUint16(6, 0xfffe);
    assert.equal(analyzeFontBytes(withCmap(unicode(sub))).previewMode, 'fallback');
  });

  it('visits each code point once however many segments repeat it', () => {
    const segments = Array.from({ length: 300 }, () => ({ start: 0x41, end: 0x5a, glyphs: Array(26).fill(1) }));
    assert.equal(analyzeFontBytes(withCmap(unicode(cmapFormat4(segments)))).languageSupport, 'Latin');
  });
});

describe('extractFontInfo', () => {
  const item = { id: 'font1', fileId: 'file1', fontFamily: 'Press Start 2P', name: '' };
  const bytes = completeFont({ groups: [[32, 126]] });
  const loaders = (overrides) => ({
    getFileUrl: async () => 'http://fonts/file1',
    loadFont: async () => ({ style: 'italic', weight: '700' }),
    fetchBytes: async () => Uint8Array.from({ length: 14000 }, (_, index) => bytes[index] ?? 0),
    ...overrides,
  });

  it('names the file after the family, gives the size in KB and completes italics and weight from the face', async () => {
    const info = await extractFontInfo(item, loaders());
    assert.deepEqual([info.fileName, info.fileSize, info.supportsItalics, info.weightClass, info.error], ['Press Start 2P.ttf', '14 KB', 'Yes', 'Bold', '']);
  });

  it('loads each file under a preview family of its own', async () => {
    const families = [];
    await extractFontInfo(item, loaders({ loadFont: async (family) => { families.push(family); return {}; } }));
    await extractFontInfo({ ...item, fileId: 'file2' }, loaders({ loadFont: async (family) => { families.push(family); return {}; } }));
    assert.notEqual(families[0], families[1]);
  });

  const failures = [
    ['no file address', { getFileUrl: async () => '' }, 'Could not get font file URL.', 'Unknown'],
    ['a face that does not load', { loadFont: async () => { throw new Error('bad face'); } }, 'bad face', 'Unknown'],
    ['a broken table directory', { fetchBytes: async () => buildSfnt({}, { numTables: 9 }) }, 'Invalid font table directory.', 'TTF'],
  ];
  for (const [name, overrides, error, format] of failures) {
    it(`gives the failure record for ${name}`, async () => {
      const info = await extractFontInfo(item, loaders(overrides));
      assert.deepEqual(
        [info.error, info.format, info.weightClass, info.isVariableFont, info.supportsItalics, info.glyphCount, info.fileSize, info.previewMode, info.primaryPreviewText],
        [error, format, 'Unknown', 'Unknown', 'Unknown', 0, '0 KB', 'fallback', 'Aa 123'],
      );
    });
  }
});
