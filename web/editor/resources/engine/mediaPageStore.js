// The store of a media resource page (images, sounds, videos, fonts): the collection, selection, search,
// pending uploads, the edit and folder dialogs, the touch layout and the tag state.
import { buildResourceGroups, explorerItemsOf, flattenCollection } from './collection.js';
import { createTagActions, createTagState, filterGroupsByTags, knownTagIds, itemTagIds, tagNamesOf, tagViewData, withFormTags } from '../tags/tagState.js';

export const FOLDER_FORM = {
  title: 'Edit Folder',
  fields: [{ name: 'name', type: 'input-text', label: 'Name', required: true }],
  actions: { buttons: [{ id: 'submit', label: 'Save', validate: true }] },
};

export const FOLDER_MENU = [{ label: 'New Folder', value: 'new-child-folder' }, { label: 'Rename', value: 'rename-item' }, { label: 'Delete', value: 'delete-item' }];
export const ITEM_MENU = [{ label: 'Rename', value: 'rename-item' }, { label: 'Delete', value: 'delete-item' }];
export const EMPTY_MENU = [{ label: 'New Folder', value: 'new-item' }];
export const LARGE_COLLECTION = 100;

const text = (value) => String(value ?? '').toLowerCase();

/** Plain substring search: the query is never a pattern. */
export const defaultMatchesSearch = (item, query, { tagNames = [] } = {}) => text(item.name).includes(query)
  || text(item.description).includes(query) || tagNames.some((name) => name.includes(query));

export const isTouchConfig = (config) => config?.id === 'touch' || config?.inputMode === 'touch';

// The tree derivations of one collection, kept while the (immutable) collection is the same object: a search
// keystroke or a selection then costs a filter, not a walk of the whole tree, and the explorer gets the same rows.
const derivedByCollection = new WeakMap();

export function derivedCollection(data, title) {
  const known = derivedByCollection.get(data);
  if (known?.title === title) return known;
  const flat = flattenCollection(data);
  const derived = { title, flat, explorerItems: explorerItemsOf(flat), groups: buildResourceGroups(data, title, flat) };
  derivedByCollection.set(data, derived);
  return derived;
}

const sameCards = (a, b) => a.length === b.length && a.every((card, index) => card === b[index]);
const sameGroup = (a, b) => a.id === b.id && a.name === b.name && a.fullLabel === b.fullLabel && sameCards(a.children, b.children);
const sameGroups = (a, b) => a.length === b.length && a.every((group, index) => sameGroup(group, b[index]));

export function createMediaResourcePageStore(config) {
  const cfg = {
    selectedResourceId: config.resourceType, resourceCategory: 'assets', imageHeight: 150, maxWidth: 400, showZoomControls: false,
    searchPlaceholder: 'Search...', previewMenuLabel: 'Preview', matchesSearch: defaultMatchesSearch,
    buildDetailFields: () => [], buildMediaItem: (item) => item, createEditForm: () => ({}), hiddenMobileDetailSlots: [],
    extendViewData: () => ({}), tagging: {}, ...config,
  };
  const menu = cfg.centerItemContextMenuItems ?? [
    { label: 'Edit', value: 'edit-item' }, ...(cfg.previewMenuLabel ? [{ label: cfg.previewMenuLabel, value: 'preview-item' }] : []), { label: 'Delete', value: 'delete-item' },
  ];
  const selectedItem = (state) => (state.selectedItemId ? state.data.items?.[state.selectedItemId] : undefined);
  const tagActions = createTagActions(selectedItem);

  const buildCard = (item, state) => ({ ...cfg.buildMediaItem(item, state), isInteractive: true, isSelected: item.id === state.selectedItemId, tagIds: itemTagIds(item) });
  // With `itemOnlyCards` a card depends on its item alone, so the same card object comes back while the item is
  // unchanged: the grid then redraws only what changed.
  const cards = new WeakMap();
  function cardOf(item, state) {
    if (!cfg.itemOnlyCards) return buildCard(item, state);
    const selected = item.id === state.selectedItemId;
    let pair = cards.get(item);
    if (!pair) cards.set(item, (pair = {}));
    pair[selected] ??= buildCard(item, state);
    return pair[selected];
  }

  // A child component compares its properties as JSON. The shown groups are kept while every group holds the
  // same cards, and they write out as their revision: a keystroke then never writes ten thousand cards out twice,
  // and the grid still redraws whenever a card or group changed.
  let shown = null;
  let revision = 0;
  function keptGroups(groups) {
    if (shown && sameGroups(shown, groups)) return shown;
    revision += 1;
    const written = { revision };
    Object.defineProperty(groups, 'toJSON', { value: () => written });
    shown = groups;
    return groups;
  }

  function visibleGroups(state) {
    const query = state.searchQuery.trim().toLowerCase();
    const finished = new Set(state.pendingUploads.map((entry) => entry.resolvedItemId).filter(Boolean));
    const groups = derivedCollection(state.data, cfg.title).groups.map((group) => {
      const shown = group.children
        .filter((item) => !query || cfg.matchesSearch(item, query, { tagNames: tagNamesOf(state.tagsData, item) }))
        .map((item) => cardOf(item, state));
      const pending = state.pendingUploads.filter((entry) => (entry.parentId ?? '_root') === group.id)
        .map((entry) => ({ ...(cfg.buildPendingMediaItem?.(entry) ?? entry), isProcessing: true, isInteractive: false }));
      const kept = shown.filter((card) => !(finished.has(card.id) && pending.some((entry) => entry.resolvedItemId === card.id)));
      return { ...group, children: [...kept, ...pending] };
    });
    const stays = (group) => group.children.length > 0 || (cfg.keepGroupsNamedBySearch && text(group.name).includes(query));
    const searched = query ? groups.filter(stays) : groups;
    return keptGroups(filterGroupsByTags(searched, state.activeTagIds));
  }

  return {
    createInitialState: () => ({
      data: { items: {}, tree: [] }, pendingUploads: [], selectedItemId: undefined, selectedFolderId: undefined, searchQuery: '',
      isEditDialogOpen: false, editItemId: undefined, editDefaultValues: { name: '', description: '' }, editPreviewFileId: undefined,
      editUploadResult: undefined, isFolderNameDialogOpen: false, folderNameDialogItemId: undefined,
      folderNameDialogDefaultValues: { name: '' }, isTouchMode: false, isMobileFileExplorerOpen: false, ...createTagState(),
      ...(cfg.extraState?.() ?? {}),
    }),
    ...tagActions,
    ...(cfg.extraActions ?? {}),
    setData({ state }, { data }) {
      const keepDraft = state.detailTagIdsDirty;
      state.data = data ?? { items: {}, tree: [] };
      if (state.selectedItemId && !state.data.items?.[state.selectedItemId]) state.selectedItemId = undefined;
      if (state.selectedFolderId && !state.data.items?.[state.selectedFolderId]) state.selectedFolderId = undefined;
      if (!keepDraft) state.detailTagIds = knownTagIds(state.tagsData, itemTagIds(selectedItem(state)));
    },
    setSelectedItemId({ state }, { itemId }) {
      state.selectedItemId = itemId;
      state.selectedFolderId = undefined;
      state.detailTagIds = knownTagIds(state.tagsData, itemTagIds(selectedItem(state)));
      state.detailTagIdsDirty = false;
      if (state.isTouchMode) state.isMobileFileExplorerOpen = false;
    },
    setSelectedFolderId({ state }, { folderId }) {
      state.selectedFolderId = folderId;
      state.selectedItemId = undefined;
    },
    clearSelection({ state }) {
      state.selectedItemId = undefined;
      state.selectedFolderId = undefined;
    },
    setSearchQuery({ state }, { value }) { state.searchQuery = String(value ?? ''); },
    addPendingUploads({ state }, { uploads }) { state.pendingUploads.push(...uploads); },
    removePendingUpload({ state }, { id }) { state.pendingUploads = state.pendingUploads.filter((entry) => entry.id !== id); },
    clearPendingUploads({ state }, { ids }) { state.pendingUploads = state.pendingUploads.filter((entry) => !ids.includes(entry.id)); },
    resolvePendingUpload({ state }, { id, itemId }) {
      const entry = state.pendingUploads.find((candidate) => candidate.id === id);
      if (entry) entry.resolvedItemId = itemId;
    },
    openEditDialog({ state }, { itemId, values, previewFileId }) {
      Object.assign(state, { isEditDialogOpen: true, editItemId: itemId, editDefaultValues: values, editPreviewFileId: previewFileId, editUploadResult: undefined });
    },
    setEditUploadResult({ state }, { uploadResult }) {
      state.editUploadResult = uploadResult;
      state.editPreviewFileId = uploadResult?.thumbnailFileId ?? uploadResult?.fileId ?? state.editPreviewFileId;
    },
    closeEditDialog({ state }) { Object.assign(state, { isEditDialogOpen: false, editItemId: undefined, editUploadResult: undefined }); },
    openFolderNameDialog({ state }, { itemId, name }) {
      Object.assign(state, { isFolderNameDialogOpen: true, folderNameDialogItemId: itemId, folderNameDialogDefaultValues: { name: name ?? '' } });
    },
    closeFolderNameDialog({ state }) { state.isFolderNameDialogOpen = false; },
    setTouchMode({ state }, { uiConfig }) {
      state.isTouchMode = isTouchConfig(uiConfig);
      if (state.isTouchMode) state.searchQuery = '';
    },
    setMobileFileExplorerOpen({ state }, { open }) { state.isMobileFileExplorerOpen = Boolean(open); },

    selectSelectedItem: ({ state }) => selectedItem(state),
    selectConfig: () => cfg,
    selectVisibleImageOrder: ({ state }) => visibleGroups(state).flatMap((group) => group.children.filter((card) => !card.isProcessing).map((card) => card.id)),
    selectViewData({ state }) {
      const { flat, explorerItems } = derivedCollection(state.data, cfg.title);
      const selected = selectedItem(state);
      const folder = state.selectedFolderId ? state.data.items?.[state.selectedFolderId] : undefined;
      const detailFields = selected ? cfg.buildDetailFields(selected, state) : folder ? [{ type: 'text', label: 'Type', value: 'folder' }] : [];
      const base = {
        title: cfg.title, resourceCategory: cfg.resourceCategory, selectedResourceId: cfg.selectedResourceId,
        flatItems: flat, explorerItems, startCollapsed: flat.length > LARGE_COLLECTION,
        groups: visibleGroups(state), selectedItemId: state.selectedItemId, selectedFolderId: state.selectedFolderId,
        selectedName: String((selected ?? folder)?.name ?? ''), hasSelection: Boolean(selected || folder), isFolderSelected: Boolean(folder),
        detailFields: state.isTouchMode ? detailFields.filter((field) => !cfg.hiddenMobileDetailSlots.includes(field.slot)) : detailFields,
        searchQuery: state.searchQuery, searchPlaceholder: cfg.searchPlaceholder, uploadText: cfg.uploadText,
        acceptedFileTypes: cfg.acceptedFileTypes, imageHeight: cfg.imageHeight, maxWidth: cfg.maxWidth, showZoomControls: cfg.showZoomControls,
        folderContextMenuItems: FOLDER_MENU, itemContextMenuItems: ITEM_MENU, emptyContextMenuItems: EMPTY_MENU, centerItemContextMenuItems: menu,
        isEditDialogOpen: state.isEditDialogOpen, editForm: cfg.createEditForm(state), editDefaultValues: state.editDefaultValues,
        editPreviewFileId: state.editPreviewFileId ?? null,
        isFolderNameDialogOpen: state.isFolderNameDialogOpen, folderNameForm: FOLDER_FORM, folderNameDialogDefaultValues: state.folderNameDialogDefaultValues,
        isTouchMode: state.isTouchMode, isDesktop: !state.isTouchMode, isMobileFileExplorerOpen: state.isMobileFileExplorerOpen,
        showMobileDetail: state.isTouchMode && Boolean(selected),
        ...tagViewData(state, cfg.tagging),
        selectedItemTagIds: itemTagIds(selected),
      };
      return withFormTags({ ...base, ...cfg.extendViewData(state, base) }, state.tagsData);
    },
  };
}
