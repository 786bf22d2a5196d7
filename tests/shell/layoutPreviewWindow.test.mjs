// The layout editor's preview panel in the real window: for the template's dialogue layout it shows the
// dialogue, runtime and background sections, the explorer marks the dialogue and fragment elements, and a
// click on the "Auto Mode" box turns the flag on in the page's preview data (a screenshot in build/).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { windowHelpers, windowProject } from './layoutWindowPages.mjs';
import { runWindow } from './windowDriver.mjs';

test('the preview panel of the dialogue layout renders and a click on a field edits the preview', async () => {
  const { projectDir, prepare, cleanup } = windowProject('vlm-layout-preview-window-');
  try {
    const [opened, shot] = await runWindow([
      { eval: `${windowHelpers}
        await newProject('Window Preview', ${JSON.stringify(projectDir)});
        const { appService, projectService } = window.__velmora;
        const adv = Object.values(projectService.getRepositoryState().layouts.items).find((item) => item.name === 'Default ADV');
        const editor = await open('/project/layout-editor', { p: appService.getPayload().p, l: adv.id }, 'vlm-layout-editor');
        const panel = await until(() => editor.shadowRoot.querySelector('vlm-layout-editor-preview')?.shadowRoot?.querySelector('[data-testid=layout-editor-preview]'), 'the preview panel');
        const root = panel.getRootNode();
        const sections = [...root.querySelectorAll('[data-section]')].map((node) => node.dataset.section);
        const characterName = root.querySelector('[data-preview-field=characterName]').value;
        const explorer = editor.shadowRoot.querySelector('vlm-base-file-explorer').shadowRoot;
        const markers = [...new Set([...explorer.querySelectorAll('.rowMarker')].map((node) => node.textContent))].sort();
        const box = root.querySelector('[data-preview-field="runtime.autoMode"]').shadowRoot.querySelector('input');
        box.scrollIntoView();
        box.click();
        await until(() => editor.deps.store.getState().preview.runtime.autoMode === true, 'auto mode on');
        return { sections, characterName, markers, checked: box.checked };` },
      { snapshot: 'build/layout-preview-window.png' },
    ], { prepare, timeoutMs: 180000 });
    assert.ok(opened.ok, opened.error);
    assert.deepEqual(opened.value, { sections: ['dialogue', 'runtime', 'background'], characterName: 'Character', markers: ['Dialogue', 'Fragment'], checked: true });
    assert.ok(shot.ok);
    assert.ok(fs.statSync('build/layout-preview-window.png').size > 0);
  } finally {
    cleanup();
  }
});
