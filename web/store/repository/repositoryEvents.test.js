import test from 'node:test';
import assert from 'node:assert/strict';
import { commandToRepositoryEvent, normalizeRepositoryEvent, reduceEventsToState, toRepositoryEvent } from './repositoryEvents.js';
import { createEmptyRepositoryState } from '../model/projectState.js';

const base = { id: 'e1', partition: 'm', projectId: 'p1', type: 'story.update', schemaVersion: 1, payload: { data: { initialSceneId: null } }, clientTs: 4 };

test('repository events are checked field by field, first failure named', () => {
  const cases = [
    [null, 'repository event is required'],
    [{ ...base, partition: '' }, 'repository event partition is required'],
    [{ ...base, id: undefined }, 'repository event id is required'],
    [{ ...base, type: '' }, 'repository event type is required'],
    [{ ...base, schemaVersion: 1.5 }, 'repository event schemaVersion must be a positive integer'],
    [{ ...base, payload: [] }, 'repository event payload is required'],
    [{ ...base, projectId: '' }, 'repository event projectId is required'],
    [{ ...base, userId: '' }, 'repository event userId must be a non-empty string when provided'],
    [{ ...base, clientTs: 'soon' }, 'repository event clientTs must be a finite number'],
  ];
  for (const [input, message] of cases) assert.throws(() => normalizeRepositoryEvent(input), { message, code: 'validation_failed' });
});

test('a replay checks events as stored, frozen and with or without meta, field by field', () => {
  const stored = { ...base, partition: 'm:s:x', type: 'scene.create', payload: { sceneId: 's1', data: { name: 'Scene' } }, meta: Object.freeze({}) };
  const cases = [
    [{ ...stored, partition: '' }, 'repository event partition is required'],
    [{ ...stored, id: '' }, 'repository event id is required'],
    [{ ...stored, type: undefined }, 'repository event type is required'],
    [{ ...stored, schemaVersion: 0 }, 'repository event schemaVersion must be a positive integer'],
    [{ ...stored, payload: 'not json' }, 'repository event payload is required'],
    [{ ...stored, projectId: undefined }, 'repository event projectId is required'],
    [{ ...stored, userId: '' }, 'repository event userId must be a non-empty string when provided'],
    [{ ...stored, clientTs: undefined }, 'repository event clientTs must be a finite number'],
    [{ ...stored, clientTs: Infinity, meta: undefined }, 'repository event clientTs must be a finite number'],
  ];
  for (const [event, message] of cases) {
    assert.throws(() => reduceEventsToState(createEmptyRepositoryState(), [Object.freeze(event)]), { message, code: 'validation_failed' });
  }
  const expected = reduceEventsToState(createEmptyRepositoryState(), [normalizeRepositoryEvent(stored)]);
  for (const event of [stored, { ...stored, meta: undefined }, { ...stored, meta: { clientTs: '5', clientId: '' } }, { ...stored, clientTs: '4', meta: { clientTs: 4 } },
    { ...stored, payload: JSON.stringify(stored.payload) }, { event: stored }]) {
    const before = JSON.stringify(event);
    assert.deepEqual(reduceEventsToState(createEmptyRepositoryState(), [Object.freeze(event)]), expected);
    assert.equal(JSON.stringify(event), before);
  }
});

test('stored shapes are accepted: nested records, JSON text and UTF-8 bytes as payload', () => {
  const bytes = Array.from(new TextEncoder().encode(JSON.stringify(base.payload)));
  for (const input of [{ event: base }, { ...base, payload: JSON.stringify(base.payload) }, { ...base, payload: bytes }]) {
    const event = normalizeRepositoryEvent(input);
    assert.deepEqual(event.payload, base.payload);
    assert.deepEqual(event.meta, { clientTs: 4 });
  }
  assert.deepEqual(normalizeRepositoryEvent({ ...base, meta: { clientId: '' } }).meta, { clientTs: 4 });
});

test('the n-th stored event gets defaults from its position; unknown types stop a replay', () => {
  const event = toRepositoryEvent({ type: 'story.update', schemaVersion: 1, payload: {} }, 3, 'p9');
  assert.deepEqual([event.id, event.partition, event.projectId, event.clientTs, event.meta, event.committedId], ['repository-p9-3', 'm', 'p9', 3, { clientTs: 3 }, 3]);
  assert.throws(() => reduceEventsToState(createEmptyRepositoryState(), [base, { ...base, id: 'e2', type: 'scene.rename' }]),
    { message: "No command projection handler for command type 'scene.rename'", details: { commandIndex: 1, eventIndex: 1, eventId: 'e2', commandType: 'scene.rename' } });
  const fromCommand = commandToRepositoryEvent({ id: 'c1', projectId: 'p1', partition: ['m:s:abc', 'm:s:abc'], type: 'scene.update', payload: {}, actor: { userId: 'u', clientId: 'k' }, clientTs: 8, schemaVersion: 1 });
  assert.deepEqual([fromCommand.id, fromCommand.partition, fromCommand.userId, fromCommand.meta], ['c1', 'm:s:abc', 'u', { clientId: 'k', clientTs: 8 }]);
});

function objectsOf(value, found = new Set()) {
  if (value === null || typeof value !== 'object' || found.has(value)) return found;
  found.add(value);
  for (const child of Object.values(value)) objectsOf(child, found);
  return found;
}

test('a replay shares no object with its events and leaves them as they were', () => {
  const event = (id, type, payload) => ({ ...base, id, partition: 'm:s:x', type, payload });
  const actions = { dialogue: { content: [{ text: 'Hi', marks: [1, [2, 3]] }] } };
  const events = [
    event('e1', 'scene.create', { sceneId: 's1', data: { name: 'Scene' } }),
    event('e2', 'section.create', { sceneId: 's1', sectionId: 'x1', data: { name: 'Section' } }),
    event('e3', 'line.create', { sectionId: 'x1', lines: [{ lineId: 'l1', data: { actions } }, { lineId: 'l2', data: { actions } }] }),
    event('e4', 'line.update_actions', { lineId: 'l2', data: { dialogue: { content: [{ text: 'Bye' }] } } }),
    event('e5', 'story.update', { data: { initialSceneId: 's1' } }),
  ];
  const before = JSON.stringify(events);
  const state = reduceEventsToState(createEmptyRepositoryState(), events);
  assert.equal(JSON.stringify(events), before);
  const payloadObjects = objectsOf(events.map((e) => e.payload));
  assert.ok([...payloadObjects].every((object) => !Object.isFrozen(object)));
  assert.ok([...objectsOf(state)].every((object) => !payloadObjects.has(object)));
  assert.deepEqual(state.scenes.items.s1.sections.items.x1.lines.items.l1.actions, actions);
});
