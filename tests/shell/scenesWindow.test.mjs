// The scene map in the real window: the template's scenes are drawn on the board with the arrow between
// them, a click on a scene in the explorer selects it on the board, and a double click opens it in the
// scene editor.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { runWindow } from './windowDriver.mjs';

const TITLE = 'iRTgNydNpCf2';
const PROLOGUE = 'TCqgd9g8BGUq';

test('the scene map draws the scenes, answers a click in the explorer and opens a scene on a double click', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-scenes-window-'));
  const projectDir = path.join(dir, 'story');
  fs.mkdirSync(projectDir);
  const prepare = (configDir) => fs.writeFileSync(path.join(configDir, 'persisted-scope.json'), JSON.stringify({ version: 1, entries: [{ path: dir, recursive: true }] }));
  try {
    const [result] = await runWindow([
      { eval: `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
        const deepFind = (selector, root = document) => {
          const found = root.querySelector(selector);
          if (found) return found;
          for (const host of root.querySelectorAll('*')) if (host.shadowRoot) { const inner = deepFind(selector, host.shadowRoot); if (inner) return inner; }
          return null;
        };
        const until = async (find, what) => { for (let i = 0; i < 1200; i += 1) { const value = await find(); if (value) return value; await new Promise((r) => setTimeout(r, 50)); } throw new Error('not found: ' + what); };
        const { appService } = window.__velmora;
        const created = await appService.createNewProject({ name: 'Window Story', description: '', projectPath: ${JSON.stringify(projectDir)}, template: 'default' });
        appService.navigate('/project', { p: created.id });
        await until(() => deepFind('vlm-project'), 'the project page');
        appService.navigate('/project/scenes', { p: created.id });
        const page = await until(() => deepFind('vlm-scenes'), 'the scene map');
        const board = page.shadowRoot.querySelector('vlm-whiteboard').shadowRoot;
        const arrow = await until(() => board.querySelector('line[data-from="${TITLE}"][data-to="${PROLOGUE}"]'), 'the arrow');
        const titleBox = board.querySelector('.item[data-item-id="${TITLE}"]').getBoundingClientRect();
        const row = await until(() => page.shadowRoot.querySelector('.sceneRow[data-scene-id="${PROLOGUE}"]'), 'the explorer row');
        row.click();
        const selected = await until(() => board.querySelector('.item[data-item-id="${PROLOGUE}"][data-selected="true"]') && row.dataset.selected === 'true', 'the selection');
        row.dispatchEvent(new MouseEvent('dblclick', { bubbles: true, composed: true }));
        const editor = await until(() => deepFind('vlm-scene-editor-lexical')?.deps?.store.getState().sceneId === '${PROLOGUE}', 'the scene editor');
        return { arrow: Boolean(arrow), boxDrawn: titleBox.width > 0, selected, editor, path: appService.getPath() };` },
    ], { prepare, timeoutMs: 150000 });
    assert.ok(result.ok, result.error);
    assert.deepEqual(result.value, { arrow: true, boxDrawn: true, selected: true, editor: true, path: '/project/scene-editor' });
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
