// A writer's menus in the real window, read back from project.db: Duplicate from a layout's and an animation's
// card menu stores a copy right after its source and selects it; "Delete" from a key binding's context menu
// stores the control's key-down list without that key and leaves the other binding.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { windowHelpers, windowProject } from './layoutWindowPages.mjs';
import { runWindow } from './windowDriver.mjs';

const draftsOf = (projectDir) => JSON.parse(execFileSync('python3', [path.resolve('tests/host/projectDbInspect.py'), path.join(projectDir, 'project.db')], { encoding: 'utf8' })).drafts;

// Page side: right-clicks a card of the page's grid and chooses `label` in its menu; the detail's name after.
const menuHelpers = `${windowHelpers}
  const chooseInCardMenu = async (page, name, label) => {
    const grid = await until(() => page.shadowRoot.querySelector('vlm-catalog-resources-view'), 'the grid');
    const card = await until(() => [...grid.shadowRoot.querySelectorAll('.card')].find((c) => c.textContent.includes(name)), 'card ' + name);
    const box = card.getBoundingClientRect();
    card.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, composed: true, cancelable: true, clientX: box.left + 10, clientY: box.top + 10 }));
    const entry = await until(() => [...(grid.shadowRoot.querySelector('lmcr-dropdown-menu')?.shadowRoot?.querySelectorAll('.menuItem') ?? [])].find((item) => item.textContent.trim() === label), label);
    entry.click();
  };
  // The ids beside \`id\` in its collection's tree, in order.
  const siblingsOf = (collection, id) => {
    const find = (nodes) => (nodes.some((node) => node.id === id) ? nodes : nodes.map((node) => find(node.children ?? [])).find(Boolean));
    return find(window.__velmora.projectService.getRepositoryState()[collection].tree).map((node) => node.id);
  };
  const copiesOf = (collection, name) => Object.values(window.__velmora.projectService.getRepositoryState()[collection].items).filter((item) => item.name === name);`;

const duplicateStep = (route, tag, collection, name) => `${menuHelpers}
  const p = window.__velmora.appService.getPayload().p;
  const page = await open(${JSON.stringify(route)}, { p }, ${JSON.stringify(tag)});
  const source = copiesOf(${JSON.stringify(collection)}, ${JSON.stringify(name)})[0];
  await chooseInCardMenu(page, ${JSON.stringify(name)}, 'Duplicate');
  await until(() => copiesOf(${JSON.stringify(collection)}, ${JSON.stringify(name)}).length === 2, 'the copy');
  const copy = copiesOf(${JSON.stringify(collection)}, ${JSON.stringify(name)}).find((item) => item.id !== source.id);
  await until(() => page.deps.store.getState().selectedItemId === copy.id, 'the copy selected');
  await settle();
  return { sourceId: source.id, copyId: copy.id, siblings: siblingsOf(${JSON.stringify(collection)}, source.id), detail: page.shadowRoot.querySelector('.detailName')?.textContent ?? null };`;

test('Duplicate from layout and animation card menus, and Delete from a key binding menu, in the window', async () => {
  const { projectDir, prepare, cleanup } = windowProject('vlm-resource-menus-window-');
  try {
    const [made, layout, animation, shot, binding] = await runWindow([
      { eval: `${menuHelpers}
        await newProject('Window Menus', ${JSON.stringify(projectDir)});
        const { projectService } = window.__velmora;
        await projectService.createAnimation({ animationId: projectService.createId(), position: 'last', data: { type: 'animation', name: 'Window Slide', animation: {
          type: 'update', tween: { x: { keyframes: [{ duration: 800, value: 100, easing: 'linear', relative: false }] } },
        } } });
        const control = Object.values(projectService.getRepositoryState().controls.items).find((item) => item.type === 'control');
        const actions = (name) => ({ payload: { actions: { [name]: {} } } });
        const result = await projectService.updateControlItem({ controlId: control.id, data: { keyboard: { enter: actions('nextLine'), space: actions('toggleAutoMode') } } });
        return { controlId: control.id, controlName: control.name, updated: result?.valid !== false };` },
      { eval: duplicateStep('/project/layouts', 'vlm-layouts', 'layouts', 'Default NVL') },
      { eval: duplicateStep('/project/animations', 'vlm-animations', 'animations', 'Window Slide') },
      { snapshot: 'build/resource-menus-window.png' },
      { eval: `${menuHelpers}
        const { appService, projectService } = window.__velmora;
        const control = Object.values(projectService.getRepositoryState().controls.items).find((item) => item.type === 'control');
        const page = await open('/project/controls', { p: appService.getPayload().p }, 'vlm-controls');
        const grid = await until(() => page.shadowRoot.querySelector('vlm-catalog-resources-view'), 'the grid');
        const card = await until(() => [...grid.shadowRoot.querySelectorAll('.card')].find((c) => c.textContent.includes(control.name)), 'the control card');
        card.click();
        const row = await until(() => page.shadowRoot.querySelector('.keyRow[data-list="keyboard"][data-key="enter"]'), 'the Enter binding');
        const box = row.getBoundingClientRect();
        row.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, composed: true, cancelable: true, clientX: box.left + 10, clientY: box.top + 5 }));
        const entry = await until(() => [...(page.shadowRoot.querySelector('lmcr-dropdown-menu')?.shadowRoot?.querySelectorAll('.menuItem') ?? [])].find((item) => item.textContent.trim() === 'Delete'), 'the Delete entry');
        const stillThere = Boolean(projectService.getRepositoryState().controls.items[control.id].keyboard.enter);
        entry.click();
        await until(() => !projectService.getRepositoryState().controls.items[control.id].keyboard.enter, 'the binding removed');
        await until(() => !page.shadowRoot.querySelector('.keyRow[data-list="keyboard"][data-key="enter"]'), 'the row removed');
        const rows = [...page.shadowRoot.querySelectorAll('.keyRow[data-list="keyboard"]')].map((r) => r.textContent.trim());
        return { stillThere, rows };` },
    ], { prepare, timeoutMs: 180000 });
    for (const step of [made, layout, animation, binding]) assert.ok(step.ok, step.error);
    assert.equal(made.value.updated, true);

    const drafts = draftsOf(projectDir);
    const created = (type, id) => drafts.find((draft) => draft.type === type && Object.values(draft.payload).includes(id));
    for (const [type, step] of [['layout.create', layout], ['animation.create', animation]]) {
      const copy = created(type, step.value.copyId);
      assert.ok(copy, `${type} of the copy in project.db`);
      const { siblings, sourceId, copyId } = step.value;
      assert.equal(siblings[siblings.indexOf(sourceId) + 1], copyId, 'the copy right after its source');
      assert.equal(copy.payload.index, siblings.indexOf(copyId));
      assert.ok(step.value.detail, 'the copy shown in the detail');
    }
    assert.ok(shot.ok);
    assert.ok(fs.statSync('build/resource-menus-window.png').size > 0);

    assert.equal(binding.value.stillThere, true, 'opening the menu deletes nothing');
    assert.equal(binding.value.rows.length, 1);
    const update = drafts.filter((draft) => draft.type === 'control.update' && draft.payload.controlId === made.value.controlId).at(-1);
    assert.deepEqual(update.payload.data, { keyboard: { space: { payload: { actions: { toggleAutoMode: {} } } } } });
  } finally {
    cleanup();
  }
});
