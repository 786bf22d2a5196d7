import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { createPlainStoryProjectData as plainStory, createTestPlayer } from './story.fixture.js';

describe('auto mode on the frame clock', () => {
  test('advances once the line is completed and the delay has passed in frames', () => {
    const player = createTestPlayer({ projectData: plainStory() });
    player.engine.handleActions({ startAutoMode: {} });
    player.ticker.tick(1000, 3);
    assert.equal(player.lineId(), 'p0', 'no timer before the line is completed');
    player.complete();
    player.ticker.tick(100, 9);
    assert.equal(player.lineId(), 'p0');
    player.ticker.tick(100);
    assert.equal(player.lineId(), 'p1');
    player.ticker.tick(5000);
    assert.equal(player.lineId(), 'p1', 'the new line waits for its own completion');
    player.complete();
    player.ticker.tick(1000);
    assert.equal(player.lineId(), 'p2');
  });

  test('uses the auto forward delay and stops at a choice', () => {
    const player = createTestPlayer();
    player.engine.handleActions({ setAutoForwardDelay: { value: 300 }, startAutoMode: {} });
    for (const expected of ['i2', 'i3']) {
      player.complete();
      player.ticker.tick(300);
      assert.equal(player.lineId(), expected);
    }
    assert.equal(player.engine.selectAutoMode(), false);
    player.engine.handleActions({ startAutoMode: {} });
    assert.equal(player.engine.selectAutoMode(), false, 'auto mode does not start while a choice is shown');
  });
});

describe('skip mode on the frame clock', () => {
  test('stops at the first line never read unless unseen text may be skipped', () => {
    const player = createTestPlayer({ projectData: plainStory() });
    player.engine.handleActions({ startSkipMode: {} });
    player.ticker.tick(80);
    assert.equal(player.lineId(), 'p0');
    assert.equal(player.engine.selectSkipMode(), false);
    player.engine.handleActions({ setSkipUnseenText: { value: true }, startSkipMode: {} });
    player.ticker.tick(80, 3);
    assert.equal(player.lineId(), 'p3');
    assert.equal(player.engine.selectSkipMode(), true);
  });

  test('skips read lines every 80 ms of frames, and stands still while frames stop', () => {
    const global = { accountViewedRegistry: { sections: [{ sectionId: 'intro', lastLineId: 'p3' }] } };
    const player = createTestPlayer({ projectData: plainStory(), global });
    player.engine.handleActions({ startSkipMode: {} });
    player.ticker.tick(40);
    assert.equal(player.lineId(), 'p0');
    player.ticker.tick(40);
    assert.equal(player.lineId(), 'p1');
    player.ticker.tick(80, 5);
    assert.equal(player.lineId(), 'p3', 'p4 was never read');
    assert.equal(player.engine.selectSkipMode(), false);
    assert.equal(player.ticker.size(), 0);
  });

  test('auto and skip modes exclude each other', () => {
    const player = createTestPlayer({ projectData: plainStory() });
    player.engine.handleActions({ startAutoMode: {} });
    player.engine.handleActions({ toggleSkipMode: {} });
    assert.deepEqual([player.engine.selectAutoMode(), player.engine.selectSkipMode()], [false, true]);
    player.engine.handleActions({ toggleAutoMode: {} });
    assert.deepEqual([player.engine.selectAutoMode(), player.engine.selectSkipMode()], [true, false]);
  });
});

describe('next-line configuration', () => {
  test('"fromStart" advances after the delay without completion; "singleLine" holds for one line', () => {
    const player = createTestPlayer({ projectData: plainStory() });
    player.engine.handleActions({ setNextLineConfig: { manual: { enabled: false }, auto: { enabled: true, trigger: 'fromStart', delay: 500 }, applyMode: 'singleLine' } });
    player.engine.handleActions({ nextLine: {} });
    assert.equal(player.lineId(), 'p0', 'manual advance is off');
    player.ticker.tick(500);
    assert.equal(player.lineId(), 'p1');
    assert.deepEqual(player.engine.selectNextLineConfig(), { manual: { enabled: true, requireLineCompleted: false }, auto: { enabled: false }, applyMode: 'persistent' });
    player.ticker.tick(5000);
    assert.equal(player.lineId(), 'p1');
  });

  test('the default trigger waits for completion; requireComplete is read as requireLineCompleted', () => {
    const player = createTestPlayer({ projectData: plainStory(2) });
    player.engine.handleActions({ setNextLineConfig: { manual: { enabled: true, requireComplete: true }, auto: { enabled: true, delay: 200 } } });
    assert.deepEqual(player.engine.selectNextLineConfig().manual, { enabled: true, requireLineCompleted: true });
    player.ticker.tick(200);
    assert.equal(player.lineId(), 'p0');
    player.complete();
    player.ticker.tick(200);
    assert.equal(player.lineId(), 'p1');
    player.complete();
    player.ticker.tick(200);
    assert.equal(player.engine.selectNextLineConfig().auto.enabled, false, 'the end of the section turns the configuration off');
  });
});
