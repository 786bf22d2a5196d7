// The client store of a command sync session that was given none: drafts and committed events in memory.
import { assertSameCommittedEvent } from './committedIdentity.js';
import { ProtocolError } from './messages.js';

export function createInMemoryClientStore() {
  const drafts = new Map();
  const committed = new Map();
  let clock = 0;
  let cursor = 0;
  let closed = false;

  const open = () => {
    if (closed) throw new ProtocolError('in-memory client store is closed', { code: 'client_store_closed' });
  };

  function addCommitted(event) {
    const known = committed.get(event.id);
    if (known) {
      assertSameCommittedEvent(known, event);
      return;
    }
    committed.set(event.id, structuredClone(event));
  }

  const sortedDrafts = () => [...drafts.values()].sort((a, b) => a.draftClock - b.draftClock || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));

  return {
    async insertDraft(draft) {
      open();
      if (drafts.has(draft.id)) throw new ProtocolError(`draft with id ${draft.id} already exists`);
      drafts.set(draft.id, { ...structuredClone(draft), draftClock: draft.draftClock ?? ++clock });
    },
    async listDraftsOrdered() {
      open();
      return sortedDrafts().map((draft) => structuredClone(draft));
    },
    async applySubmitResult({ result }) {
      open();
      const draft = drafts.get(result.id);
      if (result.status === 'rejected') drafts.delete(result.id);
      if (result.status === 'committed' && draft) {
        drafts.delete(result.id);
        const { draftClock: _clock, ...event } = draft;
        addCommitted({ ...event, committedId: result.committedId, serverTs: result.serverTs });
      }
    },
    async applyCommittedBatch({ events = [], nextCursor = cursor }) {
      open();
      events.forEach(addCommitted);
      events.forEach((event) => drafts.delete(event.id));
      cursor = Math.max(cursor, nextCursor);
    },
    async listCommitted() {
      open();
      return [...committed.values()].sort((a, b) => a.committedId - b.committedId).map((event) => structuredClone(event));
    },
    async getCursor() {
      open();
      return cursor;
    },
    async close() {
      closed = true;
    },
  };
}
