// One-line summaries of the actions present, for the actions dialog's list.
import { ACTION_LABELS } from './actionMenus.js';
import { branchSummary } from './conditionalBranches.js';
import { itemsOf } from './editorSpecs.js';

const nameIn = (collections, names, id) => {
  for (const name of names) {
    const item = itemsOf(collections[name])[id];
    if (item) return String(item.name ?? id);
  }
  return id ? String(id) : '';
};
const count = (n, one) => `${n} ${one}${n === 1 ? '' : 's'}`;

const SUMMARIES = {
  dialogue: (payload, c) => [payload.clear ? 'Clear' : '', nameIn(c, ['characters'], payload.characterId), nameIn(c, ['layouts'], payload.ui?.resourceId)].filter(Boolean).join(' · '),
  background: (payload, c) => nameIn(c, ['images', 'videos', 'layouts'], payload.resourceId) || 'Clear',
  bgm: (payload, c) => nameIn(c, ['sounds'], payload.resourceId) || 'Clear',
  character: (payload) => count(payload.items?.length ?? 0, 'character'),
  visual: (payload) => count(payload.items?.length ?? 0, 'visual'),
  sfx: (payload) => count(payload.items?.length ?? 0, 'sound'),
  choice: (payload) => count(payload.items?.length ?? 0, 'choice'),
  sectionTransition: (payload, c) => nameIn(c, ['scenes'], payload.sceneId),
  control: (payload, c) => nameIn(c, ['controls'], payload.resourceId) || 'Clear',
  pushOverlay: (payload, c) => nameIn(c, ['layouts'], payload.resourceId),
  showConfirmDialog: (payload, c) => nameIn(c, ['layouts'], payload.resourceId),
  updateVariable: (payload) => count(payload.operations?.length ?? 0, 'operation'),
  conditional: (payload, c) => (payload.branches ?? []).map((branch) => branchSummary(branch, itemsOf(c.variables)).condition).join(', '),
  rollbackByOffset: (payload) => String(payload.offset ?? -1),
  saveSlot: (payload) => payload.slotId ?? '',
  loadSlot: (payload) => payload.slotId ?? '',
};

/** The dialog's row for a present action: its label and a short summary (as text). */
export function actionRow(kind, payload, collections = {}) {
  const summary = SUMMARIES[kind]?.(payload ?? {}, collections) ?? (payload?.value !== undefined ? String(payload.value) : '');
  return { kind, label: ACTION_LABELS[kind] ?? kind, summary };
}
