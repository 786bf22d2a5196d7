// Diffs element lists onto display objects: elements are matched by id among siblings, drawn in list order
// (the last on top), and added, updated or deleted through their plugins, or through a transition.
import { readProperties, startUpdateAnimations } from './animation/updateAnimation.js';
import { runTransition } from './animation/transition.js';
import { deepEqual } from './values.js';

const recordsByParent = new WeakMap();

/** The element records of a parent display object: id -> {element, display, overlay?}. */
export function recordsOf(parent) {
  let records = recordsByParent.get(parent);
  if (!records) {
    records = new Map();
    recordsByParent.set(parent, records);
  }
  return records;
}

function pluginFor(context, type) {
  const plugin = context.elementPlugins[type];
  if (!plugin) throw new Error(`No plugin found for element type: ${type}`);
  return plugin;
}

function subtreeIds(element, ids = []) {
  ids.push(element.id);
  for (const child of element.children ?? []) subtreeIds(child, ids);
  return ids;
}

function destroyDisplay(context, record, parent) {
  pluginFor(context, record.element.type).delete({ ...context, parent, element: record.element, display: record.display });
}

/** Deletes every element of `parent` through its plugin (a container going away takes its children along). */
export function deleteChildren(context, parent) {
  const records = recordsOf(parent);
  for (const record of records.values()) {
    if (record.display && !record.display.destroyed) destroyDisplay(context, record, parent);
  }
  records.clear();
}

/** Creates an element's display object in `parent`; its deferred effects run at once unless `suppressed`. */
function createDisplay(context, parent, element, zIndex, suppressed) {
  const deferred = [];
  const local = { ...context, suppressed, defer: (effect) => (suppressed ? deferred.push(effect) : effect()) };
  const display = pluginFor(context, element.type).add({ ...local, parent, element, zIndex });
  if (!display.parent) parent.addChild(display);
  return { display, deferred };
}

function removeElement(context, parent, record) {
  const transition = context.transitionFor(record.element.id);
  if (transition) {
    const { overlay } = runTransition(transition, {
      oldDisplay: record.display, disposeOld: () => destroyDisplay(context, record, parent), createNext: () => null, context, onEnd: () => {},
    });
    parent.addChild(overlay);
    return;
  }
  const updates = context.updatesFor(record.element.id);
  if (updates.length > 0) {
    startUpdateAnimations(updates, {
      display: record.display, element: null, context, onDeleted: () => destroyDisplay(context, record, parent),
    });
    return;
  }
  destroyDisplay(context, record, parent);
}

function transitionElement(context, parent, transition, oldRecord, element, index) {
  const record = { element, display: null, overlay: null, transitionId: transition.id };
  const { overlay, nextDisplay } = runTransition(transition, {
    oldDisplay: oldRecord?.display ?? null,
    disposeOld: () => destroyDisplay(context, oldRecord, parent),
    createNext: () => {
      const created = createDisplay(context, parent, element, index, true);
      record.deferred = created.deferred;
      return created.display;
    },
    context,
    onEnd: () => {
      record.overlay = null;
      record.transitionId = null;
      for (const effect of record.deferred) effect();
    },
  });
  record.display = nextDisplay;
  record.overlay = overlay;
  parent.addChild(overlay);
  return record;
}

function addElement(context, parent, element, index) {
  const { display, deferred } = createDisplay(context, parent, element, index, context.suppressed === true);
  deferred.forEach((effect) => context.defer(effect));
  const updates = context.updatesFor(element.id);
  if (updates.length > 0) startUpdateAnimations(updates, { display, element, context, held: context.suppressed === true });
  return { element, display };
}

function updateElement(context, parent, record, element, index) {
  const plugin = pluginFor(context, element.type);
  const before = readProperties(record.display);
  const display = plugin.update({
    ...context, parent, prevElement: record.element, nextElement: element, element, display: record.display, record, zIndex: index,
  }) ?? record.display;
  const updates = context.updatesFor(element.id);
  if (updates.length > 0) startUpdateAnimations(updates, { display, element, before, context });
  return { ...record, element, display };
}

function needsUpdate(context, record, element) {
  if (!deepEqual(record.element, element)) return true;
  if (subtreeIds(element).some((id) => context.targeted.has(id))) return true;
  return pluginFor(context, element.type).shouldUpdateUnchanged?.(element, record) === true;
}

/** Brings `parent`'s element display objects in line with `elements` (parsed). */
export function diffChildren(context, parent, elements) {
  const records = recordsOf(parent);
  const nextIds = new Set(elements.map((element) => element.id));
  for (const [id, record] of records) {
    if (nextIds.has(id)) continue;
    records.delete(id);
    removeElement(context, parent, record);
  }
  elements.forEach((element, index) => {
    let record = records.get(element.id);
    const transition = context.transitionFor(element.id);
    if (record && record.transitionId && context.continuedIds.has(record.transitionId)) {
      record = { ...record, element };
    } else if (transition && !(record && context.continuedIds.has(transition.id))) {
      record = transitionElement(context, parent, transition, record, element, index);
    } else if (!record) {
      record = addElement(context, parent, element, index);
    } else if (record.element.type !== element.type) {
      destroyDisplay(context, record, parent);
      record = addElement(context, parent, element, index);
    } else if (needsUpdate(context, record, element)) {
      record = updateElement(context, parent, record, element, index);
    }
    records.set(element.id, record);
  });
  placeInOrder(parent, elements.map((element) => records.get(element.id)));
}

/** Orders the element display objects by list index; objects that are not elements keep the top. */
function placeInOrder(parent, records) {
  let index = 0;
  for (const record of records) {
    for (const display of [record.display, record.overlay]) {
      if (!display || display.destroyed || display.parent !== parent) continue;
      parent.setChildIndex(display, Math.min(index, parent.children.length - 1));
      index += 1;
    }
  }
}
