import test from 'node:test';
import assert from 'node:assert/strict';
import { applyTolerating, replayError } from './replay.js';
import { createEmptyRepositoryState } from '../model/projectState.js';
import { toRepositoryEvent } from './repositoryEvents.js';

const event = (n, type, payload) => toRepositoryEvent({ id: `e${n}`, partition: 'm', type, schemaVersion: 1, payload, clientTs: n }, n, 'p1');
const color = (n, hex) => event(n, 'color.create', { colorId: 'c1', data: { name: 'Ink', type: 'color', hex } });
const file = (n, size) => event(n, 'file.create', { fileId: 'f1', data: { mimeType: 'image/png', size, sha256: 'aa' } });

function replay(events) {
  try {
    return applyTolerating(createEmptyRepositoryState(), events);
  } catch (error) {
    throw replayError(error, events, events.length, error.failedIndex);
  }
}

test('a create repeated with the same data is skipped; the rest of the history still applies', () => {
  const state = replay([color(1, '#112233'), file(2, 10), color(3, '#112233'), file(4, 10), event(5, 'color.update', { colorId: 'c1', data: { hex: '#445566' } })]);
  assert.equal(state.colors.items.c1.hex, '#445566');
  assert.deepEqual(state.colors.tree, [{ id: 'c1', children: [] }]);
  assert.equal(state.files.items.f1.size, 10);
});

test('a create repeated with other data stops the replay and says where', async (t) => {
  const cases = [
    ['a color', [color(1, '#112233'), file(2, 10), color(3, '#000000'), file(4, 10)], 2, 'payload.colorId must not already exist'],
    ['a file', [file(1, 10), color(2, '#112233'), file(3, 11)], 2, 'payload.fileId must not already exist'],
  ];
  for (const [name, events, index, message] of cases) {
    await t.test(name, () => {
      assert.throws(() => replay(events), (error) => {
        assert.equal(error.name, 'ProjectRepositoryReplayError');
        assert.equal(error.message, message);
        assert.equal(error.details.replay.failedEventOffset, index + 1);
        assert.equal(error.details.replay.failedEvent.id, events[index].id);
        assert.deepEqual(error.details.replay.nearbyEvents.map((e) => e.eventOffset), [index - 1, index, index + 1, index + 2].filter((o) => o >= 1 && o <= events.length));
        return true;
      });
    });
  }
});
