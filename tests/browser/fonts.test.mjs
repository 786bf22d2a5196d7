// The font analysis and font styling in headless Chromium: fonts built here load through the real FontFace
// API and analyse as the editor shows them; crafted fonts end promptly with the failure record while the
// page keeps answering; family names from file names reach CSS as one quoted family.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchBrowser } from './browser.mjs';
import { startUiServer } from './uiServer.mjs';

const FONT_INFO = '/web/editor/resources/fonts/fontInfo/extractFontInfo.js';
const BUILDER = '/web/editor/resources/fonts/fontInfo/testFontBuilder.js';

let browser;
let served;
let page;
before(async () => {
  served = await startUiServer();
  browser = await launchBrowser();
  page = await browser.newPage();
  await page.goto(`${served.origin}/`);
});
after(async () => {
  await browser?.close();
  served?.server.close();
});

/** A format 4 cmap whose `segCount` segments all cover U+0000..U+FFFE through one shared glyph array. */
function sharedSegmentsCmap(segCount) {
  const arrayAt = 16 + segCount * 8;
  const length = arrayAt + 0xffff * 2;
  const table = new DataView(new ArrayBuffer(4 + 8 + length));
  table.setUint16(2, 1);
  table.setUint16(4, 3);
  table.setUint16(6, 10);
  table.setUint32(8, 12);
  const sub = 12;
  table.setUint16(sub, 4);
  table.setUint16(sub + 6, segCount * 2);
  for (let segment = 0; segment < segCount; segment += 1) {
    table.setUint16(sub + 14 + segment * 2, 0xfffe);
    table.setUint16(sub + 16 + segCount * 2 + segment * 2, 0);
    const rangeOffsetAt = 16 + segCount * 6 + segment * 2;
    table.setUint16(sub + rangeOffsetAt, arrayAt - rangeOffsetAt);
  }
  for (let code = 0; code < 0xffff; code += 1) table.setUint16(sub + arrayAt + code * 2, 1);
  return Buffer.from(table.buffer).toString('base64');
}

async function analyseInPage(kind, extra) {
  return page.evaluate(async ({ kind, extra, fontInfo, builder }) => {
    const { analyzeFontBytes, failureRecord } = await import(fontInfo);
    const { buildSfnt, cmapGroups, cmapTable, maxpTable, completeFont } = await import(builder);
    const fromBase64 = (text) => Uint8Array.from(atob(text), (char) => char.charCodeAt(0));
    const fonts = {
      hugeTableCount: () => buildSfnt({ maxp: maxpTable(3) }, { numTables: 0xffff }),
      tablePastEnd: () => {
        const bytes = completeFont();
        new DataView(bytes.buffer).setUint32(12 + 8, 0xfffffff0);
        return bytes;
      },
      hugeGroupCount: () => buildSfnt({ cmap: cmapTable([{ platform: 3, encoding: 10, subtable: cmapGroups([[0, 0xffffffff, 1]], { count: 0xffffffff }) }]) }),
      endlessSegments: () => buildSfnt({ cmap: fromBase64(extra) }),
      endlessSegmentsTruncated: () => buildSfnt({ cmap: fromBase64(extra).subarray(0, 20000) }),
    };
    const bytes = fonts[kind]();
    let info;
    try {
      info = analyzeFontBytes(bytes);
    } catch (error) {
      info = failureRecord(bytes, error);
    }
    await new Promise(requestAnimationFrame);
    return info;
  }, { kind, extra, fontInfo: FONT_INFO, builder: BUILDER });
}

const within = (ms, promise) => Promise.race([
  promise,
  new Promise((_, reject) => { setTimeout(() => reject(new Error(`no answer within ${ms} ms`)), ms); }),
]);

describe('font analysis in the page', () => {
  it('analyses fonts the browser itself accepts, each file under its own face', async () => {
    const result = await page.evaluate(async ({ fontInfo, builder }) => {
      const { extractFontInfo } = await import(fontInfo);
      const { completeFont } = await import(builder);
      const { loadFont } = await import('/web/app/appService/pageHelpers.js');
      const files = {
        light: completeFont({ family: 'Shared', groups: [[32, 126]], weight: 300, italic: true }),
        han: completeFont({ family: 'Shared', groups: [[0x4e00, 0x4fff]] }),
      };
      const services = {
        getFileUrl: async (fileId) => URL.createObjectURL(new Blob([files[fileId]])),
        loadFont,
        fetchBytes: async (url) => new Uint8Array(await (await fetch(url)).arrayBuffer()),
      };
      const infos = [];
      for (const fileId of Object.keys(files)) infos.push(await extractFontInfo({ id: fileId, fileId, fontFamily: 'Shared', name: `${fileId}.ttf` }, services));
      return { infos, families: [...document.fonts].map((face) => face.family) };
    }, { fontInfo: FONT_INFO, builder: BUILDER });
    const pick = ({ error, format, weightClass, supportsItalics, languageSupport }) => ({ error, format, weightClass, supportsItalics, languageSupport });
    assert.deepEqual(result.infos.map(pick), [
      { error: '', format: 'TTF', weightClass: 'Light', supportsItalics: 'Yes', languageSupport: 'Latin' },
      { error: '', format: 'TTF', weightClass: 'Normal', supportsItalics: 'No', languageSupport: 'Han' },
    ]);
    assert.equal(new Set(result.families).size, 2);
  });

  it('ends crafted fonts while the page keeps answering', async () => {
    const segments = sharedSegmentsCmap(30000);
    const cases = [
      ['hugeTableCount', 'Invalid font table directory.'],
      ['tablePastEnd', 'Font table lies outside the file.'],
      ['endlessSegmentsTruncated', 'Font data is truncated.'],
      ['hugeGroupCount', ''],
      ['endlessSegments', ''],
    ];
    // The bounds only catch a parse that never ends (the unbounded reading ran for minutes); speed is measured
    // in bench/editor/fonts.mjs, not here.
    for (const [kind, error] of cases) {
      const info = await within(60000, analyseInPage(kind, segments));
      assert.equal(info.error ?? '', error, kind);
      if (error) assert.deepEqual([info.weightClass, info.glyphCount, info.previewMode], ['Unknown', 0, 'fallback'], kind);
      assert.equal(await within(30000, page.evaluate(() => 'answering')), 'answering');
    }
  });
});

describe('font names in CSS', () => {
  it('sets the family from a file name as one quoted family and never splices rules', async () => {
    const result = await page.evaluate(async () => {
      const { applyFont } = await import('/web/editor/resources/fonts/fontCss.js');
      const { fontFamilyFromName } = await import('/web/project/files/fileKinds.js');
      const styled = ['Press Start 2P.ttf', 'a"b;color:red.ttf', 'x}body{color:red}.otf'].map((name) => {
        const element = document.createElement('p');
        element.textContent = name;
        document.body.append(element);
        applyFont(element, { family: fontFamilyFromName(name), weight: name.startsWith('a') ? '700;color:red' : '700' });
        const style = getComputedStyle(element);
        return { family: style.fontFamily, weight: style.fontWeight, color: style.color };
      });
      return { styled, bodyColor: getComputedStyle(document.body).color };
    });
    assert.deepEqual(result.styled, [
      { family: '"Press Start 2P", sans-serif', weight: '700', color: 'rgb(0, 0, 0)' },
      { family: '"a\\"b;color:red", sans-serif', weight: '400', color: 'rgb(0, 0, 0)' },
      { family: '"x}body{color:red}", sans-serif', weight: '700', color: 'rgb(0, 0, 0)' },
    ]);
    assert.equal(result.bodyColor, 'rgb(0, 0, 0)');
  });
});
