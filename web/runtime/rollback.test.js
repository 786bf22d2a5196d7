import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { createPlainStoryProjectData, createStoryProjectData, createTestPlayer } from './story.fixture.js';

const read = (player, count = 1) => {
  for (let i = 0; i < count; i += 1) {
    player.complete();
    player.engine.handleActions({ nextLine: {} });
  }
};
const interact = (player, actions) => player.engine.handleActions(actions);
const timeline = (player) => player.engine.selectSystemState().contexts[0].rollback;
const storyState = (player) => {
  const { contexts } = player.engine.selectSystemState();
  return { pointer: contexts[0].pointers.read, variables: contexts[0].variables };
};

/** A story with a long section whose lines count up a context variable. */
function countingStory(lines) {
  const projectData = createStoryProjectData();
  projectData.story.scenes['chapter-1'].sections.intro.lines = Array.from({ length: lines }, (_, i) => ({
    id: `c${i}`,
    actions: { updateVariable: { id: 'count', operations: [{ variableId: 'score', op: 'increment' }] } },
  }));
  return projectData;
}

describe('rollback', () => {
  test('-1 on the first line does nothing; -2 after reading three lines goes back two lines', () => {
    const player = createTestPlayer({ projectData: countingStory(5) });
    player.engine.handleActions({ rollbackByOffset: { offset: -1 } });
    assert.equal(player.lineId(), 'c0');
    read(player, 3);
    assert.equal(player.variables().score, 4);
    player.engine.handleActions({ rollbackByOffset: { offset: -2 } });
    assert.equal(player.lineId(), 'c1');
    assert.equal(player.variables().score, 2, 'the replay of lines c0 and c1 rebuilds the score');
    assert.deepEqual(player.engine.selectLineIdByOffset({ offset: 2 }), { sectionId: 'intro', lineId: 'c3' });
  });

  test('rolling back and reading forward again reproduces the same state, replacing later entries', () => {
    const player = createTestPlayer({ projectData: countingStory(6) });
    read(player, 4);
    const before = storyState(player);
    player.engine.handleActions({ rollbackByOffset: { offset: -3 } });
    assert.equal(player.engine.selectCanRollback(), true);
    read(player, 3);
    assert.deepEqual(storyState(player), before);
    assert.equal(timeline(player).timeline.length, 5);
    player.engine.handleActions({ rollbackByOffset: { offset: -2 } });
    read(player, 1);
    assert.equal(timeline(player).timeline.length, 4, 'reading on after a rollback drops the entries after it');
  });

  test('interactions on earlier lines are replayed, those on the line rolled back to are undone; device variables keep their value', () => {
    const player = createTestPlayer({ projectData: createPlainStoryProjectData(5) });
    read(player, 1);
    interact(player, { updateVariable: { id: 'boost', operations: [{ variableId: 'score', op: 'increment', value: 3 }, { variableId: 'coins', op: 'increment', value: 1 }] } });
    const recorded = timeline(player).timeline[1].executedActions;
    assert.deepEqual(recorded, [{ type: 'updateVariable', payload: { id: 'boost', operations: [{ variableId: 'score', op: 'increment', value: 3 }] } }]);
    read(player, 1);
    interact(player, { updateVariable: { id: 'later', operations: [{ variableId: 'score', op: 'increment', value: 100 }] } });
    read(player, 1);
    player.engine.handleActions({ rollbackByOffset: {} });
    assert.equal(player.lineId(), 'p2');
    assert.equal(player.variables().score, 3, 'the interaction on p1 replays, the one on p2 does not');
    assert.equal(player.variables().coins, 6);
    assert.equal(timeline(player).timeline[2].executedActions, undefined, 'what was done on p2 is forgotten');
  });

  test('a choice undone by a rollback no longer counts when the other one is picked', () => {
    const projectData = createStoryProjectData();
    const pick = (value) => ({ actions: { updateVariable: { id: 'pick', operations: [{ variableId: 'score', op: 'increment', value }] }, nextLine: { bypassChoice: true } } });
    projectData.story.scenes['chapter-1'].sections.intro.lines[2].actions.choice.items = [
      { content: 'Train', events: { click: pick(10) } },
      { content: 'Rest', events: { click: pick(1) } },
    ];
    const player = createTestPlayer({ projectData });
    read(player, 2);
    const choose = (index) => {
      player.complete();
      player.engine.handleActions(projectData.story.scenes['chapter-1'].sections.intro.lines[2].actions.choice.items[index].events.click.actions);
    };
    choose(0);
    assert.deepEqual([player.lineId(), player.variables().score], ['v1', 10], 'i4 sends a score of 10 to victory');
    player.engine.handleActions({ rollbackByOffset: {} });
    assert.deepEqual([player.lineId(), player.variables().score], ['i3', 0]);
    choose(1);
    assert.deepEqual([player.lineId(), player.variables().score], ['d1', 1]);
    player.engine.handleActions({ rollbackByOffset: {} });
    assert.deepEqual([player.lineId(), player.variables().score], ['i3', 0]);
  });

  test('a rollback passes over lines that moved the story on at once and lands on a line the reader saw', () => {
    const player = createTestPlayer();
    read(player, 2);
    player.engine.handleActions({ sectionTransition: { sectionId: 'training' } });
    read(player, 2);
    assert.equal(player.lineId(), 'v1', 't3 moved on to victory at once');
    assert.deepEqual(player.engine.selectLineIdByOffset({ offset: -1 }), { sectionId: 'training', lineId: 't2' });
    player.engine.handleActions({ rollbackByOffset: { offset: -1 } });
    assert.deepEqual([player.lineId(), player.variables().score], ['t2', 10]);
    read(player, 1);
    assert.equal(player.lineId(), 'v1', 'reading on from t2 passes t3 again');
    assert.throws(() => player.engine.handleActions({ rollbackToLine: { sectionId: 'training', lineId: 't3' } }), {
      message: 'Line t3 not found in section training rollback timeline',
    });
    player.engine.handleActions({ rollbackByOffset: { offset: -3 } });
    assert.deepEqual([player.lineId(), player.variables().score], ['i3', 0]);
  });

  test('rollbackToLine restores the last entry naming the line; unknown lines and offsets are refused', () => {
    const player = createTestPlayer({ projectData: countingStory(4) });
    read(player, 3);
    player.engine.handleActions({ rollbackToLine: { sectionId: 'intro', lineId: 'c1' } });
    assert.equal(player.lineId(), 'c1');
    assert.equal(player.variables().score, 2);
    assert.throws(() => player.engine.handleActions({ rollbackToLine: { sectionId: 'intro', lineId: 'c3' } }), {
      message: 'Line c3 not found in section intro rollback timeline',
    });
    assert.throws(() => player.engine.handleActions({ rollbackByOffset: { offset: 0 } }), { message: 'rollbackByOffset requires a negative offset' });
  });

  test('a restore turns auto mode off, shows the dialogue UI and completes the line', () => {
    const player = createTestPlayer({ projectData: countingStory(4) });
    read(player, 2);
    interact(player, { startAutoMode: {}, hideDialogueUI: {}, pushOverlay: { resourceId: 'menu' } });
    player.engine.handleActions({ rollbackByOffset: {} });
    const runtime = player.engine.selectRuntime();
    assert.deepEqual([runtime.autoMode, runtime.dialogueUIHidden, runtime.isLineCompleted], [false, false, true]);
    assert.deepEqual(player.engine.selectOverlayStack(), []);
  });

  test('a line conditional and a next-line configuration are replayed', () => {
    const projectData = countingStory(3);
    projectData.story.scenes['chapter-1'].sections.intro.lines[1].actions = {
      conditional: { branches: [{ when: { gte: [{ var: 'variables.score' }, 1] }, actions: { updateVariable: { id: 'bonus', operations: [{ variableId: 'score', op: 'increment', value: 10 }] } } }] },
      setNextLineConfig: { auto: { enabled: true, delay: 500 } },
    };
    const player = createTestPlayer({ projectData });
    read(player, 2);
    assert.equal(player.variables().score, 12);
    player.engine.handleActions({ stopAutoMode: {}, setNextLineConfig: { auto: { enabled: false } } });
    player.engine.handleActions({ rollbackByOffset: { offset: -1 } });
    const restored = player.engine.selectSystemState();
    assert.equal(restored.contexts[0].variables.score, 11, 'c0 and c1 replayed, the branch included');
    assert.deepEqual(restored.global.nextLineConfig.auto, { enabled: true, delay: 500 });
  });

  test('selectLineIdByOffset needs a numeric offset', (t) => {
    const warn = t.mock.method(console, 'warn', () => undefined);
    const player = createTestPlayer();
    assert.equal(player.engine.selectLineIdByOffset({}), null);
    assert.equal(warn.mock.calls[0].arguments[0], 'selectLineIdByOffset requires a numeric offset');
  });
});
