// Holds the scene editor's unsaved line contents by key and writes each one after a pause in typing. Newer
// data of a key always wins: a finished or failed write never drops or overwrites what was typed meanwhile.
import { debugLog } from './debugLog.js';

export const DIALOGUE_WRITE_DELAY_MS = 2000;
const CONTENT_PREVIEW_LENGTH = 120;

function contentPreview(data) {
  const parts = Array.isArray(data?.content) ? data.content : [];
  const text = parts.map((part) => (typeof part?.text === 'string' ? part.text : '')).join('');
  return text.length > CONTENT_PREVIEW_LENGTH ? `${text.slice(0, CONTENT_PREVIEW_LENGTH)}...` : text;
}

const trace = (event, fields) => debugLog('lines', event, fields);

export function createDialogueQueueService({ debounceMs = DIALOGUE_WRITE_DELAY_MS } = {}) {
  const pending = new Map();
  const timers = new Map();
  const running = new Map();
  let writer = null;

  function cancelTimer(key) {
    clearTimeout(timers.get(key));
    timers.delete(key);
  }

  function arm(key) {
    cancelTimer(key);
    timers.set(key, setTimeout(() => fire(key), debounceMs));
  }

  async function write(key, data) {
    trace('queue.write-start', { key, content: contentPreview(data) });
    try {
      await writer(key, data);
      if (pending.get(key) === data) pending.delete(key);
      trace('queue.write-success', { key, pendingSize: pending.size });
    } catch (error) {
      console.error(`Debounced write failed for ${key}:`, error);
      trace('queue.write-failed', { key, message: error?.message ?? String(error) });
      // Newer data has a timer of its own; unchanged data is tried again after the same pause.
      if (pending.get(key) === data) arm(key);
    }
  }

  function fire(key) {
    timers.delete(key);
    const data = pending.get(key);
    trace('queue.timer-fired', { key, hasCurrentData: data !== undefined, pendingSize: pending.size });
    if (data === undefined || !writer) return;
    // A key's earlier write may still run; both are remembered until they end.
    const runs = running.get(key) ?? new Set();
    running.set(key, runs);
    const run = write(key, data).finally(() => {
      runs.delete(run);
      if (runs.size === 0 && running.get(key) === runs) running.delete(key);
    });
    runs.add(run);
  }

  const activeWrites = () => [...running.values()].reduce((count, runs) => count + runs.size, 0);

  function setAndSchedule(key, data) {
    pending.set(key, data);
    trace('queue.set-and-schedule', { key, pendingSize: pending.size, content: contentPreview(data) });
    arm(key);
  }

  async function waitForIdle(key) {
    const keys = key === undefined ? [...running.keys()] : [key];
    await Promise.all(keys.flatMap((each) => [...(running.get(each) ?? [])]));
  }

  function cancelAllTimers() {
    for (const key of [...timers.keys()]) cancelTimer(key);
  }

  async function flush(flushWriter = writer) {
    cancelAllTimers();
    trace('queue.flush-start', { pendingSize: pending.size, activeWrites: activeWrites() });
    await waitForIdle();
    // A running write that failed meanwhile re-armed its timer: this flush writes that entry now.
    cancelAllTimers();
    if (pending.size > 0) {
      const entries = [...pending.entries()];
      pending.clear();
      trace('queue.flush-entries', { count: entries.length, keys: entries.map(([key]) => key) });
      for (const [key, data] of entries) await flushEntry(flushWriter, key, data);
    }
    trace('queue.flush-end', { pendingSize: pending.size, activeWrites: activeWrites() });
  }

  async function flushEntry(flushWriter, key, data) {
    trace('queue.flush-write-start', { key, content: contentPreview(data) });
    try {
      if (!flushWriter) throw new Error('No writer is set for the dialogue queue.');
      await flushWriter(key, data);
      trace('queue.flush-write-success', { key });
    } catch (error) {
      // Data typed while this write ran is newer and stays; only otherwise is the failed entry kept.
      if (!pending.has(key)) pending.set(key, data);
      console.error(`Flush failed for ${key}:`, error);
      trace('queue.flush-write-failed', { key, message: error?.message ?? String(error) });
    }
  }

  return {
    onWrite: (fn) => { writer = fn; },
    setAndSchedule,
    get: (key) => pending.get(key),
    has: (key) => pending.has(key),
    size: () => pending.size,
    entries: () => [...pending.entries()],
    flush,
    waitForIdle,
  };
}
