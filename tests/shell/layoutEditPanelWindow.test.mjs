// The layout editor's edit panel in the real window: a container of the template's dialogue layout, picked
// in the explorer, shows its sections, and a click on its "Scroll" box turns scrolling on and stores it
// (a screenshot in build/).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { windowHelpers, windowProject } from './layoutWindowPages.mjs';
import { runWindow } from './windowDriver.mjs';

test('the edit panel shows a selected container and a click on a field edits it', async () => {
  const { projectDir, prepare, cleanup } = windowProject('vlm-layout-edit-panel-window-');
  try {
    const [edited, shot] = await runWindow([
      { eval: `${windowHelpers}
        await newProject('Window Edit Panel', ${JSON.stringify(projectDir)});
        const { appService, projectService } = window.__velmora;
        const adv = Object.values(projectService.getRepositoryState().layouts.items).find((item) => item.name === 'Default ADV');
        const container = Object.values(adv.elements.items).find((element) => element.type === 'container');
        const editor = await open('/project/layout-editor', { p: appService.getPayload().p, l: adv.id }, 'vlm-layout-editor');
        const explorer = await until(() => editor.shadowRoot.querySelector('vlm-base-file-explorer')?.shadowRoot, 'the explorer');
        const row = await until(() => explorer.querySelector('.row[data-id="' + container.id + '"]'), 'the container row');
        row.click();
        const panel = await until(() => editor.shadowRoot.querySelector('vlm-layout-edit-panel')?.shadowRoot, 'the edit panel');
        const name = await until(() => panel.querySelector('.elementName')?.textContent === container.name && panel.querySelector('.elementName'), 'the container in the panel');
        const sections = [...panel.querySelectorAll('[data-section]')].map((node) => node.dataset.section);
        const box = panel.querySelector('.check[data-field="scroll"]');
        box.scrollIntoView();
        box.click();
        const stored = () => projectService.getRepositoryState().layouts.items[adv.id].elements.items[container.id];
        await until(() => stored().scroll === true, 'scroll stored');
        return { sections, name: name.textContent, expected: container.name, checked: box.checked };` },
      { snapshot: 'build/layout-edit-panel-window.png' },
    ], { prepare, timeoutMs: 180000 });
    assert.ok(edited.ok, edited.error);
    const { sections, name, expected, checked } = edited.value;
    assert.deepEqual(sections, ['layout', 'appearance', 'visibility', 'actions', 'childInteraction', 'scroll']);
    assert.equal(name, expected);
    assert.equal(checked, true);
    assert.ok(shot.ok);
    assert.ok(fs.statSync('build/layout-edit-panel-window.png').size > 0);
  } finally {
    cleanup();
  }
});
