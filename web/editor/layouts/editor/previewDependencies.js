// Which preview data a layout's elements read: each element type's dependency (shown as the explorer's
// marker) and the preview panel's sections. A fragment reads what its fragment layout's elements read.
import { itemsOf } from '../../../export/values.js';
import { getCatalogueEntryForItemType } from '../../layout/index.js';

export const DEPENDENCY_LABELS = Object.freeze({
  fragments: 'Fragment',
  choice: 'Choice',
  saveLoad: 'Save/Load',
  dialogue: 'Dialogue',
  historyDialogue: 'History',
  confirmDialog: 'Confirm',
});

// Sections of the panel fed by a dependency; fragments and confirmDialog have no preview data of their own.
const SECTION_OF_DEPENDENCY = { dialogue: 'dialogue', choice: 'choice', historyDialogue: 'history', saveLoad: 'saveSlots' };
const SECTION_ORDER = ['dialogue', 'choice', 'history', 'saveSlots', 'runtime', 'variables', 'background'];

const byType = new Map();

/** The preview data an element type reads ("choice", "dialogue", ...), or undefined. */
export function previewDependencyOf(type) {
  if (!byType.has(type)) byType.set(type, getCatalogueEntryForItemType(type)?.previewDependencies?.[0]);
  return byType.get(type);
}

/** Every dependency of the elements, those of the fragment layouts they insert included (each layout once). */
export function previewDependenciesOf(elements, layouts, seen = new Set()) {
  const found = new Set();
  for (const element of Object.values(itemsOf(elements))) {
    const dependency = previewDependencyOf(element?.type);
    if (dependency) found.add(dependency);
    const fragmentId = element?.type === 'fragment-ref' ? element.fragmentLayoutId : undefined;
    if (!fragmentId || seen.has(fragmentId)) continue;
    seen.add(fragmentId);
    const fragment = itemsOf(layouts)[fragmentId];
    if (fragment?.isFragment === true) previewDependenciesOf(fragment.elements, layouts, seen).forEach((inner) => found.add(inner));
  }
  return [...found].sort();
}

/** The preview panel's sections: a control has none; a layout the ones its dependencies feed, then the shared ones. */
export function previewSectionsOf({ kind, dependencies, hasVariables }) {
  if (kind !== 'layout') return [];
  const sections = new Set(dependencies.map((dependency) => SECTION_OF_DEPENDENCY[dependency]).filter(Boolean));
  sections.add('runtime').add('background');
  if (hasVariables) sections.add('variables');
  return SECTION_ORDER.filter((section) => sections.has(section));
}
