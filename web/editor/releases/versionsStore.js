// The versions page's state: the project's versions (newest first), the selection, the version dialog and the
// row menu, and whether an export is under way.
import { formatRelativeTime } from './relativeTime.js';

const MENU_ITEMS = [{ label: 'Edit', value: 'edit' }, { label: 'Delete', value: 'delete' }];
const closedMenu = () => ({ isOpen: false, x: 0, y: 0, targetVersionId: undefined, items: [] });

export const createInitialState = () => ({
  versions: [],
  selectedItemId: undefined,
  editingVersionId: undefined,
  isVersionDialogOpen: false,
  formDefaults: { name: '', description: '' },
  dropdownMenu: closedMenu(),
  isExporting: false,
});

const named = (state, id) => id !== undefined && state.versions.some((version) => version?.id === id);

function dropMissingIds(state) {
  if (!named(state, state.selectedItemId)) state.selectedItemId = undefined;
  if (!named(state, state.editingVersionId)) state.editingVersionId = undefined;
}

export function setVersions({ state }, { versions }) {
  state.versions = Array.isArray(versions) ? versions : [];
  dropMissingIds(state);
}

export function addVersion({ state }, { version }) {
  state.versions.unshift(version);
}

export function updateVersion({ state }, { version }) {
  state.versions = state.versions.map((entry) => (entry?.id === version.id ? version : entry));
}

export function deleteVersion({ state }, { versionId }) {
  state.versions = state.versions.filter((entry) => entry?.id !== versionId);
  dropMissingIds(state);
}

export function setSelectedItemId({ state }, { itemId }) {
  state.selectedItemId = itemId;
}

/** Opens the dialog for a new version (no `versionId`) or for editing one, its form filled anew. */
export function openVersionDialog({ state }, { versionId }) {
  const version = state.versions.find((entry) => entry?.id === versionId);
  state.editingVersionId = version ? versionId : undefined;
  state.formDefaults = { name: version?.name ?? '', description: version ? (version.description ?? version.notes ?? '') : '' };
  state.isVersionDialogOpen = true;
}

export function closeVersionDialog({ state }) {
  state.isVersionDialogOpen = false;
  state.editingVersionId = undefined;
}

export function openDropdownMenu({ state }, { x, y, versionId }) {
  state.dropdownMenu = { isOpen: true, x, y, targetVersionId: versionId, items: MENU_ITEMS };
}

export function closeDropdownMenu({ state }) {
  state.dropdownMenu = closedMenu();
}

export function setExporting({ state }, { isExporting }) {
  state.isExporting = Boolean(isExporting);
}

export const selectVersion = ({ state }, versionId) => state.versions.find((entry) => entry?.id === versionId);

const descriptionOf = (version) => version?.description || version?.notes || '';

function versionForm(editing) {
  const label = editing ? 'Update Version' : 'Create Version';
  return {
    title: editing ? 'Edit Version' : 'Create Version',
    fields: [
      { name: 'name', type: 'input-text', label: 'Name', required: true },
      { name: 'description', type: 'input-textarea', label: 'Description' },
    ],
    actions: { layout: 'stretch', buttons: [{ id: 'submit', label, variant: 'pr' }] },
  };
}

export function selectViewData({ state }, now = Date.now()) {
  const selected = state.versions.find((entry) => entry?.id === state.selectedItemId);
  return {
    versions: state.versions.map((version) => ({
      id: String(version?.id ?? ''),
      name: String(version?.name ?? ''),
      description: descriptionOf(version),
      createdText: formatRelativeTime(version?.createdAt, now),
      borderColor: version?.id === state.selectedItemId ? 'pr' : 'bo',
    })),
    hasVersions: state.versions.length > 0,
    selected: selected && {
      id: String(selected.id),
      name: String(selected.name ?? ''),
      description: descriptionOf(selected),
      actionText: selected.actionIndex === undefined || selected.actionIndex === null ? '' : String(selected.actionIndex),
      createdText: formatRelativeTime(selected.createdAt, now),
    },
    exportDisabled: state.isExporting,
    isVersionDialogOpen: state.isVersionDialogOpen,
    form: versionForm(state.editingVersionId !== undefined),
    formDefaults: state.formDefaults,
    dropdownMenu: state.dropdownMenu,
  };
}
