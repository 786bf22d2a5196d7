// Sealed states: project states that the command pipeline has checked and then frozen, down
// to every object. A sealed state can never change again, so a batch that starts from one
// needs no new opening check, shares every part it leaves alone and copies only what its
// commands change; the closing check then looks at the new parts only.
// Only the roots are remembered. Below a root, the frozen objects are the sealed ones: the
// pipeline copies whatever state it is given before sealing it, and reducers store copies of
// payload data, so no object frozen by anyone else gets into a state the pipeline works on.
import { rememberKeys } from './keyOrder.js';
import { deepCopy } from './values.js';

const sealedStates = new WeakSet();
let trustingSealed = false;
// A collection of lines copied from a sealed one during a batch → { base, keys, baseKeys, keepsOrder, newEntries }:
// the collection it was copied from and the ids of the lines the batch's commands create, change, move or delete
// in it. Its other items and its tree's other entries are the base's. A section can hold thousands of lines, so
// the closing check and the freeze look at the named ones only; the check notes the tree entries it found new
// (`newEntries`), so that the freeze need not walk the tree again. `baseKeys`: the base's item keys in the
// order they were copied in; `keepsOrder`: no command took a line out, so the items' keys are those in that
// order followed by the lines created.
const changedItems = new WeakMap();

export function isSealedState(state) {
  return sealedStates.has(state);
}

// Nothing in a state the pipeline works on is made non-extensible but by freezing it, so the constant-time
// test stands for `Object.isFrozen`, which looks at every property of a large object held as a hash table.
export function isSealedPart(value) {
  return value !== null && typeof value === 'object' && !Object.isExtensible(value);
}

// A sealed deep copy of a state that has passed the whole-state check.
export function sealedCopy(state) {
  const copy = deepCopy(state, Object.freeze);
  sealedStates.add(copy);
  return copy;
}

/** Notes that `copy`, a collection of lines, was copied from the sealed `base` in a batch, its items in `baseKeys` order. */
export function trackChangedItems(copy, base, baseKeys) {
  changedItems.set(copy, { base, keys: new Set(), baseKeys, keepsOrder: true });
}

/**
 * Adds the ids a command names to a copied collection; `keepsOrder`: the command only creates lines or sets
 * ones the collection holds. False when `collection` is not one.
 */
export function noteChangedItems(collection, ids, keepsOrder) {
  const changed = changedItems.get(collection);
  if (changed === undefined) return false;
  for (const id of ids) changed.keys.add(id);
  if (!keepsOrder) changed.keepsOrder = false;
  return true;
}

/** The copied collection's record (base, changed ids, new entries once noted), while a batch's closing check runs. */
export function trustedChangedItems(collection) {
  return trustingSealed ? changedItems.get(collection) : undefined;
}

/**
 * Walks `tree`, a flat list a batch copied from `baseTree` and changed at the entries of `keys`, beside its
 * base: entries that are the base's own, in the base's order, are passed over without a look; `onNew(entry, i)`
 * gets every other entry, `onDropped(entry)` every base entry left out. A base entry is taken as left out only
 * when it names one of `keys`, so for a list changed at those ids alone, exactly their entries are reported.
 */
export function eachChangedEntry(tree, baseTree, keys, { onNew, onDropped = () => {} }) {
  let j = 0;
  for (let i = 0; i < tree.length; i += 1) {
    while (j < baseTree.length && tree[i] !== baseTree[j] && keys.has(baseTree[j].id)) onDropped(baseTree[j++]);
    if (j < baseTree.length && tree[i] === baseTree[j]) j += 1;
    else onNew(tree[i], i);
  }
  while (j < baseTree.length) onDropped(baseTree[j++]);
}

const isNewPart = (value) => value !== null && typeof value === 'object' && Object.isExtensible(value);

function freezeArray(list) {
  for (let i = 0; i < list.length; i += 1) if (isNewPart(list[i])) freezeNewParts(list[i]);
  Object.freeze(list);
}

// A copied collection of lines: only its named items can be new, and only the entries the closing check
// found new in its tree, when it noted them.
function freezeChangedCollection(collection, { base, keys, baseKeys, keepsOrder, newEntries }) {
  const { items, tree } = collection;
  if (isNewPart(items)) {
    const added = [];
    for (const key of keys) {
      if (!Object.hasOwn(items, key)) continue;
      if (isNewPart(items[key])) freezeNewParts(items[key]);
      if (!Object.hasOwn(base.items, key)) added.push(key);
    }
    Object.freeze(items);
    if (keepsOrder && baseKeys !== undefined) rememberKeys(items, baseKeys, added);
  }
  if (isNewPart(tree)) {
    const freezeEntry = (entry) => isNewPart(entry) && freezeNewParts(entry);
    if (newEntries === undefined) eachChangedEntry(tree, base.tree, keys, { onNew: freezeEntry });
    else newEntries.forEach(freezeEntry);
    Object.freeze(tree);
  }
  changedItems.delete(collection);
  Object.freeze(collection);
}

// Only new parts are walked: a copied collection of many lines mostly holds sealed ones.
function freezeNewParts(value) {
  const changed = changedItems.get(value);
  if (changed !== undefined) freezeChangedCollection(value, changed);
  else if (Array.isArray(value)) freezeArray(value);
  else {
    for (const key in value) if (isNewPart(value[key]) && Object.hasOwn(value, key)) freezeNewParts(value[key]);
    Object.freeze(value);
  }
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
