import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { createPlainStoryProjectData, createStoryProjectData, createTestPlayer } from './story.fixture.js';

const next = (player, options) => player.engine.handleActions({ nextLine: {} }, undefined, options);
/** Completes the current line through the renderer's report, then advances. */
function read(player, count = 1) {
  for (let i = 0; i < count; i += 1) {
    player.complete();
    next(player);
  }
}
const setScore = (player, value) =>
  player.engine.handleActions({ updateVariable: { id: 'cheat', operations: [{ variableId: 'score', op: 'set', value }] } });

describe('entering and advancing lines', () => {
  test('entering the first line runs its actions; the dialogue key does nothing as an action', () => {
    const player = createTestPlayer();
    assert.equal(player.lineId(), 'i1');
    assert.equal(player.variables().visited, true);
    assert.deepEqual(player.engine.selectCurrentPointer().pointer, { sceneId: 'chapter-1', sectionId: 'intro', lineId: 'i1' });
  });

  test('nextLine completes a revealing line first, then advances', () => {
    const player = createTestPlayer();
    next(player);
    assert.equal(player.lineId(), 'i1');
    assert.equal(player.engine.selectRuntime().isLineCompleted, true);
    next(player);
    assert.equal(player.lineId(), 'i2');
    assert.equal(player.engine.selectRuntime().isLineCompleted, false);
    assert.deepEqual(player.engine.selectCurrentPointer().pointer, { sectionId: 'intro', lineId: 'i2' });
  });

  test('a completion report for an older render does not complete the line; the latest one completes it once', () => {
    const player = createTestPlayer();
    next(player);
    next(player);
    const stale = player.renders.at(-2).id;
    assert.equal(player.runner.handleVelmoraGraphicsEvent('renderComplete', { id: stale }), false);
    assert.equal(player.engine.selectRuntime().isLineCompleted, false);
    const latest = { id: player.renders.at(-1).id };
    assert.equal(player.runner.handleVelmoraGraphicsEvent('renderComplete', { ...latest, aborted: true }), false);
    assert.equal(player.runner.handleVelmoraGraphicsEvent('renderComplete', latest), true);
    assert.equal(player.runner.handleVelmoraGraphicsEvent('renderComplete', latest), false);
    assert.equal(player.engine.selectRuntime().isLineCompleted, true);
  });

  test('a hidden dialogue UI is shown instead of advancing', () => {
    const player = createTestPlayer();
    player.complete();
    player.engine.handleActions({ hideDialogueUI: {} });
    next(player);
    assert.equal(player.lineId(), 'i1');
    assert.equal(player.engine.selectDialogueUIHidden(), false);
  });
});

describe('choices, branches, sections and scenes', () => {
  const atChoice = () => {
    const player = createTestPlayer();
    read(player, 2);
    assert.equal(player.lineId(), 'i3');
    return player;
  };

  test('nextLine does nothing while a choice is shown; bypassChoice advances', () => {
    const player = atChoice();
    assert.deepEqual(player.engine.selectActiveInteraction(), { source: 'choice', resourceId: 'lay-choice' });
    read(player);
    assert.equal(player.lineId(), 'i3');
    next(player, { bypassChoice: true });
    assert.equal(player.engine.selectCurrentLine().id, 'd1', 'the conditional line sends a score of 0 to the defeat section');
  });

  test('a choice clicked through the renderer crosses sections and scenes, running each entered line', async () => {
    const player = atChoice();
    const click = player.runner.createVelmoraGraphicsEventHandler();
    await click('click', { actions: { sectionTransition: { sectionId: 'training' } }, bypassChoice: true });
    assert.equal(player.lineId(), 't1');
    assert.equal(player.variables().score, 10);
    read(player, 2);
    assert.deepEqual(player.engine.selectCurrentPointer().pointer, { sectionId: 'victory', lineId: 'v1' });
    assert.equal(player.variables().rank, 'hero');
  });

  test('a choice clicked twice before its line completes runs its actions once; the second click moves on', () => {
    const player = atChoice();
    const choose = () => player.engine.handleActions({
      updateVariable: { id: 'pick', operations: [{ variableId: 'score', op: 'increment', value: 1 }] },
      nextLine: { bypassChoice: true },
    });
    choose();
    assert.equal(player.lineId(), 'i3', 'the first click completes the choice line');
    choose();
    assert.equal(player.variables().score, 1);
    assert.equal(player.engine.selectCurrentLine().id, 'd1');
  });

  test('a choice line reached again by rolling back acts again', () => {
    const player = atChoice();
    const choose = () => player.engine.handleActions({
      updateVariable: { id: 'pick', operations: [{ variableId: 'score', op: 'increment', value: 1 }] },
      nextLine: { bypassChoice: true },
    });
    player.complete();
    choose();
    assert.equal(player.engine.selectCurrentLine().id, 'd1');
    player.engine.handleActions({ rollbackToLine: { sectionId: 'intro', lineId: 'i3' } });
    assert.equal(player.lineId(), 'i3');
    player.complete();
    choose();
    assert.equal(player.variables().score, 1, 'the rolled back choice is made anew');
    assert.equal(player.engine.selectCurrentLine().id, 'd1');
  });

  const branchCases = [
    { score: 9, section: 'defeat', line: 'd1' },
    { score: 10, section: 'victory', line: 'v1' },
  ];
  for (const { score, section, line } of branchCases) {
    test(`the conditional line with a score of ${score} goes to ${section}`, () => {
      const player = atChoice();
      setScore(player, score);
      player.complete();
      next(player, { bypassChoice: true });
      assert.deepEqual(player.engine.selectCurrentPointer().pointer, { sectionId: section, lineId: line });
    });
  }

  test('an empty next-line configuration written as null on a line changes nothing', () => {
    const projectData = createPlainStoryProjectData(3);
    projectData.story.scenes['chapter-1'].sections.intro.lines[1].actions = { setNextLineConfig: null };
    const player = createTestPlayer({ projectData });
    const before = player.engine.selectSystemState().global.nextLineConfig;
    player.complete();
    player.engine.handleActions({ nextLine: {} });
    assert.equal(player.lineId(), 'p1');
    assert.deepEqual(player.engine.selectSystemState().global.nextLineConfig, before);
    player.complete();
    player.engine.handleActions({ nextLine: {} });
    player.engine.handleActions({ rollbackByOffset: {} });
    assert.equal(player.lineId(), 'p1', 'the replay of the line passes over it too');
  });

  test('a conditional whose else branch is not last is refused and changes nothing', () => {
    const player = createTestPlayer();
    const before = player.engine.selectSystemState();
    const conditional = { branches: [{ actions: { nextLine: {} } }, { when: true, actions: {} }] };
    assert.throws(() => player.engine.handleActions({ conditional }), { message: 'conditional else branch must be the last branch' });
    assert.deepEqual(player.engine.selectSystemState().contexts, before.contexts);
  });

  const conditionalErrors = [
    [null, 'conditional action payload must be an object'],
    [{}, 'conditional action requires branches array'],
    [{ branches: [] }, 'conditional action requires at least one branch'],
    [{ branches: [3] }, 'conditional branch at index 0 must be an object'],
    [{ branches: [{ when: true }] }, 'conditional branch at index 0 requires actions object'],
    [{ branches: [{ when: 'variables.score > 1', actions: {} }] }, 'String condition expressions are not supported; use semantic JSON conditions'],
    [{ branches: [{ when: [false], actions: {} }] }, "Parse Error: Condition JSON array at '$when' must be wrapped in an operator or { literal: [...] }"],
  ];
  for (const [payload, message] of conditionalErrors) {
    test(`conditional fails with "${message}"`, () => {
      const player = createTestPlayer();
      assert.throws(() => player.engine.handleAction('conditional', payload), { message });
    });
  }

  test('at the end of a section nextLine stops auto mode, nextLineFromSystem leaves it on', () => {
    const player = createTestPlayer();
    player.engine.handleActions({ sectionTransition: { sectionId: 'defeat' } });
    player.complete();
    player.engine.handleActions({ startAutoMode: {} });
    player.engine.handleInternalAction('nextLineFromSystem', {});
    assert.equal(player.engine.selectAutoMode(), true);
    next(player);
    assert.equal(player.engine.selectAutoMode(), false);
    assert.equal(player.lineId(), 'd1');
  });

  test('resetStoryAtSection starts over with a fresh context and timeline', () => {
    const player = createTestPlayer();
    setScore(player, 4);
    read(player);
    player.engine.handleActions({ resetStoryAtSection: { sectionId: 'victory' } });
    const state = player.engine.selectSystemState();
    assert.equal(player.variables().score, 0);
    assert.deepEqual(state.contexts[0].rollback.timeline, [{ sectionId: 'victory', lineId: 'v1', rollbackPolicy: 'free' }]);
    assert.equal(player.engine.selectCanRollback(), false);
  });

  test('jumpToLine moves without a timeline entry; bad targets are warned and change nothing', (t) => {
    const warn = t.mock.method(console, 'warn', () => undefined);
    const player = createTestPlayer();
    player.engine.handleAction('jumpToLine', { lineId: 'i4', sectionId: 'nowhere' });
    player.engine.handleAction('jumpToLine', { lineId: 'missing' });
    player.engine.handleAction('jumpToLine', {});
    assert.equal(player.lineId(), 'i1');
    assert.deepEqual(warn.mock.calls.map((call) => call.arguments[0]), [
      'Section not found: nowhere', 'Line not found: missing in section intro', 'jumpToLine requires lineId parameter',
    ]);
    player.engine.handleAction('jumpToLine', { lineId: 'i2' });
    assert.equal(player.lineId(), 'i2');
    assert.equal(player.engine.selectSystemState().contexts[0].rollback.timeline.length, 1);
  });

  test('a project without a story starts and ignores moves', () => {
    for (const projectData of [null, { resources: {}, story: { scenes: {} } }]) {
      const player = createTestPlayer({ projectData });
      player.engine.handleActions({ nextLine: {} });
      assert.equal(player.engine.selectCurrentLine(), undefined);
      assert.equal(player.engine.selectCanRollback(), false);
    }
  });

  test('a story whose section ids repeat across scenes is refused', () => {
    const projectData = createStoryProjectData();
    projectData.story.scenes['chapter-2'].sections.intro = { name: 'Copy', lines: [] };
    assert.throws(() => createTestPlayer({ projectData }), {
      message: 'Duplicate sectionId "intro" found in scenes "chapter-1" and "chapter-2". Section IDs must be globally unique.',
    });
  });
});

describe('payload binding', () => {
  test('"_event.value" takes the event value and a lone variable expression keeps its type', () => {
    const player = createTestPlayer();
    player.engine.handleActions({ setSoundVolume: { value: '_event.value' } }, { _event: { value: 30 } });
    assert.equal(player.engine.selectRuntime().soundVolume, 30);
    setScore(player, 3);
    player.engine.handleActions({ setMusicVolume: { value: '${variables.doubled}' } });
    assert.equal(player.engine.selectRuntime().musicVolume, 6);
  });

  test('event data is used as given, never read as a template', () => {
    const player = createTestPlayer();
    player.engine.handleActions({ setMenuPage: { value: '_event.value' } }, { _event: { value: '${variables.coins}' } });
    assert.equal(player.engine.selectRuntime().menuPage, '${variables.coins}');
  });

  const bindingErrors = [
    [undefined, '_event.value', 'Action template binding "_event.value" requires event context "_event".'],
    [{ _event: { value: 1 } }, '_event.other', 'Action template binding "_event.other" could not be resolved from "_event".'],
    [{ _event: {} }, '_event.__proto__', 'Action template binding "_event.__proto__" could not be resolved from "_event".'],
    [{ event: {} }, '_event', 'eventContext key "event" is no longer supported. Use "_event".'],
  ];
  for (const [eventContext, value, message] of bindingErrors) {
    test(`binding ${value} fails with "${message}"`, () => {
      const player = createTestPlayer();
      assert.throws(() => player.engine.handleActions({ setMenuPage: { value } }, eventContext), { message });
    });
  }
});
