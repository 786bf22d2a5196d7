// The characters page store: the engine's page store over "characters", plus the add and edit dialogs with
// their avatar and sprite groups, the crop dialog and the sprite group dialog and menu.
import { createMediaResourcePageStore } from '../engine/mediaPageStore.js';
import { TAG_FIELD, tagOptions } from '../tags/tagState.js';
import { SHORTCUT_OPTIONS } from './characterValues.js';
import { spriteGroupCards, spriteGroupMenuItems } from './spriteGroups.js';

export const spriteScopeKey = (characterId) => `characterSprites:${characterId}`;
export const NO_SPRITE_TAGS = 'No character sprite tags yet. Add sprite tags on the Character Sprites page first.';

const SHORTCUT_FIELD = { name: 'shortcut', type: 'select', label: 'Shortcut', options: SHORTCUT_OPTIONS, tooltip: 'Used for keyboard shortcut in scene editor' };

export const ADD_CHARACTER_FORM = {
  title: 'Add Character',
  fields: [
    { name: 'name', type: 'input-text', label: 'Name', required: true },
    { name: 'description', type: 'input-text', label: 'Description' },
    SHORTCUT_FIELD,
    TAG_FIELD,
    { name: 'avatar-slot', type: 'slot', slot: 'avatar-slot', label: 'Avatar' },
  ],
  actions: { buttons: [{ id: 'submit', label: 'Add Character', validate: true }] },
};

export const EDIT_CHARACTER_FORM = {
  title: 'Edit Character',
  description: 'Edit the character details',
  fields: [
    { name: 'name', type: 'input-text', label: 'Name', placeholder: 'Enter the character name', required: true },
    { name: 'description', type: 'input-text', label: 'Description', placeholder: 'Enter the character description' },
    SHORTCUT_FIELD,
    TAG_FIELD,
    { name: 'avatar-slot', type: 'slot', slot: 'avatar-slot', label: 'Avatar' },
    { name: 'sprite-groups-slot', type: 'slot', slot: 'sprite-groups-slot', label: 'Sprite Groups' },
  ],
  actions: { buttons: [{ id: 'submit', label: 'Update Character', validate: true }] },
};

export function spriteGroupForm(editing, options) {
  return {
    title: editing ? 'Edit Sprite Group' : 'Add Sprite Group',
    fields: [
      { name: 'name', type: 'input-text', label: 'Name', required: true },
      { name: 'tags', type: 'tag-select', label: 'Tags', required: true, options, placeholder: options.length > 0 ? 'Select tags' : NO_SPRITE_TAGS },
    ],
    actions: { buttons: [{ id: 'submit', label: editing ? 'Update Group' : 'Add Group' }] },
  };
}

export const characterCard = (item) => ({
  id: item.id, name: item.name, cardKind: 'character', previewFileId: item.fileId, previewAspectRatio: '1 / 1', canPreview: false, tagIds: item.tagIds,
});

export const characterDetailFields = (item) => [
  ...(item.fileId ? [{ type: 'slot', slot: 'character-avatar' }] : []),
  { type: 'description', value: item.description ?? '' },
  { type: 'slot', slot: 'character-tags', label: 'Tags' },
  { type: 'slot', slot: 'character-sprite-groups', label: 'Sprite Groups' },
];

const spriteTagOptions = (state, characterId) => (characterId ? tagOptions(state.spriteTagsByCharacter?.[characterId]) : []);
const tagNameMap = (options) => new Map(options.map((option) => [option.value, option.label]));

const extraState = () => ({
  spriteTagsByCharacter: {},
  isAddDialogOpen: false, addTargetGroupId: undefined, addDefaultValues: { name: '', description: '', shortcut: '', tagIds: [] },
  dialogAvatar: undefined, editGroups: [],
  crop: { open: false, file: null },
  groupDialog: { open: false, index: -1, defaults: { name: '', tags: [] } },
  groupMenu: { open: false, index: -1, x: 0, y: 0 },
});

const extraActions = {
  setSpriteTags({ state }, { tags }) {
    state.spriteTagsByCharacter = Object.fromEntries(Object.entries(tags ?? {})
      .filter(([key]) => key.startsWith('characterSprites:')).map(([key, value]) => [key.slice('characterSprites:'.length), value]));
  },
  openAddDialog({ state }, { groupId }) {
    Object.assign(state, { isAddDialogOpen: true, addTargetGroupId: groupId, dialogAvatar: undefined, editGroups: [] });
  },
  closeAddDialog({ state }) { Object.assign(state, { isAddDialogOpen: false, dialogAvatar: undefined }); },
  setEditGroups({ state }, { groups }) { state.editGroups = groups; },
  setDialogAvatar({ state }, { avatar }) { state.dialogAvatar = avatar; },
  openCrop({ state }, { file }) { state.crop = { open: true, file }; },
  closeCrop({ state }) { state.crop = { open: false, file: null }; },
  openGroupDialog({ state }, { index }) {
    const group = state.editGroups[index];
    state.groupDialog = { open: true, index: group ? index : -1, defaults: { name: group?.name ?? '', tags: [...(group?.tags ?? [])] } };
  },
  closeGroupDialog({ state }) { state.groupDialog = { open: false, index: -1, defaults: { name: '', tags: [] } }; },
  openGroupMenu({ state }, { index, x, y }) { state.groupMenu = { open: true, index, x, y }; },
  closeGroupMenu({ state }) { state.groupMenu = { open: false, index: -1, x: 0, y: 0 }; },
};

function extendViewData(state) {
  const selected = state.selectedItemId ? state.data.items?.[state.selectedItemId] : undefined;
  const dialogCharacterId = state.isEditDialogOpen ? state.editItemId : undefined;
  const options = spriteTagOptions(state, dialogCharacterId);
  const selectedNames = tagNameMap(spriteTagOptions(state, selected?.id));
  return {
    selectedAvatarFileId: selected?.fileId ?? null,
    selectedGroupCards: spriteGroupCards(selected?.spriteGroups ?? [], selectedNames),
    isAddDialogOpen: state.isAddDialogOpen, addForm: ADD_CHARACTER_FORM, addDefaultValues: state.addDefaultValues,
    dialogAvatarFileId: state.dialogAvatar?.fileId ?? (state.isEditDialogOpen ? state.data.items?.[state.editItemId]?.fileId : undefined) ?? null,
    editGroupCards: spriteGroupCards(state.editGroups, tagNameMap(options)),
    hasEditGroups: state.editGroups.length > 0,
    cropOpen: state.crop.open, cropFile: state.crop.file,
    groupDialogOpen: state.groupDialog.open, groupForm: spriteGroupForm(state.groupDialog.index >= 0, options), groupDefaults: state.groupDialog.defaults,
    groupMenuOpen: state.groupMenu.open, groupMenuX: state.groupMenu.x, groupMenuY: state.groupMenu.y,
    groupMenuItems: spriteGroupMenuItems(state.groupMenu.index, state.editGroups.length),
  };
}

export const charactersStore = createMediaResourcePageStore({
  itemType: 'character', resourceType: 'characters', title: 'Characters', selectedResourceId: 'characters', resourceCategory: 'assets',
  uploadText: 'Add', imageHeight: 150, maxWidth: 300,
  centerItemContextMenuItems: [{ label: 'Edit', value: 'edit-item' }, { label: 'Delete', value: 'delete-item' }],
  buildMediaItem: characterCard, buildDetailFields: characterDetailFields, createEditForm: () => EDIT_CHARACTER_FORM,
  hiddenMobileDetailSlots: ['character-avatar'],
  tagging: { scopeKey: 'characters', tagFilterPlaceholder: 'Filter tags' },
  extraState, extraActions, extendViewData,
});
