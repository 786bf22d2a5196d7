// Transports of the sync client: the offline transport, which answers the handshake and syncs itself and keeps
// submissions in a bounded buffer, and a WebSocket transport for an online mode this build never starts.
import { createMessage, ProtocolError } from './messages.js';

export const MAX_BUFFERED_SUBMITS = 10000;
const ONLINE_METHODS = ['connect', 'disconnect', 'send', 'onMessage'];

function createListeners() {
  const listeners = new Set();
  return {
    add(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    emit(message) {
      for (const listener of listeners) listener(message);
    },
  };
}

function checkOnlineTransport(online) {
  if (online === null || typeof online !== 'object') throw new ProtocolError('online transport must be an object');
  if (!ONLINE_METHODS.every((name) => typeof online[name] === 'function')) {
    throw new ProtocolError('online transport must implement connect/disconnect/send/onMessage');
  }
}

export function createOfflineTransport({ maxBufferedSubmits = MAX_BUFFERED_SUBMITS, onlineTransport } = {}) {
  const listeners = createListeners();
  const buffered = [];
  let connected = false;
  let online;
  let lastConnect;
  let stopOnline;

  const answer = (type, payload) => queueMicrotask(() => listeners.emit(createMessage(type, payload)));
  const error = (code, message, details) => answer('error', { code, message, ...(details ? { details } : {}) });

  function answerLocally(message) {
    if (message === null || typeof message !== 'object' || typeof message.type !== 'string') {
      error('bad_request', 'Message must be an object with a string type');
      return;
    }
    const { type, payload = {} } = message;
    if (type === 'connect') {
      answer('connected', { clientId: payload.clientId, projectId: payload.projectId, projectLastCommittedId: 0 });
    } else if (type === 'sync') {
      const since = payload.sinceCommittedId ?? 0;
      answer('sync_response', { projectId: payload.projectId, events: [], nextSinceCommittedId: since, hasMore: false, syncToCommittedId: since });
    } else if (type === 'submit_events') {
      if (buffered.length >= maxBufferedSubmits) error('rate_limited', 'offline buffered submit capacity exceeded', { maxBufferedSubmits });
      else buffered.push(message);
    } else {
      error('bad_request', `Unknown message type: ${type}`);
    }
  }

  async function attach(transport) {
    checkOnlineTransport(transport);
    online = transport;
    stopOnline = online.onMessage((message) => {
      if (message?.type === 'connected') buffered.splice(0).forEach((submit) => online.send(submit));
      listeners.emit(message);
    });
    if (connected && lastConnect) {
      await online.connect();
      online.send(lastConnect);
    }
  }

  const transport = {
    get bufferedCount() {
      return buffered.length;
    },
    async connect() {
      connected = true;
      if (online) await online.connect();
    },
    async disconnect() {
      connected = false;
      if (online) await online.disconnect();
    },
    send(message) {
      if (!connected) throw new ProtocolError('disconnected', { code: 'disconnected' });
      if (message?.type === 'connect') lastConnect = message;
      if (online) online.send(message);
      else answerLocally(message);
    },
    onMessage: (listener) => listeners.add(listener),
    setOnlineTransport: attach,
    detachOnlineTransport() {
      stopOnline?.();
      online = undefined;
    },
  };
  if (onlineTransport) checkOnlineTransport(onlineTransport);
  if (onlineTransport) attach(onlineTransport);
  return transport;
}

function parseFrame(data) {
  if (typeof data === 'string') return JSON.parse(data);
  if (data instanceof ArrayBuffer) return JSON.parse(new TextDecoder().decode(data));
  if (ArrayBuffer.isView(data)) return JSON.parse(new TextDecoder().decode(new Uint8Array(data.buffer, data.byteOffset, data.byteLength)));
  throw new ProtocolError('unsupported frame');
}

const DEFAULT_LOG = (level, text, details) => {
  if (level === 'error') console.error(text, details ?? '');
  else if (level === 'warn') console.warn(text, details ?? '');
};

export function createBrowserWebSocketTransport({ url, WebSocketImpl = globalThis.WebSocket, label = 'ws', log = DEFAULT_LOG } = {}) {
  if (!url) throw new ProtocolError('createBrowserWebSocketTransport: url is required');
  if (typeof WebSocketImpl !== 'function') throw new ProtocolError('createBrowserWebSocketTransport: WebSocket implementation is required');
  const listeners = createListeners();
  const say = (level, text, details) => log(level, `[${label}] ${text}`, details);
  let socket;
  let opening;

  function connect() {
    if (socket?.readyState === 1) {
      say('debug', 'connect skipped; socket already open');
      return Promise.resolve();
    }
    if (opening) {
      say('debug', 'connect waiting on existing socket');
      return opening;
    }
    say('info', 'connect attempt', { url });
    opening = new Promise((resolve, reject) => {
      const current = new WebSocketImpl(url);
      socket = current;
      current.onopen = () => {
        say('info', 'connected');
        resolve();
      };
      current.onerror = (event) => {
        say('error', 'connect failed', { event });
        reject(new ProtocolError('connect failed'));
      };
      current.onclose = (event) => {
        say(event.code === 1006 || !event.wasClean ? 'error' : 'warn', 'socket closed', { code: event.code, reason: event.reason });
        if (socket === current) socket = undefined;
      };
      current.onmessage = (event) => {
        let message;
        try {
          message = parseFrame(event.data);
        } catch (error) {
          say('warn', 'message parse failed', { error: error.message });
          return;
        }
        say('debug', 'message received', { type: message?.type });
        listeners.emit(message);
      };
    }).finally(() => { opening = undefined; });
    return opening;
  }

  return {
    connect,
    async disconnect() {
      socket?.close(1000);
      socket = undefined;
      say('info', 'disconnected');
    },
    send(message) {
      if (socket?.readyState !== 1) throw new ProtocolError('disconnected', { code: 'disconnected' });
      socket.send(JSON.stringify(message));
      say('debug', 'message sent', { type: message.type });
    },
    onMessage: (listener) => listeners.add(listener),
  };
}
