import { test } from 'node:test';
import assert from 'node:assert/strict';
import { categoryOf, categoryOfPath } from './categories.js';
import { loadingText, withProgress } from './loading.js';
import { DATABASE_TEXT, openFailureMessage, SCHEMA_RESET_TEXT, STORE_FORMAT_TEXT } from './openFailure.js';
import { clampWidth, initialWidth, panelLimits, widthSettingPath } from './panelWidth.js';
import { helpAddress, normalizePath, pageElementOf } from './routes.js';
import { selectedItemOf } from './sidebar.js';

test('addresses show their pages; the alias and trailing slashes are normalised', () => {
  const cases = [
    ['/projects', '/projects', 'vlm-projects'],
    ['/project/', '/project', 'vlm-project'],
    ['/project/system-variables/', '/project/controls', 'vlm-controls'],
    ['/project/character-sprites', '/project/character-sprites', 'vlm-character-sprites'],
    ['/project/text-styles', '/project/text-styles', 'vlm-text-styles'],
    ['/project/scene-editor', '/project/scene-editor', 'vlm-scene-editor-lexical'],
    ['/project/releases', '/project/releases', 'vlm-versions'],
    ['/project/releases/web-server', '/project/releases/web-server', 'vlm-web-server'],
    ['/project/nowhere', '/project/nowhere', null],
    ['/', '/', null],
  ];
  for (const [path, normalized, element] of cases) {
    assert.equal(normalizePath(path), normalized, path);
    assert.equal(pageElementOf(path), element, path);
  }
});

test('help opens the documentation of the shown page', () => {
  const cases = [
    ['/project', '/projects/'], ['/project/character-sprites', '/characters/#character-sprites'],
    ['/project/scenes', '/scene-map/'], ['/project/releases/versions', '/versions/'], ['/project/user', '/page-index/#settings'],
    ['/project/appearance', '/page-index/#settings'], ['/authenticate', '/introduction/'],
  ];
  for (const [path, page] of cases) assert.equal(helpAddress('https://docs.example/', path), `https://docs.example${page}`, path);
});

test('progress is floored, capped and never falls back from complete to 0 of 0', () => {
  const start = { phase: 'Loading project...', current: 0, total: 0 };
  assert.equal(loadingText(start), 'Loading project...');
  const complete = withProgress(start, 10, 10);
  assert.equal(loadingText(withProgress(complete, 0, 0)), 'Loading project... 100%');
  assert.deepEqual(withProgress(start, 7.9, 4.2), { ...start, current: 4, total: 4 });
  assert.deepEqual(withProgress(start, -3, 9), { ...start, current: 0, total: 9 });
  assert.equal(loadingText(withProgress(start, 1, 3)), 'Loading project... 33%');
});

test('open failures read as the user should see them', () => {
  const cases = [
    [{ code: 'project_store_format_unsupported', message: 'x' }, STORE_FORMAT_TEXT],
    [{ message: 'Project requires reset for schema version 3' }, SCHEMA_RESET_TEXT],
    [{ code: 'project_projection_gap_incompatible', message: 'Gap at 12' }, 'Gap at 12'],
    [{ message: 'Project resolution is required: width and height' }, 'Project is missing required resolution settings.'],
    [{ message: 'unable to open database file' }, DATABASE_TEXT],
    [{ message: 'error returned from database: (code: 14) cannot open' }, DATABASE_TEXT],
    [{ message: 'Failed to open project.' }, 'Failed to open project. An unexpected error occurred while preparing the project.'],
    [{ message: '  ' }, 'Failed to open project. An unexpected error occurred while preparing the project.'],
    [{ message: 'FAILED TO OPEN PROJECT: locked' }, 'FAILED TO OPEN PROJECT: locked'],
    [{ message: 'disk full' }, 'Failed to open project. disk full'],
  ];
  for (const [error, text] of cases) assert.equal(openFailureMessage(error), text, error.message);
});

test('the sidebar selects by path, by category, then by family', () => {
  const cases = [
    ['/project/images', 'assets'], ['/project/character-sprites', 'assets'], ['/project/layout-editor', 'userInterface'],
    ['/project/text-styles', 'userInterface'], ['/project/variables', 'system'], ['/project/scene-editor', 'scenes'],
    ['/project/user', 'settings'], ['/project/releases/web-server', 'release'], ['/project', null],
  ];
  for (const [path, item] of cases) assert.equal(selectedItemOf(path), item, path);
  assert.equal(categoryOfPath('/project/animation-editor'), 'animatedAssets');
  assert.deepEqual(categoryOf('releases', { mobile: true }).entries, []);
  assert.deepEqual(categoryOf('nothing').entries, []);
});

test('panel widths: the stored width for a plain number, clamped to readable limits', () => {
  const sizes = { parentWidth: 1000, windowWidth: 1600 };
  assert.equal(initialWidth('280', 350, sizes), 350);
  assert.equal(initialWidth('280px', Number.NaN, sizes), 280);
  assert.equal(initialWidth('30%', 350, sizes), 300);
  assert.deepEqual(panelLimits('10vw', '50%', sizes), { min: 160, max: 500 });
  assert.deepEqual(panelLimits('wide', '', sizes), { min: 200, max: 600 });
  assert.equal(clampWidth(900, { min: 200, max: 600 }), 600);
  assert.equal(widthSettingPath('detail-panel'), 'resizablePanel.detailPanelWidth');
});
