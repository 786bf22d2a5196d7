// The layout pages in the real window: the layout editor's canvas draws the template's dialogue layout (a
// pixel of its box, a screenshot in build/), its explorer answers a click, and the layouts and controls pages
// answer a card click with the detail column.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { windowHelpers, windowProject } from './layoutWindowPages.mjs';
import { runWindow } from './windowDriver.mjs';

test('the layout editor draws the dialogue layout; the layouts and controls pages answer a card click', async () => {
  const { projectDir, prepare, cleanup } = windowProject('vlm-layout-window-');
  try {
    const [drawn, shot, pages] = await runWindow([
      { eval: `${windowHelpers}
        const p = await newProject('Window Layouts', ${JSON.stringify(projectDir)});
        const { projectService, graphicsService } = window.__velmora;
        const adv = Object.values(projectService.getRepositoryState().layouts.items).find((item) => item.name === 'Default ADV');
        const editor = await open('/project/layout-editor', { p, l: adv.id }, 'vlm-layout-editor');
        await until(() => editor.shadowRoot.querySelector('vlm-layout-editor-canvas')?.shadowRoot?.querySelector('[data-testid=layout-editor-canvas] canvas'), 'the canvas');
        // The box (a half-transparent black image over the black stage) fills the bottom band from y 760 and
        // carries the sample dialogue in white; the band above it stays empty.
        const brightest = async (top, bottom) => {
          const image = new Image();
          image.src = await graphicsService.extractBase64();
          await image.decode();
          const canvas = document.createElement('canvas');
          canvas.width = image.width;
          canvas.height = image.height;
          const context = canvas.getContext('2d', { willReadFrequently: true });
          context.drawImage(image, 0, 0);
          const { data } = context.getImageData(0, top, image.width, bottom - top);
          let best = { level: -1 };
          for (let i = 0; i < data.length; i += 4) {
            const level = data[i] + data[i + 1] + data[i + 2];
            if (level > best.level) best = { level, x: (i / 4) % image.width, y: top + Math.floor(i / 4 / image.width), rgba: [...data.slice(i, i + 4)] };
          }
          return { ...best, size: [image.width, image.height] };
        };
        let box;
        for (let attempt = 0; attempt < 20 && !(box?.level > 600); attempt += 1) {
          await new Promise((r) => setTimeout(r, 500));
          box = await brightest(760, 1080);
        }
        const above = await brightest(0, 700);
        const row = await until(() => editor.shadowRoot.querySelector('vlm-base-file-explorer')?.shadowRoot?.querySelector('.row'), 'an explorer row');
        row.click();
        await new Promise((r) => setTimeout(r, 300));
        return { box, above, selected: row.dataset.selected, p };` },
      { snapshot: 'build/layout-editor-window.png' },
      { eval: `${windowHelpers}
        const p = window.__velmora.appService.getPayload().p;
        const layouts = await open('/project/layouts', { p }, 'vlm-layouts');
        const layout = await clickCard(layouts, 'Default NVL');
        const controls = await open('/project/controls', { p }, 'vlm-controls');
        const firstControl = Object.values(window.__velmora.projectService.getRepositoryState().controls.items).find((item) => item.type === 'control');
        const control = await clickCard(controls, firstControl.name);
        return { layout, control, expectedControl: firstControl.name };` },
    ], { prepare, timeoutMs: 180000 });
    assert.ok(drawn.ok, drawn.error);
    const { box, above } = drawn.value;
    assert.deepEqual(box.size, [1920, 1080]);
    assert.ok(box.y >= 760 && box.level > 600, `brightest pixel of the box ${JSON.stringify(box)}`);
    assert.equal(above.level, 0, `the stage above the box is empty: ${JSON.stringify(above)}`);
    assert.equal(drawn.value.selected, 'true');
    assert.ok(shot.ok);
    assert.ok(fs.statSync('build/layout-editor-window.png').size > 0);
    assert.ok(pages.ok, pages.error);
    assert.deepEqual(pages.value, { layout: 'Default NVL', control: pages.value.expectedControl, expectedControl: pages.value.expectedControl });
  } finally {
    cleanup();
  }
});
