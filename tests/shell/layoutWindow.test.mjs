// The layout pages in the real window: the layout editor's canvas draws the template's dialogue layout (a
// pixel of its box, a screenshot in build/), its explorer answers a click, and the layouts and controls pages
// answer a card click with the detail column.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { runWindow } from './windowDriver.mjs';

export const windowHelpers = `const deepFind = (selector, root = document) => {
    const found = root.querySelector(selector);
    if (found) return found;
    for (const host of root.querySelectorAll('*')) if (host.shadowRoot) { const inner = deepFind(selector, host.shadowRoot); if (inner) return inner; }
    return null;
  };
  const until = async (find, what = String(find)) => { for (let i = 0; i < 600; i += 1) { const value = await find(); if (value) return value; await new Promise((r) => setTimeout(r, 50)); } throw new Error('not found: ' + what); };
  // A navigation asked for while another is still running is dropped, so it is asked again until it lands.
  const open = async (route, query, selector) => {
    for (let attempt = 0; attempt < 30; attempt += 1) {
      window.__velmora.appService.navigate(route, query);
      for (let i = 0; i < 40; i += 1) {
        const found = deepFind(selector);
        if (found) return found;
        await new Promise((r) => setTimeout(r, 50));
      }
    }
    throw new Error('never opened ' + route);
  };
  const clickCard = async (page, name) => {
    const card = await until(() => [...(page.shadowRoot.querySelector('vlm-media-resources-view')?.shadowRoot?.querySelectorAll('.card') ?? [])].find((c) => c.textContent.includes(name)), 'card ' + name);
    card.click();
    const header = await until(() => page.shadowRoot.querySelector('.detailName'), 'detail of ' + name);
    return header.textContent;
  };
  const newProject = async (name, projectPath) => {
    while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
    const { appService, projectService } = window.__velmora;
    const created = await appService.createNewProject({ name, description: '', projectPath, template: 'default' });
    appService.navigate('/project', { p: created.id });
    await until(() => deepFind('[data-testid="project-resolution"]'));
    await projectService.ensureRepository();
    return created.id;
  };`;

/** A folder for a project and the window's grant to it; `cleanup()` removes it. */
export function windowProject(prefix) {
  const projectDir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  const prepare = (configDir) => fs.writeFileSync(path.join(configDir, 'persisted-scope.json'), JSON.stringify({ version: 1, entries: [{ path: projectDir, recursive: true }] }));
  return { projectDir, prepare, cleanup: () => fs.rmSync(projectDir, { recursive: true, force: true }) };
}

test('the layout editor draws the dialogue layout; the layouts and controls pages answer a card click', async () => {
  const { projectDir, prepare, cleanup } = windowProject('vlm-layout-window-');
  try {
    const [drawn, shot, pages] = await runWindow([
      { eval: `${windowHelpers}
        const p = await newProject('Window Layouts', ${JSON.stringify(projectDir)});
        const { projectService, graphicsService } = window.__velmora;
        const adv = Object.values(projectService.getRepositoryState().layouts.items).find((item) => item.name === 'Default ADV');
        const editor = await open('/project/layout-editor', { p, l: adv.id }, 'vlm-layout-editor');
        await until(() => editor.shadowRoot.querySelector('[data-testid=layout-editor-canvas] canvas'), 'the canvas');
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
