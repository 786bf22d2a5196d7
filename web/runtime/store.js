// The runtime's store: named operations over one immutable state. Names beginning with "select" are pure
// reads; every other name is an action that changes a working copy, committed as the next state.
import { produce } from 'immer';

export const isSelectorName = (name) => name.startsWith('select');

/**
 * Creates a store from an initial state and a table of operations, each called as operation({state, ...env},
 * argument). `env` carries what belongs to the store but not to the state (the open rollback batches, the
 * positions of the viewed sections).
 */
export function createStore(initialState, operations, env = {}) {
  let state = initialState;

  function select(name, args) {
    return operations[name]({ state, ...env }, args);
  }

  /** Runs an action; its return value is handed back unless it is the working copy itself. */
  function dispatch(name, payload) {
    const operation = operations[name];
    if (!operation || isSelectorName(name)) return undefined;
    let result;
    state = produce(state, (draft) => {
      const returned = operation({ state: draft, ...env }, payload);
      result = returned === draft ? undefined : returned;
    });
    return result;
  }

  const has = (name) => Object.hasOwn(operations, name);

  return { getState: () => state, select, dispatch, has };
}
