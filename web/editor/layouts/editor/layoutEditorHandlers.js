// The layout editor's events: the page is read from the repository, every field change updates the page and
// the canvas at once and queues the element's save; the page is rebuilt from the repository only once no
// element has an unsaved change; leaving waits for the saves.
import { filter } from 'rxjs';
import { createAlertThrottle, createElementPersister, failureText, OWNER_KINDS } from './elementPersistence.js';
import { createElementSaveQueue } from './elementSaveQueue.js';
import { ownerOfQuery, ownerRecord } from './editorState.js';
import { projectResolution, readOwner, runtimeOf, setRuntime } from './editorRuntime.js';
import { createElements, deleteElement, moveElement, renameElement, savePreview } from './elementCommands.js';
import { ADD_PREFIX, moveOfDrop } from './explorerMenus.js';
import { applyFieldChanges } from './fieldChange.js';
import { isImmediateField } from './immediateFields.js';
import { drawCanvas, handleBorderDrag, handleKeyboardMove, placeFrame, showElement } from './layoutCanvas.js';
import { KEYBOARD_MOVED } from './layoutEditorCanvas.js';
import { withPreviewField } from './previewData.js';
import { namesPreviewImage } from './previewRender.js';
import { subscribeRemoteChanges } from './remoteChanges.js';

function show(deps) {
  deps.render();
  placeFrame(deps);
}

/** Rebuilds the page from the repository; after a change made elsewhere its files are loaded again and it is redrawn. */
function reloadPage(deps) {
  const runtime = runtimeOf(deps);
  const remote = runtime.remoteChanged === true;
  runtime.remoteChanged = false;
  readOwner(deps, { assetsChanged: remote });
  show(deps);
  if (remote) drawCanvas(deps);
}

// A change made elsewhere never rebuilds the page over unsaved edits: the save queue reloads once they are stored.
function handleRemoteChange(deps) {
  const runtime = runtimeOf(deps);
  runtime.remoteChanged = true;
  if (!runtime.queue.hasPending()) reloadPage(deps);
}

export function handleBeforeMount(deps) {
  const owner = ownerOfQuery(deps.appService.getPayload?.() ?? {});
  const ownerKind = OWNER_KINDS[owner.kind];
  const alert = createAlertThrottle((message) => deps.appService.showAlert({ message, title: 'Error' }));
  const queue = createElementSaveQueue({
    chainOwner: deps.projectService,
    persist: createElementPersister({
      projectService: deps.projectService, kind: owner.kind, ownerId: owner.ownerId,
      storedElement: (id) => ownerRecord(deps.projectService.getRepositoryState(), owner)?.elements?.items?.[id],
    }),
    onFailure: (error, request) => {
      console.error('[layoutEditor] save failed', { [ownerKind.idKey]: owner.ownerId, elementId: request.elementId, error });
      alert(failureText(error));
    },
    publish: deps.subject ? (request) => deps.subject.dispatch(UPDATE_ELEMENT, request) : undefined,
    onIdle: () => reloadPage(deps),
  });
  setRuntime(deps, { owner, queue, assetsLoaded: false, projectData: undefined, drag: null });
  readOwner(deps);
  if (!owner.ownerId) deps.appService.showAlert({ message: `${ownerKind.label} is missing.`, title: 'Error' });
  const canvasEvents = subscribeCanvasEvents(deps);
  const remoteChanges = subscribeRemoteChanges(deps.subject, () => handleRemoteChange(deps));
  return () => {
    canvasEvents?.unsubscribe();
    remoteChanges?.unsubscribe();
    queue.dispose();
  };
}

const BORDER_DRAGS = ['border-drag-start', 'border-drag-move', 'border-drag-end'];
const UPDATE_ELEMENT = 'layoutEditor.updateElement';

// The canvas component's drags and arrow keys, and the debounced save requests, arrive on the application event bus.
function subscribeCanvasEvents(deps) {
  const ours = [...BORDER_DRAGS, KEYBOARD_MOVED, UPDATE_ELEMENT];
  return deps.subject?.pipe(filter(({ action }) => ours.includes(action))).subscribe(({ action, payload }) => {
    if (action === UPDATE_ELEMENT) runtimeOf(deps)?.queue.schedule(payload);
    else if (action === KEYBOARD_MOVED) handleKeyboardMove(deps, payload);
    else handleBorderDrag(deps, action, payload);
  });
}

export function handleAfterMount(deps) {
  const runtime = runtimeOf(deps);
  const resolution = projectResolution(deps);
  if (!deps.graphicsService || !deps.refs.layoutCanvas || !(resolution?.width > 0)) return;
  deps.refs.layoutCanvas.mountCanvas({ graphicsService: deps.graphicsService, resolution });
  runtime.assetsLoaded = false;
  placeFrame(deps);
  drawCanvas(deps);
}

/** The selected element as drawn: the measured size that the "fixed" width and height modes take. */
export function handleSelectionMeasured(deps, { _event }) {
  _event.stopPropagation();
  deps.store.setMeasuredSize({ measuredSize: _event.detail ?? undefined });
}

export function flushPending(deps) {
  return runtimeOf(deps)?.queue.flush() ?? Promise.resolve(true);
}

function select(deps, elementId) {
  if (!elementId) return;
  deps.store.setSelectedElement({ elementId });
  show(deps);
  deps.refs.explorer?.selectItem?.({ id: elementId });
}

export const handleExplorerItemClick = (deps, { _event }) => select(deps, _event.detail?.itemId);

async function runMenuAction(deps, value, itemId, detail = {}) {
  if (typeof value !== 'string') return;
  if (value.startsWith(ADD_PREFIX)) {
    const createdId = await createElements(deps, value.slice(ADD_PREFIX.length), itemId);
    drawCanvas(deps);
    select(deps, createdId ?? deps.store.getState().selectedId);
    return;
  }
  if (value === 'rename-item-confirmed') await renameElement(deps, itemId, detail.newName);
  if (value === 'delete-item') await deleteElement(deps, itemId);
  show(deps);
  drawCanvas(deps);
}

export const handleExplorerAction = (deps, { _event }) => {
  const detail = _event.detail ?? {};
  return runMenuAction(deps, detail.value ?? detail.item?.value, detail.itemId, detail);
};

export async function handleEmptyAreaContextMenu(deps, { _event }) {
  _event.preventDefault();
  const items = deps.store.selectViewData().emptyMenuItems;
  const chosen = await deps.appService.showDropdownMenu({ items, x: _event.clientX, y: _event.clientY });
  await runMenuAction(deps, chosen?.item?.value ?? chosen?.value, undefined);
}

export async function handleExplorerMove(deps, { _event }) {
  const { source, target, position } = _event.detail ?? {};
  if (!source || !target) return;
  await moveElement(deps, source.id, moveOfDrop({ target, position }));
  show(deps);
  drawCanvas(deps);
}


/** The edit panel's changes: applied in order, shown at once, saved at once when one is an immediate field. */
export function handlePanelFieldChange(deps, { _event }) {
  const { elementId, changes = [] } = _event.detail ?? {};
  const element = deps.store.getState().elements[elementId];
  if (!element || changes.length === 0) return;
  const runtime = runtimeOf(deps);
  runtime.sliderSets ??= {};
  const images = deps.projectService.getRepositoryState()?.images;
  const next = applyFieldChanges(element, changes, { images, savedSets: runtime.sliderSets[elementId] });
  runtime.sliderSets[elementId] = next.savedSets;
  showElement(deps, next.element, { immediate: changes.some(({ field }) => isImmediateField(element.type, field)) });
}

/** A preview field changed: the canvas is drawn again at once with the new preview data. */
export function handlePreviewFieldChange(deps, { _event }) {
  const { field, value } = _event.detail ?? {};
  deps.store.setPreview({ preview: withPreviewField(deps.store.getState().preview, field, value) });
  if (namesPreviewImage(field)) runtimeOf(deps).assetsLoaded = false;
  show(deps);
  drawCanvas(deps);
}

export const handleSavePreviewClick = (deps) => savePreview(deps);

export async function handleBackClick(deps) {
  const runtime = runtimeOf(deps);
  if (!(await runtime.queue.flush())) return;
  const { p } = deps.appService.getPayload?.() ?? {};
  deps.appService.navigate(OWNER_KINDS[runtime.owner.kind].leaveTo, p ? { p } : {});
}
