// A chain of lines entered one after another without waiting for the player (their actions transition or
// jump on at once). The guard stops a chain that can never end: a line entered again while everything its
// actions can read is unchanged would repeat the same moves forever, and a chain that keeps changing
// variables without ever stopping is cut off after MAX_CHAINED_LINES lines.
import { currentPointer } from './state.js';
import { activeContext, runtimeValues } from './systemVariables.js';

export const MAX_CHAINED_LINES = 20_000;

/** The line a state points at with all that its actions can read: stored variables and runtime values. */
const entryKey = (state) => {
  const pointer = currentPointer(state);
  return JSON.stringify([pointer?.sectionId, pointer?.lineId, state.global.variables, activeContext(state)?.variables, runtimeValues(state)]);
};

/** A guard for one chain; `enter` takes the state as each line's actions are about to run. */
export function createLineChainGuard() {
  const entered = new Set();
  let count = 0;
  return {
    /** Returns a warning when the chain must stop before this line's actions run, else undefined. */
    enter(state) {
      const { sectionId, lineId } = currentPointer(state) ?? {};
      count += 1;
      if (count > MAX_CHAINED_LINES) {
        return `Transition chain stopped at line ${lineId} in section ${sectionId} after ${MAX_CHAINED_LINES} lines entered without waiting for the player`;
      }
      const key = entryKey(state);
      if (entered.has(key)) return `Transition cycle stopped at line ${lineId} in section ${sectionId}: it was entered again with nothing changed`;
      entered.add(key);
      return undefined;
    },
  };
}
