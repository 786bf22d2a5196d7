// The help button floats over every project page; in headless Chromium through the real host, each page is
// opened the way a writer leaves it (an item selected, the full preview open) and every scroll area is looked
// at both at rest and scrolled to its end: no visible control lies under the button.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openStoryProject } from './storyProject.mjs';

const PROLOGUE = 'TCqgd9g8BGUq';

let story;
let page;
let ids;

const navigate = (route, query = {}) => page.evaluate(([r, q]) => window.__velmora.appService.navigate(r, q), [route, { p: story.project.id, ...query }]);
const app = () => page.locator('vlm-app');

/** The visible controls (by tag, role or pointer cursor) whose boxes meet the help button's box. */
const controlsUnderHelp = () => page.evaluate(() => {
  const root = document.querySelector('vlm-app').shadowRoot;
  const help = root.querySelector('.help').getBoundingClientRect();
  const controlTag = /^(BUTTON|INPUT|SELECT|TEXTAREA|CANVAS|LMCR-BUTTON|LMCR-SELECT|LMCR-INPUT.*|LMCR-TAG-SELECT|LMCR-SLIDER|LMCR-CHECKBOX)$/;
  const parentOf = (element) => element.assignedSlot ?? element.parentElement ?? element.getRootNode().host ?? null;
  // The part of an element's box that its scrolling or clipping ancestors let through.
  const shownBox = (element) => {
    const box = element.getBoundingClientRect();
    let { left, top, right, bottom } = box;
    for (let parent = parentOf(element); parent; parent = parentOf(parent)) {
      if (getComputedStyle(parent).overflow === 'visible') continue;
      const clip = parent.getBoundingClientRect();
      left = Math.max(left, clip.left); top = Math.max(top, clip.top); right = Math.min(right, clip.right); bottom = Math.min(bottom, clip.bottom);
    }
    return { left, top, right, bottom };
  };
  const found = [];
  const walk = (node) => {
    for (const element of node.querySelectorAll('*')) {
      if (element.shadowRoot) walk(element.shadowRoot);
      if (element.classList.contains('help') || !element.checkVisibility({ visibilityProperty: true })) continue;
      const box = shownBox(element);
      if (box.right <= box.left || box.bottom <= box.top) continue;
      if (box.right <= help.left || box.left >= help.right || box.bottom <= help.top || box.top >= help.bottom) continue;
      if (controlTag.test(element.tagName) || element.getAttribute('role') === 'button' || getComputedStyle(element).cursor === 'pointer') {
        found.push(`${element.tagName.toLowerCase()}${element.id ? `#${element.id}` : ''}${element.className && typeof element.className === 'string' ? `.${element.className.trim().replaceAll(' ', '.')}` : ''} ${element.textContent.trim().slice(0, 20)}`);
      }
    }
  };
  walk(root);
  return found;
});

/** Scrolls every scroll area of the page to its end. */
const scrollToEnds = () => page.evaluate(() => {
  const walk = (node) => {
    for (const element of node.querySelectorAll('*')) {
      if (element.shadowRoot) walk(element.shadowRoot);
      if (element.scrollHeight > element.clientHeight + 1) element.scrollTop = element.scrollHeight;
    }
  };
  walk(document.querySelector('vlm-app').shadowRoot);
});

before(async () => {
  story = await openStoryProject({ prefix: 'vlm-help-button-', viewport: { width: 1280, height: 800 } });
  ({ page } = story);
  ids = await page.evaluate(async () => {
    const service = window.__velmora.projectService;
    await service.ensureRepository();
    await service.createCharacter({ position: 'last', data: { type: 'character', name: 'Ari', shortcut: '1', sprites: { items: {}, tree: [] } } });
    const layout = Object.values(service.getRepositoryState().layouts.items).find((item) => item.layoutType === 'dialogue-adv');
    return { layoutId: layout.id };
  });
});
after(() => story?.close());

const PAGES = [
  { name: 'the project page', route: '/project', ready: () => app().locator('vlm-project [data-testid=back-to-projects]').waitFor() },
  {
    name: 'the scene map with its minimap', route: '/project/scenes',
    ready: () => app().locator('vlm-whiteboard .minimap').waitFor(),
  },
  {
    name: 'the characters page with a character selected', route: '/project/characters',
    ready: async () => {
      await app().locator('vlm-characters').getByText('Ari', { exact: true }).first().click();
      await app().locator('vlm-characters [data-testid=sprites-button]').waitFor();
    },
  },
  {
    name: 'the layout editor with an element selected', route: '/project/layout-editor', query: () => ({ l: ids.layoutId }),
    ready: async () => {
      await app().locator('vlm-layout-editor vlm-base-file-explorer').getByText('Quick Menu', { exact: true }).click();
      await app().locator('vlm-layout-editor vlm-layout-edit-panel .section').first().waitFor();
    },
  },
  {
    name: 'the scene editor with its full preview open', route: '/project/scene-editor', query: () => ({ s: PROLOGUE }),
    ready: async () => {
      await app().locator('vlm-scene-editor-lexical #previewButton').click();
      await app().locator('vlm-scene-editor-lexical vlm-vn-preview canvas').waitFor();
    },
  },
  {
    name: 'the versions page with a version selected', route: '/project/releases',
    ready: async () => {
      await app().locator('vlm-versions #addButton').click();
      await app().locator('vlm-versions [data-field="name"] input').fill('First');
      await app().locator('vlm-versions').getByText('Create Version', { exact: true }).last().click();
      await app().locator('vlm-versions #exportButton').waitFor();
    },
  },
];

test('the help button covers no control of a page, at rest or scrolled to the end', async () => {
  for (const { name, route, query, ready } of PAGES) {
    await navigate(route, query?.());
    await ready();
    assert.deepEqual(await controlsUnderHelp(), [], `${name} at rest`);
    await scrollToEnds();
    assert.deepEqual(await controlsUnderHelp(), [], `${name} scrolled to the end`);
  }
});
