// The sync client: handshake, paged sync from the stored cursor, submission of drafts in batches, results
// applied to the client store, broadcasts, server errors and reconnection. Only ever used over a transport
// handed in; the offline transport is the default.
import { reconnectDelay, RECONNECT_DEFAULTS } from './backoff.js';
import { createInMemoryClientStore } from './inMemoryClientStore.js';
import { checkServerMessage, createMessage, ProtocolError, SUBMIT_BATCH_LIMITS, SYNC_PAGE_LIMIT } from './messages.js';
import { nextSubmitBatch, toSubmittedEvent, validateSubmitEvents } from './submitBatches.js';
import { createOfflineTransport } from './transports.js';

const DISCONNECTING_ERRORS = ['auth_failed', 'protocolVersion_unsupported', 'server_error'];

export function createSyncClient({
  projectId, clientId, token, transport = createOfflineTransport(), store = createInMemoryClientStore(), report = () => {},
  reconnect = { enabled: false }, handshakeTimeoutMs = 5000, random = Math.random, timers = globalThis, limits = SUBMIT_BATCH_LIMITS,
} = {}) {
  if (!projectId) throw new ProtocolError('createSyncClient requires projectId');
  const reconnectOptions = { ...RECONNECT_DEFAULTS, ...reconnect };
  const status = {
    started: false, stopped: false, closed: false, connected: false, syncInFlight: false, reconnectInFlight: false,
    reconnectAttempts: 0, connectedServerLastCommittedId: null, activeProjectId: projectId, lastError: null,
  };
  let awaitingBatch = false;
  let handshake;
  let reconnectTimer;
  let flushing = false;

  const fail = (error) => {
    status.lastError = { code: error.code ?? 'error', message: error.message };
    report('error', status.lastError);
  };

  function send(type, payload) {
    transport.send(createMessage(type, payload));
  }

  async function requestSync(sinceCommittedId) {
    status.syncInFlight = true;
    send('sync', { projectId, sinceCommittedId, limit: SYNC_PAGE_LIMIT });
  }

  async function flushDrafts() {
    if (flushing || !status.connected || status.syncInFlight || awaitingBatch) return;
    flushing = true;
    try {
      const drafts = (await store.listDraftsOrdered()).map((draft) => toSubmittedEvent(draft, { projectId, clientId }));
      const { oversized, batch } = nextSubmitBatch(drafts, limits);
      for (const draft of oversized) {
        await store.applySubmitResult({ result: { id: draft.id, status: 'rejected', reason: 'validation_failed' } });
        report('rejected', { id: draft.id, error: { code: 'submit_batch_too_large', message: `Draft ${draft.id} exceeds submitBatch.maxBytes` } });
      }
      if (batch.length === 0) return;
      awaitingBatch = true;
      send('submit_events', { events: batch });
    } finally {
      flushing = false;
    }
  }

  async function onSubmitResults({ results = [] }) {
    for (const result of results) {
      await store.applySubmitResult({ result });
      report(result.status, result);
    }
    awaitingBatch = false;
    await flushDrafts();
  }

  async function onSyncPage(page) {
    await store.applyCommittedBatch({ events: page.events ?? [], nextCursor: page.nextSinceCommittedId });
    report('sync_page', page);
    if (page.hasMore) {
      send('sync', { projectId, sinceCommittedId: page.nextSinceCommittedId, limit: SYNC_PAGE_LIMIT });
      return;
    }
    status.syncInFlight = false;
    report('synced', { committedId: page.nextSinceCommittedId });
    await flushDrafts();
  }

  async function onServerError(error) {
    status.lastError = { code: error.code, message: error.message };
    report('error', error);
    if (!DISCONNECTING_ERRORS.includes(error.code)) return;
    await disconnect();
    if (error.code === 'server_error') scheduleReconnect();
  }

  async function receive(message) {
    const invalid = checkServerMessage(message);
    if (invalid) {
      fail(invalid);
      return;
    }
    const payload = message.payload ?? {};
    switch (message.type) {
      case 'connected':
        status.connected = true;
        status.reconnectAttempts = 0;
        status.connectedServerLastCommittedId = payload.projectLastCommittedId ?? null;
        handshake?.resolve();
        report('connected', payload);
        await requestSync(await store.getCursor());
        break;
      case 'sync_response':
        await onSyncPage(payload);
        break;
      case 'submit_events_result':
        await onSubmitResults(payload);
        break;
      case 'event_broadcast':
        await store.applyCommittedBatch({ events: [payload], nextCursor: payload.committedId });
        report('broadcast', payload);
        break;
      case 'error':
        await onServerError(payload);
        break;
      default:
        report('unknown_message', message);
    }
  }

  transport.onMessage((message) => { receive(message).catch(fail); });

  async function connect() {
    await transport.connect();
    const waiting = new Promise((resolve, reject) => {
      const timer = timers.setTimeout(() => reject(new ProtocolError('connected timeout', { code: 'connected_timeout' })), handshakeTimeoutMs);
      handshake = { resolve: () => { timers.clearTimeout(timer); resolve(); } };
    });
    send('connect', { token, clientId, projectId });
    await waiting;
  }

  async function disconnect() {
    status.connected = false;
    status.syncInFlight = false;
    awaitingBatch = false;
    await transport.disconnect();
  }

  function scheduleReconnect() {
    if (!reconnectOptions.enabled || !status.started || status.stopped || status.reconnectInFlight) return;
    if (status.reconnectAttempts >= reconnectOptions.maxAttempts) {
      fail(new ProtocolError('Reconnect attempts exhausted', { code: 'reconnect_exhausted' }));
      return;
    }
    status.reconnectAttempts += 1;
    status.reconnectInFlight = true;
    const delayMs = reconnectDelay(status.reconnectAttempts, reconnectOptions, random);
    report('reconnect_scheduled', { attempt: status.reconnectAttempts, delayMs });
    reconnectTimer = timers.setTimeout(async () => {
      status.reconnectInFlight = false;
      try {
        await connect();
      } catch (error) {
        fail(error);
        scheduleReconnect();
      }
    }, delayMs);
  }

  async function submitEvents(events) {
    const submitted = (events ?? []).map((event) => toSubmittedEvent(event, { projectId, clientId }));
    validateSubmitEvents(submitted);
    const inserted = [];
    try {
      for (const [i, event] of submitted.entries()) {
        await store.insertDraft({ ...events[i], ...event, clientTs: event.meta.clientTs });
        inserted.push(event.id);
      }
    } catch (error) {
      try {
        for (const id of inserted) await store.applySubmitResult({ result: { id, status: 'rejected', reason: 'Rolled back failed submitEvents batch insert' } });
      } catch {
        throw new ProtocolError('submitEvents failed after partial insert and rollback failed', { code: 'submit_rollback_failed', cause: error });
      }
      throw error;
    }
    await flushDrafts();
  }

  return {
    async start() {
      status.started = true;
      status.stopped = false;
      try {
        await connect();
      } catch (error) {
        fail(error);
        scheduleReconnect();
      }
    },
    async stop() {
      status.stopped = true;
      timers.clearTimeout(reconnectTimer);
      await disconnect();
    },
    async close() {
      await this.stop();
      status.closed = true;
    },
    submitEvents,
    submitEvent: (event) => submitEvents([event]),
    syncNow: async ({ sinceCommittedId } = {}) => requestSync(sinceCommittedId ?? await store.getCursor()),
    flushDrafts,
    getStatus: () => ({ ...status, lastError: status.lastError && { ...status.lastError } }),
  };
}
