// The transforms and particles pages in the real window: a transform card answers a click with its detail and
// Add opens the live preview drawn at the project's resolution; on the particles page Add opens the first step
// with its preset and texture fields over the preview canvas.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { runWindow } from './windowDriver.mjs';

const helpers = `const deepFind = (selector, root = document) => {
    const found = root.querySelector(selector);
    if (found) return found;
    for (const host of root.querySelectorAll('*')) if (host.shadowRoot) { const inner = deepFind(selector, host.shadowRoot); if (inner) return inner; }
    return null;
  };
  const until = async (find) => { for (let i = 0; i < 300; i += 1) { const value = find(); if (value) return value; await new Promise((r) => setTimeout(r, 50)); } throw new Error('not found'); };
  const cardNamed = (name) => [...(deepFind('vlm-media-resources-view')?.shadowRoot?.querySelectorAll('.card') ?? [])].find((c) => c.textContent.includes(name));`;

test('transforms and particles in the window: a card click, and Add opening each preview dialog', async () => {
  const projectDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-transforms-window-'));
  const prepare = (configDir) => fs.writeFileSync(path.join(configDir, 'persisted-scope.json'), JSON.stringify({ version: 1, entries: [{ path: projectDir, recursive: true }] }));
  try {
    const [opened, transforms, particles] = await runWindow([
      { eval: `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
        ${helpers}
        const { appService, projectService } = window.__velmora;
        const project = await appService.createNewProject({ name: 'Window Places', description: '', projectPath: ${JSON.stringify(projectDir)}, template: 'default', projectResolution: { width: 1280, height: 720 } });
        appService.navigate('/project', { p: project.id });
        await until(() => deepFind('[data-testid="project-resolution"]'));
        await projectService.ensureRepository();
        appService.navigate('/project/transforms', { p: project.id });
        return { projectId: project.id };` },
      { eval: `${helpers}
        const card = await until(() => cardNamed('Center Center'));
        card.click();
        const page = await until(() => deepFind('vlm-transforms'));
        const header = await until(() => page.shadowRoot.querySelector('.detailName'));
        deepFind('vlm-media-resources-view').shadowRoot.querySelector('.uploadButton').click();
        const canvas = await until(() => page.shadowRoot.querySelector('[data-testid="transform-preview-canvas"] canvas'));
        const xField = await until(() => deepFind('[data-field="x"]', page.shadowRoot));
        const result = { name: header.textContent, canvas: [canvas.width, canvas.height], xMax: xField.max, path: location.pathname };
        const { appService } = window.__velmora;
        appService.navigate('/project/particles', { p: appService.getPayload().p });
        return result;` },
      { eval: `${helpers}
        const page = await until(() => deepFind('vlm-particles'));
        const add = await until(() => deepFind('vlm-media-resources-view', page.shadowRoot)?.shadowRoot?.querySelector('.uploadButton'));
        add.click();
        const canvas = await until(() => page.shadowRoot.querySelector('[data-testid="particle-preview-canvas"] canvas'));
        const preset = await until(() => deepFind('[data-field="presetId"]', page.shadowRoot));
        return { canvas: [canvas.width, canvas.height], preset: preset.selectedValue, path: location.pathname };` },
      { snapshot: 'build/particles-window.png' },
    ], { prepare, timeoutMs: 120000 });
    assert.ok(opened.ok, opened.error);
    assert.ok(transforms.ok, transforms.error);
    assert.deepEqual(transforms.value, { name: 'Center Center', canvas: [1280, 720], xMax: 1280, path: '/project/transforms' });
    assert.ok(particles.ok, particles.error);
    assert.deepEqual(particles.value, { canvas: [1280, 720], preset: 'snow', path: '/project/particles' });
  } finally {
    fs.rmSync(projectDir, { recursive: true, force: true });
  }
});
