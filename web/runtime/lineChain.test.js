import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { MAX_CHAINED_LINES } from './lineChain.js';
import { createStoryProjectData, createTestPlayer } from './story.fixture.js';

const to = (sectionId) => ({ sectionTransition: { sectionId } });
const count = (op = 'increment') => ({ updateVariable: { id: 'count', operations: [{ variableId: 'score', op, value: 1 }] } });

/** The fixture story with some sections' lines replaced: {sectionId: [[lineId, actions], ...]}. */
function storyWith(linesBySection) {
  const projectData = createStoryProjectData();
  for (const scene of Object.values(projectData.story.scenes)) {
    for (const [sectionId, lines] of Object.entries(linesBySection)) {
      if (scene.sections[sectionId]) scene.sections[sectionId].lines = lines.map(([id, actions]) => ({ id, actions }));
    }
  }
  return projectData;
}

const pointer = (player) => player.engine.selectCurrentPointer().pointer;

describe('lines entered one after another without waiting for the player', () => {
  const cycles = [
    {
      name: 'a line transitioning to its own section',
      lines: { defeat: [['d1', to('defeat')]] },
      start: to('defeat'),
      stop: ['defeat', 'd1'],
    },
    {
      name: 'a line jumping to itself',
      lines: { defeat: [['d1', { jumpToLine: { lineId: 'd1' } }]] },
      start: to('defeat'),
      stop: ['defeat', 'd1'],
    },
    {
      name: 'two sections transitioning to each other',
      lines: { victory: [['v1', to('defeat')]], defeat: [['d1', to('victory')]] },
      start: to('victory'),
      stop: ['victory', 'v1'],
    },
    {
      name: 'two scenes restarting each other, the variables set on the way starting over each time',
      lines: { training: [['t1', { ...count('set'), ...to('victory') }]], victory: [['v1', { resetStoryAtSection: { sectionId: 'training' } }]] },
      start: to('victory'),
      stop: ['training', 't1'],
    },
  ];
  for (const { name, lines, start, stop: [sectionId, lineId] } of cycles) {
    test(`${name} is stopped with a warning at the line entered again; the line stays shown and playable`, (t) => {
      const warn = t.mock.method(console, 'warn', () => undefined);
      const player = createTestPlayer({ projectData: storyWith(lines) });
      const renders = player.renders.length;
      player.engine.handleActions(start);
      assert.deepEqual(pointer(player), { sectionId, lineId });
      assert.deepEqual(warn.mock.calls.map((call) => call.arguments[0]), [
        `Transition cycle stopped at line ${lineId} in section ${sectionId}: it was entered again with nothing changed`,
      ]);
      assert.ok(player.renders.length > renders, 'the line where the cycle stopped is rendered');
      player.complete();
      assert.equal(player.engine.selectRuntime().isLineCompleted, true);
      assert.deepEqual(player.engine.selectLineIdByOffset({ offset: 0 }), { sectionId, lineId }, 'the timeline stands at that line');
    });
  }

  test('a line that loops on itself while a variable counts up runs until its condition ends the loop', (t) => {
    const warn = t.mock.method(console, 'warn', () => undefined);
    const loop = { conditional: { branches: [{ when: { lt: [{ var: 'variables.score' }, 5] }, actions: to('defeat') }] } };
    const player = createTestPlayer({ projectData: storyWith({ defeat: [['d1', { ...count(), ...loop }]] }) });
    player.engine.handleActions(to('defeat'));
    assert.equal(player.variables().score, 5);
    assert.equal(warn.mock.callCount(), 0);
  });

  test('a loop that changes a variable forever is cut off after the most lines a chain may enter', (t) => {
    const warn = t.mock.method(console, 'warn', () => undefined);
    const player = createTestPlayer({ projectData: storyWith({ defeat: [['d1', { ...count(), ...to('defeat') }]] }) });
    player.engine.handleActions(to('defeat'));
    assert.equal(player.variables().score, MAX_CHAINED_LINES);
    assert.deepEqual(warn.mock.calls.map((call) => call.arguments[0]), [
      `Transition chain stopped at line d1 in section defeat after ${MAX_CHAINED_LINES} lines entered without waiting for the player`,
    ]);
  });

  test('a chain of 10,000 sections, each moving on to the next, reaches its last line', (t) => {
    const warn = t.mock.method(console, 'warn', () => undefined);
    const total = 10_000;
    const projectData = createStoryProjectData();
    const sections = {};
    for (let i = 0; i < total; i += 1) {
      sections[`chain-${i}`] = { name: `Chain ${i}`, lines: [{ id: `link-${i}`, actions: i + 1 < total ? to(`chain-${i + 1}`) : {} }] };
    }
    projectData.story.scenes.chain = { name: 'Chain', initialSectionId: 'chain-0', sections };
    const player = createTestPlayer({ projectData });
    player.engine.handleActions(to('chain-0'));
    assert.deepEqual(pointer(player), { sectionId: `chain-${total - 1}`, lineId: `link-${total - 1}` });
    assert.equal(player.engine.selectSystemState().contexts[0].rollback.timeline.length, total + 1);
    assert.equal(warn.mock.callCount(), 0);
  });

  test('a line finishes its own actions before the line it moved to runs, as a rollback replays them', () => {
    const player = createTestPlayer({
      projectData: storyWith({ victory: [['v1', { ...to('defeat'), ...count('set') }]], defeat: [['d1', count()], ['d2', {}]] }),
    });
    player.engine.handleActions(to('victory'));
    assert.equal(player.lineId(), 'd1');
    assert.equal(player.variables().score, 2);
    player.complete();
    player.engine.handleActions({ nextLine: {} });
    player.engine.handleActions({ rollbackByOffset: { offset: -1 } });
    assert.equal(player.lineId(), 'd1');
    assert.equal(player.variables().score, 2);
  });

  test('an error in a chained line stops the chain and leaves later moves working', () => {
    const player = createTestPlayer({ projectData: storyWith({ victory: [['v1', to('defeat')]], defeat: [['d1', { conditional: {} }]] }) });
    assert.throws(() => player.engine.handleActions(to('victory')), { message: 'conditional action requires branches array' });
    assert.equal(player.lineId(), 'd1');
    player.engine.handleActions(to('training'));
    assert.equal(player.lineId(), 't1');
    assert.equal(player.variables().score, 10, 'the entered line ran its actions');
  });
});
