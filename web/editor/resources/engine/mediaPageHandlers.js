// The handlers of a media resource page: mounting on the project state, refresh after changes, selection,
// the edit and folder dialogs, search, keyboard, touch layout, explorer actions and tags.
import { createTagHandlers } from '../tags/tagHandlers.js';
import { isFolder } from './collection.js';
import { createExplorerActionHandlers } from './explorerActions.js';
import { createKeyboardScope, zoomGroupView } from './keyboardScope.js';
import { waitForState } from './projectState.js';

const FILE_COLLECTIONS = new Set(['images', 'sounds', 'videos', 'fonts', 'spritesheets']);

/** The collection with each item's file type and size from its file record. */
export function collectionWithFiles(state, resourceType) {
  const collection = state?.[resourceType] ?? { items: {}, tree: [] };
  if (!FILE_COLLECTIONS.has(resourceType)) return collection;
  const files = state?.files?.items ?? {};
  const items = Object.fromEntries(Object.entries(collection.items ?? {}).map(([id, item]) => {
    const record = files[item?.fileId];
    return [id, record ? { ...item, fileType: record.mimeType, fileSize: record.size } : item];
  }));
  return { items, tree: collection.tree ?? [] };
}

export function createMediaResourcePageHandlers(config) {
  const { resourceType, subscriptions = () => [], getEditValues = (item) => ({ name: item?.name ?? '', description: item?.description ?? '' }) } = config;
  const tagging = config.tagging ?? {};

  function syncData(deps, repositoryState) {
    if (config.syncData) return config.syncData(deps, repositoryState);
    deps.store.setTagsData({ tagsData: repositoryState?.tags?.[tagging.scopeKey] });
    deps.store.setData({ data: collectionWithFiles(repositoryState, resourceType) });
    return undefined;
  }

  function selectItemById(deps, id) {
    if (config.selectItemById) return config.selectItemById(deps, id);
    const item = deps.store.getState().data.items?.[id];
    if (!item) return undefined;
    if (isFolder(item)) deps.store.setSelectedFolderId({ folderId: id });
    else deps.store.setSelectedItemId({ itemId: id });
    return undefined;
  }

  async function refreshData(deps, { selectId, deletedId } = {}) {
    const shows = (state) => {
      const items = state?.[resourceType]?.items ?? {};
      return (!selectId || Boolean(items[selectId])) && (!deletedId || !items[deletedId]);
    };
    const state = await waitForState(deps.projectService, shows);
    syncData(deps, state);
    if (selectId) selectItemById(deps, selectId);
    deps.render();
    if (selectId) deps.refs.fileExplorer?.selectItem?.({ id: selectId });
  }

  const refresh = (deps, options) => refreshData(deps, options);
  const explorer = createExplorerActionHandlers({ resourceType, refresh });
  const tags = createTagHandlers({ ...tagging, refresh });

  function focusScope(deps) {
    deps.refs.keyboardScope?.focus?.({ preventScroll: true });
  }

  function openEditDialogWithValues(deps, itemId) {
    const item = deps.store.getState().data.items?.[itemId];
    if (!item || isFolder(item)) return;
    deps.store.openEditDialog({ itemId, values: getEditValues(item), previewFileId: config.getEditPreviewFileId?.(item) });
    deps.render();
    deps.refs.editForm?.reset?.();
  }

  function openFolderNameDialogWithValues(deps, itemId) {
    const item = deps.store.getState().data.items?.[itemId];
    if (!item) return;
    deps.store.openFolderNameDialog({ itemId, name: item.name });
    deps.render();
  }

  function selectItem(deps, itemId) {
    const item = deps.store.getState().data.items?.[itemId];
    if (!item) return;
    if (isFolder(item)) deps.store.setSelectedFolderId({ folderId: itemId });
    else deps.store.setSelectedItemId({ itemId });
    deps.render();
    if (!isFolder(item)) deps.refs.groupview?.scrollItemIntoView?.({ itemId });
    focusScope(deps);
  }

  const keyboardScopeOf = (deps) => createKeyboardScope({
    getExplorer: () => deps.refs.fileExplorer,
    isNavigationBlocked: () => config.isNavigationBlocked?.(deps) ?? false,
    onEnterKey: (item) => config.onEnterKey?.(deps, item),
  });

  return {
    ...tags,
    ...explorer,
    refreshData,
    openEditDialogWithValues,
    openFolderNameDialogWithValues,
    handleBeforeMount(deps) {
      deps.store.setTouchMode({ uiConfig: deps.appService.getUIConfig?.() });
      let closed = false;
      const cleanups = [];
      deps.projectService.ensureRepository().then(() => {
        if (closed) return;
        cleanups.push(deps.projectService.subscribeProjectState(({ repositoryState }) => {
          syncData(deps, repositoryState);
          deps.render();
        }));
        for (const subscription of subscriptions(deps)) cleanups.push(() => subscription.unsubscribe?.());
      }).catch((error) => console.error('Failed to open the project:', error));
      return () => {
        closed = true;
        cleanups.forEach((cleanup) => cleanup());
      };
    },
    handleAfterMount: (deps) => requestAnimationFrame(() => focusScope(deps)),
    handleFileExplorerSelectionChanged(deps, { _event }) {
      selectItem(deps, _event.detail?.itemId ?? _event.detail?.id);
    },
    handleFileExplorerDoubleClick(deps, { _event }) {
      const id = _event.detail?.itemId ?? _event.detail?.id;
      if (config.onItemDoubleClick) return config.onItemDoubleClick(deps, id);
      return openEditDialogWithValues(deps, id);
    },
    handleFileExplorerKeyboardScopeClick: (deps) => focusScope(deps),
    handleFileExplorerKeyboardScopeKeyDown: (deps, { _event }) => zoomGroupView(_event, deps.refs.groupview) || keyboardScopeOf(deps)(_event),
    handleItemClick(deps, { _event }) {
      const itemId = _event.detail?.itemId;
      selectItem(deps, itemId);
      deps.refs.fileExplorer?.selectItem?.({ id: itemId });
    },
    handleItemDoubleClick: (deps, { _event }) => openEditDialogWithValues(deps, _event.detail?.itemId),
    handleItemEdit: (deps, { _event }) => openEditDialogWithValues(deps, _event.detail?.itemId),
    handleFolderNameDialogClose(deps) {
      deps.store.closeFolderNameDialog();
      deps.render();
    },
    async handleFolderNameFormAction(deps, { _event }) {
      if (_event.detail?.actionId !== 'submit') return;
      const name = String(_event.detail?.values?.name ?? '').trim();
      if (!name) {
        deps.appService.showAlert({ message: 'Folder name is required.', title: 'Warning' });
        return;
      }
      const itemId = deps.store.getState().folderNameDialogItemId;
      await explorer.handleFileExplorerAction(deps, { _event: { detail: { value: 'rename-item-confirmed', itemId, newName: name } } });
      deps.store.closeFolderNameDialog();
      deps.render();
    },
    handleSearchInput(deps, { _event }) {
      deps.store.setSearchQuery({ value: _event.detail?.value ?? '' });
      deps.render();
    },
    handleMobileFileExplorerOpen(deps) {
      deps.store.setMobileFileExplorerOpen({ open: true });
      deps.render();
      const { selectedItemId } = deps.store.getState();
      if (selectedItemId) deps.refs.fileExplorer?.selectItem?.({ id: selectedItemId });
    },
    handleMobileFileExplorerClose(deps) {
      deps.store.setMobileFileExplorerOpen({ open: false });
      deps.render();
    },
    handleMobileDetailSheetClose(deps) {
      deps.store.clearSelection();
      deps.render();
    },
  };
}
