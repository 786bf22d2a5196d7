// The older resources page in the real window, mounted over the open project: its buttons show the page names
// and a click on one opens that page in the same project.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { grantingFolder } from './pageScripts.mjs';
import { runWindow } from './windowDriver.mjs';

test('the resources page in the window: page names as buttons, a click opening the page', async () => {
  const projectDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-resources-window-'));
  const prepare = grantingFolder(projectDir);
  try {
    const [opened] = await runWindow([
      { eval: `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
        const until = async (find) => { for (let i = 0; i < 300; i += 1) { const value = find(); if (value) return value; await new Promise((r) => setTimeout(r, 50)); } throw new Error('not found'); };
        const { appService } = window.__velmora;
        const project = await appService.createNewProject({ name: 'Window Resources', description: '', projectPath: ${JSON.stringify(projectDir)}, template: 'default' });
        appService.navigate('/project', { p: project.id });
        await until(() => location.pathname === '/project');
        const page = document.body.appendChild(document.createElement('vlm-resources'));
        const button = await until(() => page.shadowRoot?.querySelector('[data-testid="resource-fonts"]'));
        const names = [...page.shadowRoot.querySelectorAll('.entry')].map((entry) => entry.textContent);
        button.click();
        await until(() => location.pathname === '/project/fonts');
        page.remove();
        return { names: names.slice(0, 3), path: location.pathname, sameProject: new URLSearchParams(location.search).get('p') === project.id };` },
    ], { prepare, timeoutMs: 120000 });
    assert.ok(opened.ok, opened.error);
    assert.deepEqual(opened.value, { names: ['Images', 'Sounds', 'Videos'], path: '/project/fonts', sameProject: true });
  } finally {
    fs.rmSync(projectDir, { recursive: true, force: true });
  }
});
