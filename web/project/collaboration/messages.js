// The collaboration protocol's message envelope and limits. Nothing in this build connects anywhere: these
// formats keep the data of local projects compatible with an online mode.

export const PROTOCOL_VERSION = '1.0';
export const SYNC_PAGE_LIMIT = 500;
export const SUBMIT_BATCH_LIMITS = Object.freeze({ maxEvents: 50, maxBytes: 65536 });

export function createMessage(type, payload, { msgId, timestamp = Date.now() } = {}) {
  return { type, protocolVersion: PROTOCOL_VERSION, timestamp, msgId: msgId ?? globalThis.crypto.randomUUID(), payload };
}

export function utf8Length(text) {
  return new TextEncoder().encode(text).length;
}

/** Bytes of the submit message that would carry these events. */
export function submitMessageBytes(events, timestamp = Date.now()) {
  return utf8Length(JSON.stringify(createMessage('submit_events', { events }, { msgId: 'batch-preview', timestamp })));
}

/** An error {code, message} for a server message that is not a usable envelope; undefined when it is. */
export function checkServerMessage(message) {
  if (message === null || typeof message !== 'object' || Array.isArray(message) || typeof message.type !== 'string') {
    return { code: 'bad_server_message', message: 'Server message envelope is invalid' };
  }
  if (message.msgId !== undefined && typeof message.msgId !== 'string') {
    return { code: 'bad_server_message', message: 'Server message msgId must be a string' };
  }
  return undefined;
}

export class ProtocolError extends Error {
  constructor(message, { code, details, cause } = {}) {
    super(message, cause === undefined ? undefined : { cause });
    this.name = 'ProtocolError';
    if (code !== undefined) this.code = code;
    if (details !== undefined) this.details = details;
  }
}
