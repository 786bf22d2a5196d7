/* global makeRenderer, renderer, pixel, step, solidAsset, completions -- page-side helpers of graphicsPage.mjs */
// The render states the runtime produces, drawn by the renderer: a story played through the real engine
// (its project data built by the export) renders line after line, each render completing, with the
// transitions, masks, sprite sheets and dialogue of the story.
import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';
import { createPresentationProjectData } from '../../web/runtime/presentationStory.fixture.js';
import { createTestPlayer } from '../../web/runtime/story.fixture.js';
import { startGraphicsPages } from './graphicsPage.mjs';

let pages;
before(async () => {
  pages = await startGraphicsPages();
});
after(() => pages?.close());

/** The render states of the first lines of the illustrated story. */
function runtimeStates(lines) {
  const warn = console.warn;
  console.warn = () => {};
  try {
    const player = createTestPlayer({ projectData: createPresentationProjectData() });
    for (let i = 0; i < lines; i += 1) {
      player.complete();
      player.engine.handleActions({ nextLine: { bypassChoice: true } });
    }
    return player.renders;
  } finally {
    console.warn = warn;
  }
}

it('draws every render state of a played story and completes each render', async () => {
  const states = runtimeStates(6);
  const page = await pages.open();
  const result = await page.evaluate(async (renderStates) => {
    await makeRenderer({ width: 320, height: 180 });
    const colours = { 'f-day': 'rgb(250, 200, 0)', 'f-night': 'rgb(0, 0, 120)', 'f-smile': 'rgb(0, 200, 0)', 'f-mask-a': 'white', 'f-mask-b': 'black' };
    const assets = Object.fromEntries(await Promise.all(Object.entries(colours).map(async ([key, css]) => [key, await solidAsset(64, 64, css)])));
    assets['f-sheet'] = await solidAsset(32, 16, 'white');
    await renderer.loadAssets(assets);
    const failures = [];
    for (const state of renderStates) {
      try {
        renderer.render(state);
      } catch (error) {
        failures.push(`${state.id}: ${error.message}`);
      }
      // Sprite sheets are parsed asynchronously: let that settle before the frames are stepped.
      await new Promise((resolve) => { setTimeout(resolve, 0); });
      step(100, 20);
    }
    return { failures, done: completions(), background: pixel(300, 10) };
  }, states);
  assert.deepEqual(result.failures, []);
  assert.deepEqual(result.done, states.map((state) => state.id));
  assert.deepEqual(result.background, [0, 0, 120]);
  await page.close();
});
