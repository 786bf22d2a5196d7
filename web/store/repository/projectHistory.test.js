import test from 'node:test';
import assert from 'node:assert/strict';
import { createBootstrapEvent } from '../events/eventEnvelope.js';
import { scenePartitionFor } from '../events/partitions.js';
import { createEmptyRepositoryState } from '../model/projectState.js';
import { loadProjectHistory } from './projectHistory.js';

const DRAFTS = 300_000;
const INVALID_AT = 150_000;

// The rows a store hands back for a bootstrap draft and many small edits, one of which no longer applies.
function draftRows() {
  const bootstrap = createBootstrapEvent({ projectId: 'p1', state: createEmptyRepositoryState(), clientTs: 1 });
  const rows = [{ ...bootstrap, draftClock: 1, createdAt: 1 }];
  for (let i = 1; i < DRAFTS; i += 1) {
    const initialSceneId = i === INVALID_AT ? 'gone' : null;
    rows.push({ draftClock: i + 1, id: `d${i}`, partition: 'm', type: 'story.update', schemaVersion: 1, payload: { data: { initialSceneId } }, clientTs: i, createdAt: i });
  }
  return rows;
}

function recordingStore(rows) {
  const calls = [];
  return {
    calls,
    listCommittedAfter: async () => [],
    listDraftsOrdered: async (toItem) => rows.map(toItem),
    keepDroppedDraft: async (draft) => { calls.push(['keep', draft.id, draft.message]); },
    applySubmitResult: async ({ result }) => { calls.push(['delete', result.id]); },
    clearMaterializedViewCheckpoints: async () => { calls.push(['clearCheckpoints']); },
  };
}

test('a history of 300,000 drafts loads; the one that no longer applies is kept aside, then deleted', async (t) => {
  t.mock.method(console, 'warn', () => {});
  const store = recordingStore(draftRows());
  const { events, droppedDraftIds } = await loadProjectHistory({ store, projectId: 'p1' });
  assert.equal(events.length, DRAFTS - 1);
  assert.deepEqual(droppedDraftIds, [`d${INVALID_AT}`]);
  assert.equal(events[INVALID_AT].id, `d${INVALID_AT + 1}`);
  assert.deepEqual(store.calls, [
    ['keep', `d${INVALID_AT}`, 'payload.data.initialSceneId must reference an existing scene'],
    ['delete', `d${INVALID_AT}`],
    ['clearCheckpoints'],
  ]);
});

test('a draft whose copy cannot be kept stays stored', async (t) => {
  t.mock.method(console, 'warn', () => {});
  const rows = draftRows().slice(0, 3);
  rows[2].payload = { data: { initialSceneId: 'gone' } };
  const store = recordingStore(rows);
  store.keepDroppedDraft = async () => { throw new Error('disk full'); };
  const { events, droppedDraftIds } = await loadProjectHistory({ store, projectId: 'p1' });
  assert.deepEqual(events.map((event) => event.id), [rows[0].id, 'd1']);
  assert.deepEqual(droppedDraftIds, ['d2']);
  assert.deepEqual(store.calls, [['clearCheckpoints']]);
});

const COMMITTED = 1_000_000;
const SECTIONS = 100;

// The committed row at a position of a story of one scene: the bootstrap, the sections, then dialogue lines.
function committedRow(committedId) {
  const row = { committedId, id: `c${committedId}`, projectId: 'p1', partition: scenePartitionFor('p1', 's1'), schemaVersion: 1, clientTs: committedId, serverTs: committedId, createdAt: committedId };
  if (committedId === 1) return { ...createBootstrapEvent({ projectId: 'p1', state: createEmptyRepositoryState(), clientTs: 1 }), ...row, partition: 'm' };
  if (committedId === 2) return { ...row, partition: 'm', type: 'scene.create', payload: { sceneId: 's1', data: { name: 'Scene' } } };
  if (committedId < 3 + SECTIONS) return { ...row, type: 'section.create', payload: { sceneId: 's1', sectionId: `x${committedId}`, data: { name: 'Section' } } };
  const lines = [{ lineId: `l${committedId}`, data: {} }];
  return { ...row, type: 'line.create', payload: { sectionId: `x${3 + (committedId % SECTIONS)}`, lines } };
}

test('a history of 1,000,000 committed rows and a draft is read in pages and replayed whole', async () => {
  const draft = { draftClock: 1, id: 'd1', partition: 'm', type: 'story.update', schemaVersion: 1, payload: { data: { initialSceneId: 's1' } }, clientTs: 1, createdAt: 1 };
  const store = {
    listCommittedAfter: async ({ sinceCommittedId, limit }) => {
      const end = Math.min(COMMITTED, sinceCommittedId + limit);
      return Array.from({ length: end - sinceCommittedId }, (_, i) => committedRow(sinceCommittedId + i + 1));
    },
    listDraftsOrdered: async (toItem) => [toItem(draft)],
  };
  const { events, droppedDraftIds } = await loadProjectHistory({ store, projectId: 'p1' });
  assert.equal(events.length, COMMITTED + 1);
  assert.deepEqual(droppedDraftIds, []);
  assert.deepEqual([events[COMMITTED - 1].id, events.at(-1).id], [`c${COMMITTED}`, 'd1']);
});

test('a stored row that cannot be a history event stops the load, naming what it lacks', async () => {
  const row = { draftClock: 1, id: 'd1', partition: 'm', type: 'story.update', schemaVersion: 1, payload: { data: { initialSceneId: null } }, clientTs: 1, createdAt: 1 };
  for (const [change, projectId, message] of [
    [{ partition: '' }, 'p1', 'Stored collab row is missing partition'],
    [{}, '', 'Stored collab row is missing projectId'],
    [{ type: undefined }, 'p1', /^Reconstructed repository event is missing type: \{"id":"d1"/],
    [{ payload: [] }, 'p1', /^Reconstructed repository event has invalid payload: /],
  ]) {
    const store = recordingStore([{ ...row, ...change }]);
    await assert.rejects(loadProjectHistory({ store, projectId }), { message });
  }
});
