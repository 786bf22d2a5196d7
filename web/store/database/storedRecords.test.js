import test from 'node:test';
import assert from 'node:assert/strict';
import { toDraftRecord } from './storedRecords.js';

const row = {
  draft_clock: 7, id: 'd7', partition: 'm', type: 'story.update', schema_version: 1, payload: '{"data":{"initialSceneId":null}}',
  payload_compression: null, client_ts: 5, created_at: 9,
};
const payload = { data: { initialSceneId: null } };

test('a draft row becomes a record with its columns in one key order, whichever are present', () => {
  for (const [name, change, entries] of [
    ['every column but the compression', {}, [['draftClock', 7], ['id', 'd7'], ['partition', 'm'], ['type', 'story.update'], ['schemaVersion', 1], ['payload', payload], ['clientTs', 5], ['createdAt', 9]]],
    ['a compression', { payload_compression: 'gzip' }, [['draftClock', 7], ['id', 'd7'], ['partition', 'm'], ['type', 'story.update'], ['schemaVersion', 1], ['payload', payload], ['payloadCompression', 'gzip'], ['clientTs', 5], ['createdAt', 9]]],
    ['an empty compression', { payload_compression: '' }, [['draftClock', 7], ['id', 'd7'], ['partition', 'm'], ['type', 'story.update'], ['schemaVersion', 1], ['payload', payload], ['clientTs', 5], ['createdAt', 9]]],
    ['no partition and a null id', { partition: undefined, id: null }, [['draftClock', 7], ['id', null], ['type', 'story.update'], ['schemaVersion', 1], ['payload', payload], ['clientTs', 5], ['createdAt', 9]]],
    ['numbers as text', { draft_clock: '12', schema_version: '2x', client_ts: null, created_at: '3.9' }, [['draftClock', 12], ['id', 'd7'], ['partition', 'm'], ['type', 'story.update'], ['schemaVersion', 2], ['payload', payload], ['clientTs', 0], ['createdAt', 3]]],
  ]) {
    assert.deepEqual(Object.entries(toDraftRecord({ ...row, ...change })), entries, name);
  }
});
