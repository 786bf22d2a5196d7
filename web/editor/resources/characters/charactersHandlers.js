// The characters page's events: the add and edit dialogs with a cropped square avatar and sprite groups,
// guarded delete, the way to a character's sprites, and the engine's shared handlers.
import { isFolder } from '../engine/collection.js';
import { checkCanDeleteResourceItem } from '../engine/deletionGuard.js';
import { createMediaResourcePageHandlers } from '../engine/mediaPageHandlers.js';
import { errorMessageOf } from '../engine/projectState.js';
import { avatarTooSmall, MIN_AVATAR_SIZE, newCharacterData, updatedCharacterData } from './characterValues.js';
import { spriteScopeKey } from './charactersStore.js';
import { findGroupUse, groupRemovalWarning, moveSpriteGroup, normaliseSpriteGroups, spriteGroupsWarning } from './spriteGroups.js';
import { collapseSyncHandlers } from '../engine/collapseSync.js';
import { chosenTagIds } from '../tags/tagState.js';

const warn = (deps, message) => deps.appService.showAlert({ message, title: 'Warning' });
const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });

const engine = createMediaResourcePageHandlers({
  resourceType: 'characters',
  getEditValues: (item) => ({ name: item.name ?? '', description: item.description ?? '', shortcut: item.shortcut ?? '', tagIds: [...(item.tagIds ?? [])] }),
  syncData(deps, repositoryState) {
    deps.store.setTagsData({ tagsData: repositoryState?.tags?.characters });
    deps.store.setSpriteTags({ tags: repositoryState?.tags });
    deps.store.setData({ data: repositoryState?.characters ?? { items: {}, tree: [] } });
  },
  onItemDoubleClick: (deps, itemId) => openEdit(deps, itemId),
  onEnterKey: (deps, item) => openEdit(deps, item.id),
  tagging: {
    scopeKey: 'characters',
    updateItemTagFallbackMessage: 'Failed to update character.',
    updateItemTagIds: (deps, { itemId, tagIds }) => deps.projectService.updateCharacter({ characterId: itemId, data: { tagIds } }),
  },
});

export const {
  refreshData, handleAfterMount, handleFileExplorerSelectionChanged, handleFileExplorerDoubleClick, handleFileExplorerAction,
  handleFileExplorerTargetChanged, handleFileExplorerKeyboardScopeClick, handleFileExplorerKeyboardScopeKeyDown, handleItemClick,
  handleFolderNameDialogClose, handleFolderNameFormAction, handleSearchInput, handleMobileFileExplorerOpen, handleMobileFileExplorerClose,
  handleMobileDetailSheetClose, handleCreateTagDialogClose, handleTagFilterChange, handleTagFilterAddOptionClick,
  handleDetailTagAddOptionClick, handleDetailTagDraftValueChange, handleDetailTagOpenChange, handleDetailTagValueChange,
  handleCreateTagFormAction,
} = engine;

export const handleBeforeMount = (deps) => engine.handleBeforeMount(deps);

function openEdit(deps, itemId) {
  const item = deps.store.getState().data.items?.[itemId];
  if (!item || isFolder(item)) return;
  deps.store.setDialogAvatar({ avatar: undefined });
  deps.store.setEditGroups({ groups: structuredClone(item.spriteGroups ?? []) });
  engine.openEditDialogWithValues(deps, itemId);
}

export const handleCharacterItemClick = (deps, payload) => handleItemClick(deps, payload);
export const handleCharacterItemDoubleClick = (deps, { _event }) => openEdit(deps, _event.detail?.itemId);

export function handleDetailHeaderClick(deps) {
  const { selectedItemId, selectedFolderId } = deps.store.getState();
  if (selectedItemId) openEdit(deps, selectedItemId);
  else if (selectedFolderId) engine.openFolderNameDialogWithValues(deps, selectedFolderId);
}

export function handleAddCharacterClick(deps, { _event }) {
  const groupId = _event.detail?.groupId;
  deps.store.openAddDialog({ groupId: groupId && groupId !== '_root' ? groupId : undefined });
  deps.render();
  deps.refs.addForm?.reset?.();
}

export function handleAddDialogClose(deps) {
  deps.store.closeAddDialog();
  deps.render();
}

async function pickAvatar(deps) {
  let file;
  try {
    file = await deps.appService.pickFiles({ multiple: false, accept: 'image/*' });
  } catch {
    alertError(deps, 'Failed to select file.');
    return;
  }
  if (!file) return;
  let size;
  try {
    const bitmap = await createImageBitmap(file);
    size = { width: bitmap.width, height: bitmap.height };
    bitmap.close?.();
  } catch {
    alertError(deps, 'Unable to load image');
    return;
  }
  if (avatarTooSmall(size)) {
    warn(deps, `Avatar image must be at least ${MIN_AVATAR_SIZE}x${MIN_AVATAR_SIZE} pixels.`);
    return;
  }
  deps.store.openCrop({ file });
  deps.render();
}

export const handleDialogAvatarClick = (deps) => pickAvatar(deps);
export const handleEditDialogAvatarClick = (deps) => pickAvatar(deps);

export function handleAvatarCropDialogClose(deps) {
  deps.store.closeCrop();
  deps.render();
}

export async function handleAvatarCropDialogConfirm(deps) {
  let file;
  try {
    file = await deps.refs.cropDialog?.getCroppedFile?.();
  } catch (error) {
    console.error('Failed to crop avatar image:', error);
    alertError(deps, 'Failed to crop avatar image.');
    return;
  }
  if (!file) {
    warn(deps, 'Avatar crop is not ready yet.');
    return;
  }
  const [upload] = (await deps.projectService.uploadFiles([file])) ?? [];
  if (!upload?.fileId) {
    alertError(deps, 'Failed to upload avatar image.');
    return;
  }
  deps.store.setDialogAvatar({ avatar: { fileId: upload.fileId, fileRecords: upload.fileRecords } });
  deps.store.closeCrop();
  deps.render();
}

export async function handleDialogFormActionClick(deps, { _event }) {
  if (_event.detail?.actionId !== 'submit') return;
  const values = _event.detail?.values ?? {};
  if (!String(values.name ?? '').trim()) {
    warn(deps, 'Character name is required.');
    return;
  }
  const { dialogAvatar, addTargetGroupId } = deps.store.getState();
  const characterId = deps.projectService.createId();
  const data = newCharacterData({ ...values, tagIds: chosenTagIds(values), fileId: dialogAvatar?.fileId }, deps.projectService.createId());
  const result = await deps.projectService.createCharacter({
    characterId, fileRecords: dialogAvatar?.fileRecords, data, parentId: addTargetGroupId ?? null, position: 'last',
  });
  if (result?.valid === false) {
    alertError(deps, errorMessageOf(result) ?? 'Failed to create character.');
    return;
  }
  deps.store.closeAddDialog();
  await refreshData(deps, { selectId: characterId });
}

export const handleCharacterCreated = (deps, { _event }) => refreshData(deps, { selectId: _event.detail?.characterId });

export async function handleEditFormAction(deps, { _event }) {
  if (_event.detail?.actionId !== 'submit') return;
  const values = _event.detail?.values ?? {};
  if (!String(values.name ?? '').trim()) {
    warn(deps, 'Character name is required.');
    return;
  }
  const { editItemId, editGroups, dialogAvatar } = deps.store.getState();
  const scope = deps.projectService.getRepositoryState()?.tags?.[spriteScopeKey(editItemId)];
  const groups = normaliseSpriteGroups(editGroups, Object.keys(scope?.items ?? {}), () => deps.projectService.createId())
    .map((group) => ({ ...group, name: group.name.trim() }));
  const problem = spriteGroupsWarning(groups);
  if (problem) {
    warn(deps, problem);
    return;
  }
  const result = await deps.projectService.updateCharacter({
    characterId: editItemId, fileRecords: dialogAvatar?.fileRecords,
    data: updatedCharacterData({ ...values, tagIds: chosenTagIds(values), spriteGroups: groups, fileId: dialogAvatar?.fileId }),
  });
  if (result?.valid === false) {
    alertError(deps, errorMessageOf(result) ?? 'Failed to update character.');
    return;
  }
  deps.store.closeEditDialog();
  deps.store.setDialogAvatar({ avatar: undefined });
  await refreshData(deps, { selectId: editItemId });
}

export function handleEditDialogClose(deps) {
  deps.store.closeEditDialog();
  deps.store.setDialogAvatar({ avatar: undefined });
  deps.render();
}

export const handleEditFormAddOptionClick = (deps) => engine.openCreateTagDialogForMode(deps, { mode: 'edit-form', itemId: deps.store.getState().editItemId });
export const handleAddFormAddOptionClick = (deps) => engine.openCreateTagDialogForMode(deps, { mode: 'add-form' });

export function handleSpriteGroupAddClick(deps) {
  if (!deps.store.getState().isEditDialogOpen) {
    warn(deps, 'Create the character first, then add groups.');
    return;
  }
  deps.store.openGroupDialog({ index: -1 });
  deps.render();
}

const groupIndexOf = (event) => Number(event.currentTarget?.dataset?.index ?? event.detail?.index);

export function handleSpriteGroupCardClick(deps, { _event }) {
  deps.store.openGroupDialog({ index: groupIndexOf(_event) });
  deps.render();
}

export function handleSpriteGroupContextMenu(deps, { _event }) {
  _event.preventDefault?.();
  deps.store.openGroupMenu({ index: groupIndexOf(_event), x: _event.clientX ?? 0, y: _event.clientY ?? 0 });
  deps.render();
}

export function handleSpriteGroupDialogClose(deps) {
  deps.store.closeGroupDialog();
  deps.render();
}

export function handleSpriteGroupFormAction(deps, { _event }) {
  if (_event.detail?.actionId !== 'submit') return;
  const values = _event.detail?.values ?? {};
  const { editGroups, groupDialog } = deps.store.getState();
  const edited = { name: String(values.name ?? '').trim(), tags: Array.isArray(values.tags) ? [...values.tags] : [] };
  const groups = groupDialog.index >= 0
    ? editGroups.map((group, index) => (index === groupDialog.index ? { ...group, ...edited } : group))
    : [...editGroups, { id: deps.projectService.createId(), ...edited }];
  const problem = spriteGroupsWarning(groups);
  if (problem) {
    warn(deps, problem);
    return;
  }
  deps.store.setEditGroups({ groups });
  deps.store.closeGroupDialog();
  deps.render();
}

export function handleSpriteGroupDropdownMenuClose(deps) {
  deps.store.closeGroupMenu();
  deps.render();
}

async function removeGroup(deps, index) {
  const { editGroups, editItemId } = deps.store.getState();
  const group = editGroups[index];
  if (!group) return;
  const { projectService } = deps;
  const state = projectService.getRepositoryState();
  const sceneIds = Object.entries(state?.scenes?.items ?? {}).filter(([, scene]) => scene?.type === 'scene').map(([id]) => id);
  const loadScene = async (sceneId) => (await projectService.getRepository().getContextState({ sceneIds: [sceneId] })).scenes.items[sceneId];
  const use = await findGroupUse(loadScene, sceneIds, editItemId, group.id);
  if (use) {
    warn(deps, groupRemovalWarning(group, use));
    return;
  }
  deps.store.setEditGroups({ groups: editGroups.filter((_, at) => at !== index) });
  deps.render();
}

export async function handleSpriteGroupDropdownMenuItemClick(deps, { _event }) {
  const { index } = deps.store.getState().groupMenu;
  deps.store.closeGroupMenu();
  deps.render();
  const action = _event.detail?.item?.value;
  if (action === 'remove') return removeGroup(deps, index);
  const step = action === 'move-up' ? -1 : action === 'move-down' ? 1 : 0;
  if (!step) return undefined;
  deps.store.setEditGroups({ groups: moveSpriteGroup(deps.store.getState().editGroups, index, step) });
  deps.render();
  return undefined;
}

/** Every delete path runs the same guard: the character and each of its sprites. */
export async function handleItemDelete(deps, { _event }) {
  const characterId = _event.detail?.itemId;
  const state = deps.projectService.getRepositoryState();
  const guard = await checkCanDeleteResourceItem({ projectService: deps.projectService, state, resourceType: 'characters', itemId: characterId });
  if (!guard.canDelete) {
    alertError(deps, guard.message);
    return;
  }
  const result = await deps.projectService.deleteCharacters({ characterIds: [characterId] });
  if (result?.valid === false) {
    alertError(deps, errorMessageOf(result) ?? 'Failed to delete resource.');
    return;
  }
  await refreshData(deps, { deletedId: characterId });
}

/** From a card's button (the card's character) or the detail's (the selection). */
export function handleSpritesButtonClick(deps, { _event } = {}) {
  const characterId = _event?.detail?.itemId ?? deps.store.getState().selectedItemId;
  if (!characterId) return;
  deps.appService.navigate('/project/character-sprites', { characterId, p: deps.appService.getPayload?.()?.p ?? '' });
}

export const { handleFileExplorerFolderCollapseChange } = collapseSyncHandlers;

export const handleDataChanged = (deps) => refreshData(deps);
