// What the cards of the resource pages show, in headless Chromium through the real bridge: a sound's stored
// waveform drawn, a font's "Aa" in the font's own face, a layout's type, fragment mark and Open button, an animation's type,
// property count and duration, a transform's placement on a small screen. The items are the default template's, or stored through the project service.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openResourcePageHost } from './resourcePageHost.mjs';
import { wavFile } from './soundsFixtures.mjs';

let host;
let page;
let ids;

/** A second of silence, then a second at full level: a waveform of two halves. */
const step = wavFile({ rate: 8000, count: 16000, sampleAt: (index) => (index < 8000 ? 0 : (index % 2 ? 32767 : -32768)) });

before(async () => {
  host = await openResourcePageHost({ prefix: 'resource-cards', projectName: 'Cards' });
  ({ page } = host);
  ids = await page.evaluate(async (wav) => {
    const { projectService } = window.__velmora;
    const [sound] = await projectService.uploadFiles([new File([Uint8Array.from(atob(wav), (c) => c.charCodeAt(0))], 'step.wav', { type: 'audio/wav' })]);
    const soundId = projectService.createId();
    await projectService.createSound({ soundId, fileRecords: sound.fileRecords, parentId: null, position: 'last',
      data: { type: 'sound', name: 'Step', description: '', fileId: sound.fileId, waveformDataFileId: sound.waveformDataFileId, duration: sound.duration } });
    const state = projectService.getRepositoryState();
    const named = (collection, name) => Object.values(state[collection].items).find((item) => item.type !== 'folder' && item.name === name);
    const font = named('fonts', 'sample_font');
    return {
      soundId, fontId: font.id, fontFileId: font.fileId,
      adv: named('layouts', 'Default ADV').id, load: named('layouts', 'Load').id,
      fade: named('animations', 'Fade 1s').id, position: named('animations', 'Position auto 0.3s').id,
      bottomLeft: named('transforms', 'Bottom Left').id, centre: named('transforms', 'Center Center').id,
    };
  }, step.toString('base64'));
});
after(() => host?.close());

const card = (view, id, grid = 'vlm-media-resources-view') => view.locator(`${grid} .card[data-id="${id}"]`);
const catalogCard = (view, id) => card(view, id, 'vlm-catalog-resources-view');

describe('resource cards', () => {
  test('a sound card draws its stored waveform: quiet on the left, loud on the right', async () => {
    const view = await host.mount('vlm-sounds', `vlm-media-resources-view .card[data-id="${ids.soundId}"]`);
    const canvas = card(view, ids.soundId).locator('vlm-waveform-visualizer lmcr-waveform canvas');
    await canvas.waitFor();
    // Lit pixels per column half: the loud half holds the bars, the quiet half only the middle line.
    const lit = await canvas.evaluate(async (element) => {
      for (let i = 0; i < 100; i += 1) {
        const { width, height } = element;
        const data = element.getContext('2d').getImageData(0, 0, width, height).data;
        const background = [...data.slice(0, 3)];
        const count = (from, to) => {
          let n = 0;
          for (let y = 0; y < height; y += 1) for (let x = from; x < to; x += 1) {
            const at = (y * width + x) * 4;
            if (data[at] !== background[0] || data[at + 1] !== background[1] || data[at + 2] !== background[2]) n += 1;
          }
          return n;
        };
        const result = { quiet: count(0, Math.floor(width / 2) - 2), loud: count(Math.ceil(width / 2) + 2, width), width, height };
        if (result.loud > 0) return result;
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
      return null;
    });
    assert.ok(lit, 'the waveform is drawn');
    assert.ok(lit.loud > lit.quiet * 4, `the loud half is drawn taller: ${JSON.stringify(lit)}`);
  });

  test('a font card shows "Aa" in the font\'s own face', async () => {
    const view = await host.mount('vlm-fonts', `vlm-media-resources-view .card[data-id="${ids.fontId}"]`);
    const sample = card(view, ids.fontId).locator('vlm-font-preview .text');
    await sample.waitFor();
    assert.equal((await sample.textContent()).trim(), 'Aa');
    await page.waitForFunction((element) => getComputedStyle(element).fontFamily.includes('vlm-font-preview-'), await sample.elementHandle());
    const face = await sample.evaluate((element) => getComputedStyle(element).fontFamily.split(',')[0].trim().replace(/"/g, ''));
    assert.equal(await page.evaluate((family) => document.fonts.check(`16px "${family}"`), face), true, 'the face is loaded');
  });

  test('layout cards show their type, and fragments a fragment mark', async () => {
    const view = await host.mount('vlm-layouts', `vlm-catalog-resources-view .card[data-id="${ids.load}"]`);
    const cases = [
      { id: ids.adv, type: 'Dialogue ADV', marks: 0 },
      { id: ids.load, type: 'Save / Load', marks: 1 },
    ];
    for (const { id, type, marks } of cases) {
      assert.equal(await catalogCard(view, id).locator('.layoutType').textContent(), type);
      assert.equal(await catalogCard(view, id).locator('.fragmentMark').count(), marks);
    }
    assert.equal(await catalogCard(view, ids.load).locator('.fragmentMark').textContent(), 'Fragment');
    assert.equal(await catalogCard(view, ids.load).locator('.fragmentMark .remove').isVisible(), false, 'the mark cannot be removed');
  });

  test("a layout card's Open button opens the layout editor on that layout, keeping the project; control cards have none", async () => {
    const controls = await host.mount('vlm-controls', 'vlm-catalog-resources-view .card');
    assert.equal(await controls.locator('vlm-catalog-resources-view .card .openButton').count(), 0);

    const view = await host.mount('vlm-layouts', `vlm-catalog-resources-view .card[data-id="${ids.adv}"]`);
    await catalogCard(view, ids.adv).locator('.openButton').click();
    await page.waitForURL((url) => url.pathname === '/project/layout-editor' && url.searchParams.get('l') === ids.adv);
    assert.equal(new URL(page.url()).searchParams.get('p'), host.project.id);
    await page.goto(`${host.origin}/project?p=${host.project.id}`);
    await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
    await page.evaluate(() => window.__velmora.projectService.ensureRepository());
  });

  test('animation cards show their type, property count and duration', async () => {
    const view = await host.mount('vlm-animations', `vlm-catalog-resources-view .card[data-id="${ids.fade}"]`);
    const cases = [
      { id: ids.fade, figures: ['Transition', '2 properties', '1s'] },
      { id: ids.position, figures: ['Update', '2 properties', '300ms'] },
    ];
    for (const { id, figures } of cases) {
      const shown = await Promise.all(['.animationType', '.animationProperties', '.animationDuration'].map((selector) => catalogCard(view, id).locator(selector).textContent()));
      assert.deepEqual(shown, figures);
    }
  });

  test("at the window's first size the grid headers' fields and a text style's preview stay inside the centre column", async () => {
    await page.setViewportSize({ width: 800, height: 600 });
    try {
      const grids = [['vlm-layouts', 'vlm-catalog-resources-view'], ['vlm-sounds', 'vlm-media-resources-view'], ['vlm-text-styles', 'vlm-text-style-resources-view']];
      for (const [pageName, grid] of grids) {
        const view = await host.mount(pageName, `${grid} .headerField`);
        const overflow = await view.locator(grid).evaluate((element) => {
          // The grid draws no box of its own: its column is the first ancestor that does.
          let column = element;
          while (getComputedStyle(column).display === 'contents') column = column.parentElement ?? column.getRootNode().host;
          const { right } = column.getBoundingClientRect();
          return [...element.shadowRoot.querySelectorAll('.headerField')].map((field) => Math.round(field.getBoundingClientRect().right - right)).filter((over) => over > 0);
        });
        assert.deepEqual(overflow, [], `${pageName}: header fields past the column`);
      }
      const view = await host.mount('vlm-text-styles', 'vlm-text-style-resources-view .card vlm-font-preview .text');
      const previewCard = view.locator('vlm-text-style-resources-view .card').first();
      const [cardBox, textBox] = [await previewCard.boundingBox(), await previewCard.locator('vlm-font-preview .box').boundingBox()];
      assert.ok(textBox.x >= cardBox.x && textBox.x + textBox.width <= cardBox.x + cardBox.width + 0.5, `the preview lies in its card: ${JSON.stringify({ cardBox, textBox })}`);
    } finally {
      await page.setViewportSize({ width: 1400, height: 900 });
    }
  });

  test('transform cards draw the box where the transform places it on the screen', async () => {
    const view = await host.mount('vlm-transforms', `vlm-catalog-resources-view .card[data-id="${ids.centre}"] vlm-transform-thumbnail canvas`);
    // Both are 300 x 300 boxes on a 1920 x 1080 screen: Bottom Left anchored at its bottom centre at (300, 1080),
    // Center Center anchored at its centre at (960, 540).
    const cases = [
      { id: ids.bottomLeft, centreX: 300 / 1920, top: 780 / 1080, bottom: 1 },
      { id: ids.centre, centreX: 0.5, top: 390 / 1080, bottom: 690 / 1080 },
    ];
    for (const { id, centreX, top, bottom } of cases) {
      const canvas = view.locator(`vlm-catalog-resources-view .card[data-id="${id}"] vlm-transform-thumbnail canvas`);
      const drawn = await canvas.evaluate(async (element) => {
        for (let i = 0; i < 100; i += 1) {
          const { width, height } = element;
          const data = element.getContext('2d').getImageData(0, 0, width, height).data;
          const box = { left: width, right: -1, top: height, bottom: -1 };
          let marker = 0;
          for (let y = 0; y < height; y += 1) for (let x = 0; x < width; x += 1) {
            const [r, g, b] = data.slice((y * width + x) * 4, (y * width + x) * 4 + 3);
            if (r > 200 && g < 60 && b < 60) marker += 1;
            if (r < 200) continue;
            Object.assign(box, { left: Math.min(box.left, x), right: Math.max(box.right, x), top: Math.min(box.top, y), bottom: Math.max(box.bottom, y) });
          }
          if (box.right >= 0) return { width, height, box, marker, corner: [...data.slice(0, 3)] };
          await new Promise((resolve) => requestAnimationFrame(resolve));
        }
        return null;
      });
      assert.ok(drawn, 'the box is drawn');
      const shown = await canvas.evaluate((element) => element.getBoundingClientRect());
      assert.ok(Math.abs(shown.width / shown.height - 16 / 9) < 0.002, `shown in the screen's shape: ${shown.width} x ${shown.height}`);
      const { width, height, box } = drawn;
      assert.deepEqual(drawn.corner, [0x4a, 0x4a, 0x4a], 'the screen is grey');
      assert.ok(drawn.marker > 0, 'the anchor is marked in red');
      assert.ok(Math.abs((box.left + box.right + 1) / 2 - centreX * width) <= 2, `centred at ${centreX}: ${JSON.stringify(drawn)}`);
      assert.ok(Math.abs(box.top - top * height) <= 2, `top at ${top}: ${JSON.stringify(drawn)}`);
      assert.ok(Math.abs(box.bottom + 1 - bottom * height) <= 2, `bottom at ${bottom}: ${JSON.stringify(drawn)}`);
    }
  });
});
