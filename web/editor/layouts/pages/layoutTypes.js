// Layout types in the order the add dialog offers them, with their labels.
export const LAYOUT_TYPES = Object.freeze([
  ['general', 'General'], ['save-load', 'Save / Load'], ['confirmDialog', 'Confirm Dialog'], ['history', 'History'],
  ['dialogue-adv', 'Dialogue ADV'], ['dialogue-nvl', 'Dialogue NVL'], ['choice', 'Choice'],
]);

const LABELS = Object.fromEntries(LAYOUT_TYPES);

/** A stored "save" or "load" reads as "save-load", a missing type as "general". */
export function layoutTypeOf(layout) {
  const type = layout?.layoutType;
  if (type === 'save' || type === 'load') return 'save-load';
  return typeof type === 'string' && type ? type : 'general';
}

export const layoutTypeLabel = (type) => LABELS[type] ?? String(type ?? '');

/** A fragment flag given as the text "true" counts as true. */
export const isFragmentValue = (value) => value === true || value === 'true';
