// Font analysis benchmark, in headless Chromium: a synthetic CJK font of 30,000 cmap groups (a complete
// TrueType font the browser accepts) analysed by the fonts page, beside the browser's own FontFace.load of
// the same bytes as the reference. Printed: the median of each and their ratio.
import { launchBrowser } from '../../tests/browser/browser.mjs';
import { startUiServer } from '../../tests/browser/uiServer.mjs';

const GROUPS = 30000;
const RUNS = 7;

const served = await startUiServer();
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.goto(`${served.origin}/`);
  const result = await page.evaluate(async ({ groups, runs }) => {
    const { analyzeFontBytes } = await import('/web/editor/resources/fonts/fontInfo/extractFontInfo.js');
    const { completeFont } = await import('/web/editor/resources/fonts/fontInfo/testFontBuilder.js');
    // Single code points two apart from U+4E00, so no two groups merge.
    const bytes = completeFont({ family: 'Bench CJK', groups: Array.from({ length: groups }, (_, index) => [0x4e00 + index * 2, 0x4e00 + index * 2]) });
    const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
    const analysis = [];
    const load = [];
    let info;
    for (let run = 0; run < runs; run += 1) {
      let started = performance.now();
      info = analyzeFontBytes(bytes);
      analysis.push(performance.now() - started);
      started = performance.now();
      await new FontFace(`Bench ${run}`, bytes).load();
      load.push(performance.now() - started);
    }
    return { size: bytes.length, analysis: median(analysis), load: median(load), scripts: info.languageSupport };
  }, { groups: GROUPS, runs: RUNS });
  console.log(`font of ${GROUPS} cmap groups, ${(result.size / 1024).toFixed(0)} KB (scripts: ${result.scripts})`);
  console.log(`analysis        ${result.analysis.toFixed(1)} ms (median of ${RUNS})`);
  console.log(`FontFace.load   ${result.load.toFixed(1)} ms (reference)`);
  console.log(`ratio           ${(result.analysis / result.load).toFixed(2)}`);
} finally {
  await browser.close();
  served.server.close();
}
