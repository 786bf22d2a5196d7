// The runtime's render states drawn by the real renderer: the illustrated story (a sprite-sheet visual at
// 12 fps, sequence and composite masks as the export writes them, an empty tween, the same sound effect on
// two lines, a choice and an overlay) is played through the engine and its effect runner under Node, and
// every render state it hands over is drawn in headless Chromium with the renderer's plugins.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { createPresentationProjectData } from '../../web/runtime/presentationStory.fixture.js';
import { createTestPlayer } from '../../web/runtime/story.fixture.js';
import { startGraphicsPages } from './graphicsPage.mjs';

let pages;
before(async () => {
  pages = await startGraphicsPages();
});
after(async () => {
  await pages?.close();
});

/** Every render state of the story, read line by line to its end (the choice taken by its first item). */
function renderStatesOfStory() {
  const warn = console.warn;
  console.warn = () => undefined;
  try {
    const player = createTestPlayer({ projectData: createPresentationProjectData() });
    for (let line = 0; line < 5; line += 1) {
      player.complete();
      player.engine.handleActions({ nextLine: { bypassChoice: true } });
    }
    return player.renders.map((renderState) => structuredClone(renderState));
  } finally {
    console.warn = warn;
  }
}

const ASSET_COLOURS = {
  'f-day': '#c89632', 'f-night': '#141450', 'f-sheet': '#00ff00', 'f-mask-a': '#ffffff', 'f-mask-b': '#808080', 'f-smile': '#ff00ff',
};

test('every render state of the story draws in Chromium', async () => {
  const renderStates = renderStatesOfStory();
  const page = await pages.open();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  const drawn = await page.evaluate(async ({ states, colours }) => {
    const renderer = await window.makeRenderer({ width: 320, height: 180 });
    const assets = {};
    for (const [key, css] of Object.entries(colours)) assets[key] = await window.solidAsset(key === 'f-sheet' ? 32 : 320, key === 'f-sheet' ? 16 : 180, css);
    await renderer.loadAssets(assets);
    const results = [];
    for (const state of states) {
      try {
        renderer.render(state);
        window.step(100, 20);
        results.push({
          id: state.id,
          background: renderer.findElementByLabel('bg-cg-background-sprite') !== null,
          sheet: renderer.findElementByLabel('visual-walker') !== null,
          corner: window.pixel(300, 10),
        });
      } catch (error) {
        results.push({ id: state.id, error: error.message });
      }
    }
    return results;
  }, { states: renderStates, colours: ASSET_COLOURS });
  assert.deepEqual(drawn.filter((result) => result.error), [], 'no render state is refused');
  assert.deepEqual(errors, []);
  assert.ok(drawn.every((result) => result.background && result.sheet), JSON.stringify(drawn));
  const corners = drawn.map((result) => result.corner.join(','));
  assert.equal(corners[0], '200,150,50', 'the day background on the first line');
  assert.equal(corners.at(-1), '20,20,80', 'the night background once the transition has played');
  await page.close();
});

test('a background image swapped on the next line is the same element, updated in place', async () => {
  const [first, , second] = renderStatesOfStory();
  assert.equal(second.elements[0].children[0].id, first.elements[0].children[0].id);
  const page = await pages.open();
  const result = await page.evaluate(async ({ states, colours }) => {
    const renderer = await window.makeRenderer({ width: 320, height: 180 });
    await renderer.loadAssets({ 'f-day': await window.solidAsset(320, 180, colours['f-day']), 'f-night': await window.solidAsset(320, 180, colours['f-night']) });
    renderer.render(states[0]);
    window.step(100, 20);
    const before = renderer.findElementByLabel('bg-cg-background-sprite');
    renderer.render(states[1]);
    window.step(100, 1);
    return { same: renderer.findElementByLabel('bg-cg-background-sprite') === before, corner: window.pixel(300, 10) };
  }, { states: [first, { ...second, animations: [] }], colours: ASSET_COLOURS });
  assert.deepEqual(result, { same: true, corner: [20, 20, 80] });
  await page.close();
});

test('an open overlay\'s blocker takes the click meant for the choice below it', async () => {
  const warn = console.warn;
  console.warn = () => undefined;
  let choiceWithOverlay;
  try {
    const player = createTestPlayer({ projectData: createPresentationProjectData() });
    for (let line = 0; line < 3; line += 1) {
      player.complete();
      player.engine.handleActions({ nextLine: {} });
    }
    const choiceOnly = structuredClone(player.renders.at(-1));
    player.engine.handleActions({ pushOverlay: { resourceId: 'lay-history' } });
    choiceWithOverlay = [choiceOnly, structuredClone(player.renders.at(-1))];
  } finally {
    console.warn = warn;
  }
  const page = await pages.open();
  const clickedIds = [];
  for (const state of choiceWithOverlay) {
    await page.evaluate(async (renderState) => {
      window.events.length = 0;
      const renderer = window.renderer ?? await window.makeRenderer({ width: 320, height: 180 });
      renderer.render(renderState);
      window.step(100, 5);
    }, state);
    await page.mouse.click(150, 52);
    await page.evaluate(() => window.step(16, 2));
    clickedIds.push(await page.evaluate(() => window.events.filter(([name]) => name === 'click').map(([, payload]) => payload._event.id)));
  }
  assert.deepEqual(clickedIds, [['choice-item-instance-0'], ['overlayStack-0-blocker']]);
  await page.close();
});
