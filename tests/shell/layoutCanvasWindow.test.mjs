// The layout editor's canvas component and sprite dialog in the real window: dragging the selection's frame
// moves the element and stores it; the explorer's menu opens the sprite dialog, whose image card and button
// answer clicks and store the sprite (a screenshot of the open dialog in build/).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { windowHelpers, windowProject } from './layoutWindowPages.mjs';
import { runWindow } from './windowDriver.mjs';

const helpers = `${windowHelpers}
  const stored = (layoutId) => window.__velmora.projectService.getRepositoryState().layouts.items[layoutId].elements.items;`;

test('the canvas frame drags an element; the sprite dialog opens from the explorer menu and creates a sprite', async () => {
  const { projectDir, prepare, cleanup } = windowProject('vlm-layout-canvas-window-');
  try {
    const [dragged, opened, shot, created] = await runWindow([
      { eval: `${helpers}
        const p = await newProject('Window Canvas', ${JSON.stringify(projectDir)});
        const { projectService } = window.__velmora;
        const layoutId = await projectService.createLayoutItem({ name: 'Canvas', layoutType: 'general' });
        const boxId = await projectService.createLayoutElement({ layoutId, data: { type: 'rect', name: 'Box', x: 100, y: 100, width: 400, height: 200, fill: '#3366cc' }, parentId: null, position: 'last' });
        const editor = await open('/project/layout-editor', { p, l: layoutId }, 'vlm-layout-editor');
        const row = await until(() => editor.shadowRoot.querySelector('vlm-base-file-explorer')?.shadowRoot?.querySelector('.row[data-id="' + boxId + '"]'), 'the box row');
        row.click();
        const canvas = editor.shadowRoot.querySelector('vlm-layout-editor-canvas');
        const frame = await until(() => { const f = canvas.shadowRoot.querySelector('[data-testid=layout-editor-frame]'); return f.getBoundingClientRect().width > 0 && f; }, 'the frame');
        const box = frame.getBoundingClientRect();
        const scale = 1920 / canvas.shadowRoot.querySelector('[data-testid=layout-editor-canvas]').getBoundingClientRect().width;
        const at = (type, dx, target = window) => target.dispatchEvent(new PointerEvent(type, { bubbles: true, composed: true, button: 0, clientX: box.x + box.width / 2 + dx, clientY: box.y + box.height / 2 }));
        at('pointerdown', 0, frame);
        for (let step = 1; step <= 5; step += 1) { at('pointermove', step * 10); await new Promise((r) => requestAnimationFrame(r)); }
        at('pointerup', 50);
        // Slow frames may let a step's debounced save land first; the release's save brings the shown position.
        const shown = () => editor.deps.store.getState().elements[boxId];
        await until(() => stored(layoutId)[boxId].x !== 100 && stored(layoutId)[boxId].x === shown().x, 'the stored move');
        window.__test = { layoutId, editor };
        return { x: stored(layoutId)[boxId].x, expected: Math.round(100 + 50 * scale), scale, p };` },
      { eval: `${helpers}
        const { editor } = window.__test;
        const empty = editor.shadowRoot.querySelector('[data-testid=layout-editor-explorer-empty]');
        const rect = empty.getBoundingClientRect();
        empty.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, composed: true, cancelable: true, button: 2, clientX: rect.x + 10, clientY: rect.y + 10 }));
        const item = await until(() => deepAll('.menuItem').find((node) => node.textContent.trim() === 'Sprite'), 'the Sprite entry');
        item.click();
        const dialog = await until(() => deepFind('[data-testid=sprite-create-dialog]'), 'the sprite dialog');
        const card = await until(() => deepAll('.card').find((node) => node.querySelector('.cardName')?.textContent === 'choice_box'), 'an image card');
        card.click();
        await new Promise((r) => setTimeout(r, 300));
        return { title: dialog.querySelector('lmcr-text').textContent, picked: card.dataset.selected };` },
      { snapshot: 'build/layout-editor-sprite-dialog-window.png' },
      { eval: `${helpers}
        const { layoutId } = window.__test;
        deepFind('[data-testid=create-dialog-submit]').click();
        const sprite = await until(() => Object.values(stored(layoutId)).find((element) => element.type === 'sprite'), 'the stored sprite');
        return { name: sprite.name, width: sprite.width, height: sprite.height, dialogClosed: !deepFind('[data-testid=sprite-create-dialog]') };` },
    ], { prepare, timeoutMs: 180000 });
    assert.ok(dragged.ok, dragged.error);
    assert.ok(Math.abs(dragged.value.x - dragged.value.expected) <= dragged.value.scale + 1, JSON.stringify(dragged.value));
    assert.ok(opened.ok, opened.error);
    assert.deepEqual(opened.value, { title: 'Create Sprite', picked: 'true' });
    assert.ok(shot.ok);
    assert.ok(fs.statSync('build/layout-editor-sprite-dialog-window.png').size > 0);
    assert.ok(created.ok, created.error);
    assert.deepEqual(created.value, { name: 'Sprite', width: 1420, height: 80, dialogClosed: true });
  } finally {
    cleanup();
  }
});
