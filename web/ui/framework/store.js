// The component store: state kept immutable by Immer, selectors and actions bound to the element.
import { produce } from 'immer';
import { isPlainObject } from './names.js';

/**
 * Builds {getState, select..., actions...} from the definition's store functions.
 * `context()` returns the current {props, constants}.
 */
export function createStore(definitionStore = {}, context) {
  let state = definitionStore.createInitialState ? definitionStore.createInitialState(context()) : {};
  const store = { getState: () => state };
  for (const [name, fn] of Object.entries(definitionStore)) {
    if (name === 'createInitialState' || typeof fn !== 'function') continue;
    if (name.startsWith('select')) {
      store[name] = (...args) => fn({ state, ...context() }, ...args);
    } else {
      store[name] = (payload = {}) => {
        if (!isPlainObject(payload)) throw new Error(`[Store] Action '${name}' expects payload to be an object.`);
        state = produce(state, (draft) => {
          fn({ state: draft, ...context() }, payload);
        });
        return state;
      };
    }
  }
  return store;
}
