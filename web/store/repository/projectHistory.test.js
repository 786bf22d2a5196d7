import test from 'node:test';
import assert from 'node:assert/strict';
import { createBootstrapEvent } from '../events/eventEnvelope.js';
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
    listDraftsOrdered: async () => rows,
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
