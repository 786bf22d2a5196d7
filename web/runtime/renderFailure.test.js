import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { createPresentationProjectData } from './presentationStory.fixture.js';
import { createTestPlayer } from './story.fixture.js';

describe('a render that fails never stops the story', () => {
  const failingRenderer = () => ({ render: () => { throw new Error('Input error: `elements` must be an array.'); } });
  const brokenVisual = () => {
    const projectData = createPresentationProjectData();
    delete projectData.story.scenes['scene-1'].sections['sec-main'].lines[0].actions.visual.items[0].transformId;
    return projectData;
  };
  const cases = [
    ['the renderer throws', { velmoraGraphics: failingRenderer() }, createPresentationProjectData, 'Input error: `elements` must be an array.'],
    ['the render state cannot be built', {}, brokenVisual, 'Visual item "walker" requires transformId'],
  ];
  for (const [name, runnerOptions, projectData, message] of cases) {
    test(`${name}: reported once, the line completes and the player moves on`, (t) => {
      t.mock.method(console, 'warn', () => undefined);
      const reported = [];
      const player = createTestPlayer({ projectData: projectData(), runnerOptions: { ...runnerOptions, handleRenderError: (error) => reported.push(error.message) } });
      assert.equal(player.engine.selectRuntime().isLineCompleted, true);
      player.engine.handleActions({ hideDialogueUI: {} });
      player.engine.handleActions({ showDialogueUI: {} });
      assert.deepEqual(reported, [message]);
      player.engine.handleActions({ nextLine: {} });
      assert.equal(player.lineId(), 'l2');
    });
  }
});
