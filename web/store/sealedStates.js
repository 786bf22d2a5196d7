// Sealed states: project states that the command pipeline has checked and then frozen, down
// to every object. A sealed object can never change again, so a batch that starts from a
// sealed state needs no new opening check, shares every part it leaves alone and copies only
// what its commands change; the closing check then looks at the new parts only.
import { deepCopy } from './values.js';

const sealed = new WeakSet();
let trustingSealed = false;

export function isSealed(value) {
  return sealed.has(value);
}

function seal(value) {
  sealed.add(Object.freeze(value));
  return value;
}

// A sealed deep copy of a state that has passed the whole-state check.
export function sealedCopy(state) {
  return deepCopy(state, seal);
}

// Seals every object of a checked state that is not sealed yet; sealed parts are sealed throughout.
export function sealState(value) {
  if (value === null || typeof value !== 'object' || sealed.has(value)) return value;
  if (Array.isArray(value)) {
    for (let i = 0; i < value.length; i += 1) sealState(value[i]);
  } else {
    for (const key in value) if (Object.hasOwn(value, key)) sealState(value[key]);
  }
  return seal(value);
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
  return trustingSealed && sealed.has(value);
}
