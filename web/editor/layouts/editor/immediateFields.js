// Fields whose change is saved at once rather than after the debounce. A listed field also covers every
// dotted field below it, so "click.inheritToChildren" saves as promptly as "click".
import { getCatalogueEntryForItemType } from '../../layout/index.js';

const DEFAULT_FIELDS = ['click', 'rightClick', 'scrollUp', 'scrollDown', 'change'];

export function isImmediateField(itemType, field) {
  const fields = getCatalogueEntryForItemType(itemType)?.immediatePersistFields ?? DEFAULT_FIELDS;
  return fields.some((listed) => {
    const base = listed.endsWith('.') ? listed.slice(0, -1) : listed;
    return field === base || field.startsWith(`${base}.`);
  });
}
