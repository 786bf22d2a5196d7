import test from 'node:test';
import assert from 'node:assert/strict';
import { checkBootstrapHistory, summarizeEvents } from './bootstrapHistory.js';

const events = (...types) => summarizeEvents(types.map((type) => ({ type })));
const none = events();
const stats = { committedCount: 0, latestCommittedId: 0, draftCount: 2, latestDraftClock: 7 };

test('the bootstrap event must be alone and first, committed or draft', () => {
  const cases = [
    [none, none, 'history_empty', true],
    [events('project.create', 'scene.create'), none, 'history_valid', true],
    [none, events('project.create', 'scene.create'), 'history_valid', true],
    [events('project.create'), events('project.create'), 'multiple_bootstrap_events', false],
    [none, events('project.create', 'project.create'), 'multiple_bootstrap_events', false],
    [events('scene.create', 'project.create'), none, 'misordered_bootstrap_committed_event', false],
    [none, events('scene.create', 'project.create'), 'misordered_bootstrap_draft_event', false],
    [events('scene.create'), none, 'missing_bootstrap_event', false],
  ];
  for (const [committed, drafts, reason, supported] of cases) {
    assert.deepEqual(checkBootstrapHistory({ committed, drafts, historyStats: stats }), { supported, reason });
  }
});

test('drafts without their bootstrap are accepted only under a main checkpoint of exactly this history', () => {
  const drafts = events('scene.create', 'scene.update');
  const check = (mainCheckpoint) => checkBootstrapHistory({ committed: none, drafts, mainCheckpoint, historyStats: stats }).supported;
  assert.equal(check({ viewVersion: '1', lastCommittedId: 9, meta: { historyStats: { ...stats } } }), true);
  assert.equal(check({ viewVersion: '1', lastCommittedId: 9, meta: { historyStats: { ...stats, latestDraftClock: 6 } } }), false);
  assert.equal(check({ viewVersion: '1', lastCommittedId: 2 }), true, 'without statistics the length must match');
  assert.equal(check({ viewVersion: '1', lastCommittedId: 3 }), false);
  assert.equal(check({ viewVersion: '0', lastCommittedId: 2 }), false);
  assert.equal(check(undefined), false);
});
