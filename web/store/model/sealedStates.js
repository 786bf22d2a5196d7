// Sealed states: project states that the command pipeline has checked and then frozen, down
// to every object. A sealed state can never change again, so a batch that starts from one
// needs no new opening check, shares every part it leaves alone and copies only what its
// commands change; the closing check then looks at the new parts only.
// Only the roots are remembered. Below a root, the frozen objects are the sealed ones: the
// pipeline copies whatever state it is given before sealing it, and reducers store copies of
// payload data, so no object frozen by anyone else gets into a state the pipeline works on.
import { deepCopy } from './values.js';

const sealedStates = new WeakSet();
let trustingSealed = false;

export function isSealedState(state) {
  return sealedStates.has(state);
}

export function isSealedPart(value) {
  return value !== null && typeof value === 'object' && Object.isFrozen(value);
}

// A sealed deep copy of a state that has passed the whole-state check.
export function sealedCopy(state) {
  const copy = deepCopy(state, Object.freeze);
  sealedStates.add(copy);
  return copy;
}

const isNewPart = (value) => value !== null && typeof value === 'object' && !Object.isFrozen(value);

// Only new parts are walked: a copied collection of many lines mostly holds sealed ones.
function freezeNewParts(value) {
  if (Array.isArray(value)) {
    for (let i = 0; i < value.length; i += 1) if (isNewPart(value[i])) freezeNewParts(value[i]);
  } else {
    for (const key in value) if (isNewPart(value[key]) && Object.hasOwn(value, key)) freezeNewParts(value[key]);
  }
  Object.freeze(value);
}

// Seals a checked state made from a sealed one: its new parts are frozen, its old ones already are.
export function sealState(state) {
  if (isNewPart(state)) freezeNewParts(state);
  sealedStates.add(state);
  return state;
}

// Runs the closing check of a batch, in which sealed parts come from the checked state the
// batch started from and are passed over.
export function checkTrustingSealed(check) {
  trustingSealed = true;
  try {
    return check();
  } finally {
    trustingSealed = false;
  }
}

export function isTrustedSealed(value) {
  return trustingSealed && isSealedPart(value);
}
