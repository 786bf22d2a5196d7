// The scene map's events: the board's gestures become stored positions and settings, the menus and forms
// create, edit, mark and delete scenes, and a double click opens the scene editor.
import { explorerKeyOf, isTyping } from '../../resources/engine/keyboardScope.js';
import { buildItems, defaultSceneName, explorerRows, firstLineActions, restoredView, viewKeys } from './sceneItems.js';

const IN_USE = 'Cannot delete resource, it is currently in use.';
const HIDE_HINT = 'scenesMap.hideAddSceneHint';
const runtimes = new WeakMap();

const projectIdOf = (deps) => deps.appService.getPayload()?.p ?? deps.appService.getCurrentProjectId?.();
const alertError = (deps, message) => deps.appService.showAlert({ title: 'Error', message });
const selectedKey = (deps) => `scenesMap.selectedSceneIdByProject.${projectIdOf(deps)}`;

/**
 * Runs one store change. A thrown error or a refusal ({valid: false}) is told to the writer: `message` is the
 * text, or makes it from the error. Answers whether the change went through.
 */
async function attempt(deps, change, message) {
  let result;
  try {
    result = await change();
  } catch (error) {
    result = { valid: false, error };
  }
  if (result?.valid !== false) return true;
  await alertError(deps, typeof message === 'function' ? message(result.error) : message);
  return false;
}

const ownMessage = (fallback) => (error) => error?.message || fallback;

/** What a failed task tells the writer: the error's own message, else `fallback`. */
const failed = (deps, fallback) => (error) => {
  console.error('[scenes]', error);
  return alertError(deps, ownMessage(fallback)(error));
};
const UPDATE_FAILED = 'Failed to update scene.';
const CREATE_FAILED = 'Failed to create scene.';

function windowSize() {
  return { width: window.innerWidth || 1200, height: window.innerHeight || 800 };
}

async function loadOverviews(deps) {
  const runtime = runtimes.get(deps.store);
  const request = ++runtime.overviewRequest;
  const sceneIds = deps.store.getState().items.map((item) => item.id);
  const overviews = await deps.projectService.loadSceneOverviews({ sceneIds });
  if (request !== runtime.overviewRequest) return;
  runtime.overviews = overviews ?? {};
  deps.store.setItems({ items: buildItems(deps.projectService.getDomainState(), runtime.overviews), overviews: runtime.overviews, tree: sceneTree(deps) });
  deps.render();
}

const sceneTree = (deps) => deps.projectService.getRepositoryState()?.scenes ?? null;

function reload(deps) {
  const runtime = runtimes.get(deps.store);
  deps.store.setItems({ items: buildItems(deps.projectService.getDomainState(), runtime.overviews), overviews: runtime.overviews, tree: sceneTree(deps) });
  deps.render();
  loadOverviews(deps).catch((error) => console.error('[scenes] overviews failed:', error));
}

export function handleBeforeMount(deps) {
  runtimes.set(deps.store, { overviewRequest: 0, overviews: {}, unsubscribe: null });
  const onKeyDown = (event) => cancelPlacement(deps, event);
  window.addEventListener('keydown', onKeyDown);
  return () => {
    window.removeEventListener('keydown', onKeyDown);
    runtimes.get(deps.store)?.unsubscribe?.();
  };
}

/** Escape takes back an armed "Add Scene" before the writer has clicked the board. */
function cancelPlacement(deps, event) {
  if (event.key !== 'Escape' || event.defaultPrevented || !deps.store.getState().isPlacing) return;
  event.preventDefault();
  deps.store.armPlacement({ value: false });
  deps.render();
}

/** Loads the map; a failure is told to the writer rather than left as a blank board. */
export async function handleAfterMount(deps) {
  try {
    await loadMap(deps);
  } catch (error) {
    await failed(deps, 'Failed to load scenes.')(error);
  }
}

async function loadMap(deps) {
  const runtime = runtimes.get(deps.store);
  await deps.projectService.ensureRepository();
  const items = buildItems(deps.projectService.getDomainState());
  const remembered = deps.appService.getUserConfig(selectedKey(deps));
  deps.store.setItems({ items, overviews: {}, tree: sceneTree(deps) });
  deps.store.setHintHidden({ value: deps.appService.getUserConfig(HIDE_HINT) === true });
  if (items.some((item) => item.id === remembered)) deps.store.setSelectedScene({ sceneId: remembered });
  deps.render();
  deps.refs.whiteboard?.handleInitialZoomAndPanSetup?.(startingView(deps, items));
  if (remembered) deps.refs.whiteboard?.selectItem?.({ itemId: remembered });
  runtime.unsubscribe = deps.projectService.subscribeProjectState(() => reload(deps), { emitCurrent: false });
  await loadOverviews(deps);
}

/** The stored view of this project's board, or the default one. */
function startingView(deps, items) {
  const keys = viewKeys(projectIdOf(deps));
  const stored = Object.fromEntries(Object.entries(keys).map(([name, key]) => [name, deps.appService.getUserConfig(key)]));
  const { view, store } = restoredView(stored, items, windowSize());
  if (store) Object.entries(keys).forEach(([name, key]) => deps.appService.setUserConfig(key, view[name]));
  return view;
}

function select(deps, sceneId) {
  deps.store.setSelectedScene({ sceneId });
  deps.appService.setUserConfig(selectedKey(deps), sceneId);
  deps.render();
}

export const handleItemSelected = (deps, { _event }) => select(deps, _event.detail.itemId);

/** A scene chosen in the explorer is selected on the board too. */
export function selectFromExplorer(deps, sceneId) {
  select(deps, sceneId);
  deps.refs.whiteboard?.selectItem?.({ itemId: sceneId });
}

/**
 * Keys in the scene list: ArrowDown/j and ArrowUp/k select the next or previous scene (Ctrl+D / Ctrl+U ten of
 * them), stopping at the ends, the first key with nothing selected takes the first scene; Enter opens the
 * selected scene in the scene editor. Folders are passed over: the map selects only scenes.
 */
export function handleExplorerKeyDown(deps, { _event }) {
  const action = explorerKeyOf(_event);
  if (isTyping(_event) || !action || action.kind === 'expand') return;
  _event.preventDefault();
  const { selectedSceneId, tree } = deps.store.getState();
  const ids = explorerRows(tree, selectedSceneId).filter((row) => row.folder !== 'true').map((row) => row.id);
  const at = ids.indexOf(selectedSceneId);
  if (action.kind === 'enter') {
    if (at >= 0) openScene(deps, selectedSceneId);
    return;
  }
  const step = action.direction === 'next' ? action.distance : -action.distance;
  const next = ids[at < 0 ? 0 : Math.min(ids.length - 1, Math.max(0, at + step))];
  if (next && next !== selectedSceneId) selectFromExplorer(deps, next);
}

function openScene(deps, sceneId) {
  deps.appService.navigate('/project/scene-editor', { p: projectIdOf(deps), s: sceneId });
}

export const handleItemDoubleClick = (deps, { _event }) => openScene(deps, _event.detail.itemId);

export async function handleItemPositionChanged(deps, { _event }) {
  const { itemId, x, y } = _event.detail ?? {};
  if (typeof itemId !== 'string' || !Number.isFinite(x) || !Number.isFinite(y)) {
    console.warn('[scenes] invalid position payload from whiteboard');
    return;
  }
  const item = deps.store.getState().items.find((entry) => entry.id === itemId);
  if (!item || (item.x === x && item.y === y)) return;
  deps.store.moveItem({ itemId, x, y });
  const moved = await attempt(deps, () => deps.projectService.updateSceneItem({ sceneId: itemId, data: { position: { x, y } } }), UPDATE_FAILED);
  // The box goes back to the stored position.
  if (!moved) reload(deps);
}

export function handleZoomChanged(deps, { _event }) {
  deps.appService.setUserConfig(viewKeys(projectIdOf(deps)).zoomLevel, _event.detail.zoomLevel);
}

export function handlePanChanged(deps, { _event }) {
  const keys = viewKeys(projectIdOf(deps));
  deps.appService.setUserConfig(keys.panX, _event.detail.panX);
  deps.appService.setUserConfig(keys.panY, _event.detail.panY);
}

export function handleAddSceneClick(deps) {
  deps.store.armPlacement({ value: true });
  deps.render();
}

export function handleCanvasClick(deps, { _event }) {
  if (!deps.store.getState().isPlacing) return undefined;
  return addScene(deps, _event.detail);
}

export const handleCanvasContextMenu = (deps, { _event }) => addScene(deps, _event.detail);

const addScene = (deps, spot) => openSceneForm(deps, spot).catch(failed(deps, CREATE_FAILED));

function folderOptions(domain) {
  return Object.values(domain?.scenes ?? {}).filter((scene) => scene.type === 'folder').map((folder) => ({ value: folder.id, label: folder.name }));
}

async function openSceneForm(deps, { whiteboardX, whiteboardY }) {
  deps.store.armPlacement({ value: false });
  deps.render();
  const folders = folderOptions(deps.projectService.getDomainState());
  const fields = [{ name: 'name', type: 'input-text', label: 'Name', required: true }];
  if (folders.length > 0) fields.push({ name: 'folderId', type: 'select', label: 'Folder', options: folders });
  const result = await deps.appService.showFormDialog({
    form: { title: 'Add Scene', fields, actions: { buttons: [{ id: 'submit', label: 'Add Scene', validate: true }] } },
  });
  if (result?.actionId !== 'submit') return;
  await createScene(deps, {
    name: String(result.values?.name ?? '').trim() || defaultSceneName(new Date()),
    parentId: result.values?.folderId || null,
    position: { x: Math.round(whiteboardX), y: Math.round(whiteboardY) },
  });
}

async function createScene(deps, { name, parentId, position }) {
  const created = await attempt(deps, () => deps.projectService.createSceneWithInitialContent({
    sceneId: `scene-${deps.projectService.createId()}`, name, parentId, position: 'last', data: { position },
    sectionName: 'Section 1', lineData: { actions: firstLineActions(deps.projectService.getRepositoryState()) },
  }), ownMessage(CREATE_FAILED));
  if (!created) return;
  deps.appService.setUserConfig(HIDE_HINT, true);
  deps.store.setHintHidden({ value: true });
  reload(deps);
}

export function handleHintClose(deps) {
  deps.appService.setUserConfig(HIDE_HINT, true);
  deps.store.setHintHidden({ value: true });
  deps.render();
}

const MENU = [
  { label: 'Open', value: 'open' }, { label: 'Preview', value: 'preview' }, { label: 'Edit', value: 'edit' },
  { label: 'Set Initial Scene', value: 'initial' }, { label: 'Delete', value: 'delete' },
];

export const handleItemContextMenu = (deps, { _event }) => sceneMenu(deps, _event.detail).catch(failed(deps, UPDATE_FAILED));

async function sceneMenu(deps, { itemId, x, y }) {
  select(deps, itemId);
  const chosen = await deps.appService.showDropdownMenu({ items: MENU, x, y });
  const action = chosen?.item?.value;
  if (action === 'open') openScene(deps, itemId);
  if (action === 'preview') showPreview(deps, itemId);
  if (action === 'edit') await editScene(deps, itemId);
  if (action === 'initial') await attempt(deps, () => deps.projectService.setInitialScene({ sceneId: itemId }), ownMessage('Failed to set initial scene.'));
  if (action === 'delete') await deleteScene(deps, itemId);
}

/** The full preview over the map, playing the scene from its start. */
function showPreview(deps, sceneId) {
  deps.store.setPreview({ visible: true, sceneId, muted: deps.appService.getUserConfig('sceneEditor.isMuted') === true });
  deps.render();
}

export function handlePreviewClose(deps) {
  deps.store.setPreview({ visible: false });
  deps.render();
}

async function editScene(deps, sceneId) {
  const scene = deps.projectService.getDomainState()?.scenes?.[sceneId];
  const result = await deps.appService.showFormDialog({
    form: {
      title: 'Edit Scene',
      fields: [{ name: 'name', type: 'input-text', label: 'Name' }, { name: 'description', type: 'input-textarea', label: 'Description' }],
      actions: { buttons: [{ id: 'submit', label: 'Save' }] },
    },
    defaultValues: { name: scene?.name ?? '', description: scene?.description ?? '' },
  });
  if (result?.actionId !== 'submit') return;
  const name = String(result.values?.name ?? '').trim();
  if (!name) {
    await deps.appService.showAlert({ title: 'Warning', message: 'Scene name is required.' });
    return;
  }
  await attempt(deps, () => deps.projectService.updateSceneItem({ sceneId, data: { name, description: result.values?.description ?? '' } }), UPDATE_FAILED);
}

async function deleteScene(deps, sceneId) {
  const name = deps.projectService.getDomainState()?.scenes?.[sceneId]?.name ?? sceneId;
  const confirmed = await deps.appService.showDialog({
    title: 'Delete Scene', message: `Delete the scene "${name}"?`, confirmText: 'Delete', cancelText: 'Cancel',
  });
  if (!confirmed) return;
  try {
    const result = await deps.projectService.deleteSceneIfUnused({ sceneId });
    if (result?.usage?.isUsed) {
      await alertError(deps, IN_USE);
      return;
    }
    if (!result?.deleted) await alertError(deps, 'Failed to delete resource.');
  } catch {
    await alertError(deps, 'Failed to delete resource.');
  }
}

const FOLDER_MENU = [{ label: 'New Folder', value: 'new-folder' }, { label: 'Rename', value: 'rename' }];

async function askFolderName(deps, title, name) {
  const result = await deps.appService.showFormDialog({
    form: { title, fields: [{ name: 'name', type: 'input-text', label: 'Name', required: true }], actions: { buttons: [{ id: 'submit', label: 'Save', validate: true }] } },
    defaultValues: { name },
  });
  const value = String(result?.values?.name ?? '').trim();
  return result?.actionId === 'submit' && value ? value : null;
}

/** A new folder in the scene tree: at the top, or last inside `parentId`. */
async function newFolder(deps, parentId) {
  const name = await askFolderName(deps, 'New Folder', 'New Folder');
  if (!name) return;
  const created = await attempt(deps, () => deps.projectService.createSceneItem({ name, parentId, position: 'last', data: { type: 'folder' } }), ownMessage('Failed to create folder.'));
  if (created) reload(deps);
}

async function renameFolder(deps, folderId) {
  const current = deps.projectService.getRepositoryState()?.scenes?.items?.[folderId];
  const name = await askFolderName(deps, 'Rename', current?.name ?? '');
  if (!name) return;
  await attempt(deps, () => deps.projectService.updateSceneItem({ sceneId: folderId, data: { name } }), UPDATE_FAILED);
}

export const handleNewFolderClick = (deps) => newFolder(deps, null).catch(failed(deps, 'Failed to create folder.'));

/** Right click in the explorer: a folder's menu, or the same menu as the scene's box. */
export function handleExplorerContextMenu(deps, { _event }) {
  _event.preventDefault();
  const row = _event.currentTarget;
  const spot = { itemId: row.dataset.sceneId, x: _event.clientX, y: _event.clientY };
  const menu = row.dataset.folder === 'true' ? folderMenu(deps, spot) : sceneMenu(deps, spot);
  return menu.catch(failed(deps, UPDATE_FAILED));
}

async function folderMenu(deps, { itemId, x, y }) {
  const chosen = await deps.appService.showDropdownMenu({ items: FOLDER_MENU, x, y });
  const action = chosen?.item?.value;
  if (action === 'new-folder') await newFolder(deps, itemId);
  if (action === 'rename') await renameFolder(deps, itemId);
}

const DRAG_TYPE = 'application/x-vlm-scene';

export function handleExplorerDragStart(deps, { _event }) {
  _event.dataTransfer?.setData(DRAG_TYPE, _event.currentTarget.dataset.sceneId);
}

export function handleExplorerDragOver(deps, { _event }) {
  if (_event.dataTransfer?.types?.includes(DRAG_TYPE)) _event.preventDefault();
}

/** Dropping a row on a folder puts it last inside; on a scene, just before that scene in its folder. */
export async function handleExplorerDrop(deps, { _event }) {
  _event.preventDefault();
  const sceneId = _event.dataTransfer?.getData(DRAG_TYPE);
  const target = _event.currentTarget.dataset;
  if (!sceneId || sceneId === target.sceneId) return;
  const placement = target.folder === 'true'
    ? { parentId: target.sceneId, position: 'last' }
    : { parentId: target.parentId || null, position: 'before', positionTargetId: target.sceneId };
  const moved = await attempt(deps, () => deps.projectService.reorderSceneItem({ sceneId, ...placement }), ownMessage(UPDATE_FAILED));
  if (moved) reload(deps);
}
