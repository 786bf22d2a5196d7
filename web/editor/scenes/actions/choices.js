// The choice editor's items: two to start, each going to the next line or to a section.
import { MESSAGES } from './payloads.js';

const nextLineItem = (n) => ({ content: `Choice ${n}`, events: { click: { actions: { nextLine: {} } } } });

export const initialChoiceItems = () => [nextLineItem(1), nextLineItem(2)];

export const addChoiceItem = (items) => [...items, nextLineItem(items.length + 1)];

/** Deleting is refused while only one item is left: the items are returned unchanged. */
export const deleteChoiceItem = (items, index) => (items.length <= 1 ? items : items.filter((_, i) => i !== index));

/** An item's target: {kind: "nextLine"} or {kind: "section", sceneId, sectionId, animationId?}. */
export function choiceItemWithTarget(item, target) {
  if (target.kind !== 'section') return { item: { ...item, events: { click: { actions: { nextLine: {} } } } } };
  if (!target.sceneId) return { error: MESSAGES.scene };
  if (!target.sectionId) return { error: MESSAGES.section };
  const sectionTransition = { sceneId: target.sceneId, sectionId: target.sectionId };
  if (target.animationId) sectionTransition.screen = { animations: { resourceId: target.animationId } };
  return { item: { ...item, events: { click: { actions: { sectionTransition } } } } };
}

export function choicePayload({ resourceId, items }) {
  if (!resourceId) return { error: MESSAGES.choiceLayout };
  return { payload: { resourceId, items } };
}
