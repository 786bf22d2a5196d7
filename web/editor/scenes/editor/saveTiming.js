// When typed text and line changes become stored events: a debounce, a minimum interval between saves
// and a maximum wait since the first unsaved change, by the reason of the latest change.
export const SAVE_TIMING = Object.freeze({
  text: Object.freeze({ debounce: 2000, minInterval: 5000, maxWait: 10000 }),
  structure: Object.freeze({ debounce: 900, minInterval: 1000, maxWait: 3000 }),
});

const timingOf = (reason) => SAVE_TIMING[reason] ?? SAVE_TIMING.text;

/** Milliseconds until the next save; `lastSaveStartedAt` and `pendingSince` are null when there is none. */
export function saveDelay({ reason, now, lastSaveStartedAt, pendingSince }) {
  const { debounce, minInterval, maxWait } = timingOf(reason);
  const intervalLeft = lastSaveStartedAt === null ? 0 : Math.max(0, minInterval - (now - lastSaveStartedAt));
  const waitLeft = pendingSince === null ? maxWait : Math.max(0, maxWait - (now - pendingSince));
  return Math.max(intervalLeft, Math.min(debounce, waitLeft));
}

/** True when a save now would come sooner than the reason's minimum interval allows. */
export function tooSoon({ reason, now, lastSaveStartedAt }) {
  return lastSaveStartedAt !== null && now - lastSaveStartedAt < timingOf(reason).minInterval;
}
