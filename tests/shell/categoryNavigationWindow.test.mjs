// Reaching every resource page by mouse in the real window: the sidebar opens a category's first page, and each
// page's list of its category's pages (its own entry marked) leads to every other page of the category and back.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { grantingFolder, PAGE_HELPERS } from './pageScripts.mjs';
import { runWindow } from './windowDriver.mjs';

const CATEGORIES = [
  { sidebar: 'sidebar-assets', first: 'vlm-images', pages: [['sounds', 'vlm-sounds'], ['videos', 'vlm-videos'], ['characters', 'vlm-characters'], ['transforms', 'vlm-transforms']] },
  { sidebar: 'sidebar-animatedAssets', first: 'vlm-animations', pages: [['particles', 'vlm-particles'], ['spritesheets', 'vlm-spritesheets']] },
  { sidebar: 'sidebar-userInterface', first: 'vlm-colors', pages: [['fonts', 'vlm-fonts'], ['textStyles', 'vlm-text-styles'], ['layouts', 'vlm-layouts']] },
  { sidebar: 'sidebar-system', first: 'vlm-controls', pages: [['variables', 'vlm-variables']] },
];

const FIRST_ENTRY = { 'vlm-images': 'images', 'vlm-animations': 'animations', 'vlm-colors': 'colors', 'vlm-controls': 'controls' };

let projectDir;
before(() => { projectDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-category-window-')); });
after(() => fs.rmSync(projectDir, { recursive: true, force: true }));

const helpers = `${PAGE_HELPERS}
  const pageShown = (name) => until(() => { const page = deepFind(name); return page?.shadowRoot?.querySelector('vlm-resource-types')?.shadowRoot?.querySelector('.entry') && page; }, name);
  // The entries of the page's category list and the one marked as the current page.
  const listOf = (page) => {
    const entries = [...page.shadowRoot.querySelector('vlm-resource-types').shadowRoot.querySelectorAll('.entry')];
    return { ids: entries.map((entry) => entry.dataset.testid.replace('resource-type-', '')), marked: entries.filter((entry) => entry.dataset.selected === 'true').map((entry) => entry.dataset.testid.replace('resource-type-', '')) };
  };
  const clickEntry = (page, id) => page.shadowRoot.querySelector('vlm-resource-types').shadowRoot.querySelector('[data-testid="resource-type-' + id + '"]').click();`;

/** A step: the sidebar's category entry, then each page of the category by its list and back to the first. */
const walkCategory = ({ sidebar, first, pages }) => ({ eval: `${helpers}
  deepFind('[data-testid="${sidebar}"]').click();
  let page = await pageShown('${first}');
  const seen = [{ page: '${first}', path: location.pathname, ...listOf(page) }];
  for (const [id, name] of ${JSON.stringify(pages)}) {
    clickEntry(page, id);
    const next = await pageShown(name);
    seen.push({ page: name, path: location.pathname, ...listOf(next) });
    clickEntry(next, '${FIRST_ENTRY[first]}');
    page = await pageShown('${first}');
    await until(() => !deepFind(name), 'leaving ' + name);
  }
  return { seen, project: new URLSearchParams(location.search).get('p') === window.__projectId };` });

test('from the sidebar, each category page reaches every other page of its category by one click, and back', async () => {
  const results = await runWindow([
    { eval: `${helpers}
      await ready();
      const { appService } = window.__velmora;
      const project = await appService.createNewProject({ name: 'Window Navigation', description: '', projectPath: ${JSON.stringify(projectDir)}, template: 'default' });
      window.__projectId = project.id;
      appService.navigate('/project', { p: project.id });
      await until(() => deepFind('[data-testid="sidebar-assets"]'), 'the sidebar');
      return project.id;` },
    ...CATEGORIES.map(walkCategory),
  ], { prepare: grantingFolder(projectDir), timeoutMs: 240000 });
  const [made, ...walks] = results;
  assert.ok(made.ok, made.error);
  const table = CATEGORIES.map((category, index) => ({ category, walk: walks[index] }));
  for (const { category, walk } of table) {
    assert.ok(walk.ok, `${category.sidebar}: ${walk.error}`);
    const ids = [FIRST_ENTRY[category.first], ...category.pages.map(([id]) => id)];
    assert.ok(walk.value.project, `${category.sidebar}: the project stays open`);
    assert.deepEqual(walk.value.seen.map(({ page, marked }) => ({ page, marked })), [category.first, ...category.pages.map(([, name]) => name)].map((page, i) => ({ page, marked: [ids[i]] })));
    for (const { ids: listed, page } of walk.value.seen) assert.deepEqual(listed, ids, `${page} lists its category`);
  }
});
