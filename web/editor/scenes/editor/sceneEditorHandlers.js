// The scene editor page's events. Typing and line commands change the draft; the draft saver turns it
// into stored events on its schedule, and before anything else is written, the section switches, the
// preview opens or the page is left (the shell awaits `flushPending` on navigation and before quitting).
import { filter } from 'rxjs';
import { createDraftSaver } from './draftSaver.js';
import { COLLECTIONS } from '../actions/editorSpecs.js';
import { firstLineActions } from '../map/sceneItems.js';
import { actionsAfterDialogDelete, actionsAfterListDelete, submitWrites } from './lineActionWrites.js';
import { deleteLine, dialogueForShortcut, insertLine, swapLine } from './lineCommands.js';
import { createGutterFiles } from './gutterFiles.js';
import { buildLineDecorations } from './lineDecorations.js';
import { aspectRatioOf, createLiveCanvas, hasResolution, RESOLUTION_MESSAGE } from './liveCanvas.js';
import { sectionStatistics } from './sectionStatistics.js';
import { actionLabel, lineMenuItems } from './lineMenu.js';

const runtimes = new WeakMap();
const runtimeOf = (deps) => runtimes.get(deps.store);

const alertOf = (deps, title) => (message) => deps.appService.showAlert({ title, message });
const ordered = (collection) => (collection?.tree ?? []).map((node) => collection.items?.[node.id]).filter(Boolean);
const nextFrame = () => new Promise((resolve) => { requestAnimationFrame(resolve); });

function createRuntime(deps) {
  const fileUrl = async (fileId) => (await deps.projectService.getFileContent(fileId)).url;
  const runtime = {
    saver: createDraftSaver({
      save: async ({ sectionId, lines }) => {
        const result = await deps.projectService.syncSectionLinesSnapshot({ sectionId, lines });
        if (result?.valid === false) return result;
        return { revision: deps.projectService.getRepositoryRevision() };
      },
      alert: alertOf(deps, 'Error'),
    }),
    canvas: createLiveCanvas({
      graphicsService: deps.graphicsService, fileUrl, warn: alertOf(deps, 'Warning'),
      showRenderError: (message) => deps.refs.previewCanvas?.showRenderError({ message }),
    }),
    gutterFiles: createGutterFiles({
      fileUrl,
      onLookup: (resolveFileUrl) => {
        deps.store.setResolveFileUrl({ resolveFileUrl });
        deps.render();
      },
    }),
    unsubscribe: null,
    addressSubscription: null,
    skipBlurSave: false,
    canvasFrame: null,
  };
  runtimes.set(deps.store, runtime);
  return runtime;
}

/** Writes the draft now; the shell awaits it before leaving the page and before quitting. */
export function flushPending(deps, options = { force: true }) {
  const runtime = runtimeOf(deps);
  return runtime ? runtime.saver.flush(options) : Promise.resolve();
}

function currentState(deps) {
  return deps.projectService.getRepositoryState();
}

/** The variables a line may refer to, by name and type. */
const variableTargets = (state) => (state?.variables?.tree ?? []).flatMap(function walk(node) {
  const variable = state.variables.items?.[node.id];
  if (variable?.type === 'folder') return (node.children ?? []).flatMap(walk);
  return variable ? [{ id: node.id, label: variable.name ?? node.id, variableType: variable.variableType }] : [];
});

/** Takes the scene from the repository: sections, the selected section (repaired) and its lines. */
function takeScene(deps, state) {
  const { saver } = runtimeOf(deps);
  const view = deps.store.getState();
  const scene = state?.scenes?.items?.[view.sceneId];
  if (!scene) return;
  const sections = ordered(scene.sections).filter((section) => section.type !== 'folder').map(({ id, name }) => ({ id, name }));
  const selectedSectionId = sections.some((section) => section.id === view.selectedSectionId) ? view.selectedSectionId : sections[0]?.id ?? null;
  deps.store.setScene({
    sceneId: view.sceneId, sceneName: scene.name ?? '', sections, selectedSectionId,
    textStyles: ordered(state.textStyles).filter((style) => style.type !== 'folder'), aspectRatio: aspectRatioOf(state),
    actionsUi: Object.fromEntries(COLLECTIONS.map((name) => [name, state[name] ?? { items: {}, tree: [] }])),
    mentionTargets: variableTargets(state),
  });
  if (!selectedSectionId) return;
  const lines = ordered(scene.sections.items[selectedSectionId]?.lines);
  const draft = saver.takeSection({ sceneId: view.sceneId, sectionId: selectedSectionId, lines, revision: deps.projectService.getRepositoryRevision() });
  deps.store.setLines({ lines: draft.lines });
  refreshStatistics(deps, state);
}

function refreshStatistics(deps, state = currentState(deps)) {
  const draft = runtimeOf(deps).saver.getDraft();
  const overrides = draft ? { [draft.sectionId]: draft.lines } : {};
  deps.store.setStatistics({ statistics: sectionStatistics(state, deps.store.getState().sceneId, overrides) });
}

/** Redraws the canvas on the next frame with the draft and the selected line. */
function updateCanvas(deps) {
  const runtime = runtimeOf(deps);
  if (!runtime || runtime.canvasFrame !== null) return;
  runtime.canvasFrame = requestAnimationFrame(() => {
    runtime.canvasFrame = null;
    drawCanvas(deps).catch((error) => console.error('[sceneEditor] canvas render failed:', error));
  });
}

export async function drawCanvas(deps) {
  const runtime = runtimeOf(deps);
  const draft = runtime.saver.getDraft();
  const view = deps.store.getState();
  if (!draft || view.preview.visible) return;
  const state = currentState(deps);
  const changes = await runtime.canvas.show({
    state, sceneId: view.sceneId, sectionId: draft.sectionId, lineId: view.selectedLineId, lines: draft.lines, presentation: view.presentation,
  });
  if (!changes) return;
  const lineDecorations = buildLineDecorations(state, draft.lines, changes);
  deps.store.setDecorations({ lineDecorations });
  deps.render();
  await runtime.gutterFiles.want(lineDecorations);
}

function showLines(deps, lines, { reason, selectedLineId, focus } = {}) {
  const { saver } = runtimeOf(deps);
  saver.edit(lines, reason);
  deps.store.setLines({ lines, selectedLineId });
  refreshStatistics(deps);
  deps.render();
  updateCanvas(deps);
  if (focus) focusTwice(deps, focus);
}

// The editor rebuilds its paragraphs after a structure change; the cursor is placed once it has. A caret already
// in that line stays where the writer typed it on to, and a later request replaces this one.
async function focusTwice(deps, { lineId, cursorPosition }) {
  const runtime = runtimeOf(deps);
  const request = (runtime.focusRequest ?? 0) + 1;
  runtime.focusRequest = request;
  for (let i = 0; i < 2; i += 1) {
    await nextFrame();
    const editor = deps.refs.documentEditor;
    if (runtime.focusRequest !== request || editor?.hasCaretIn?.({ lineId })) return;
    await editor?.focusLine?.({ lineId, cursorPosition });
  }
}

const refused = (deps) => deps.store.getState().isLoading;
const draftLines = (deps) => runtimeOf(deps).saver.getDraft()?.lines ?? [];

export function handleBeforeMount(deps) {
  createRuntime(deps);
  return () => {
    const runtime = runtimeOf(deps);
    runtime.unsubscribe?.();
    runtime.addressSubscription?.unsubscribe();
    if (runtime.canvasFrame !== null) cancelAnimationFrame(runtime.canvasFrame);
    // Leaving without the shell's flush (an element simply removed) still writes what was typed.
    runtime.saver.flush({ force: true }).catch((error) => console.error('[sceneEditor] save on leaving failed:', error));
  };
}

export async function handleAfterMount(deps) {
  const runtime = runtimeOf(deps);
  const { s: sceneId } = deps.appService.getPayload() ?? {};
  try {
    await deps.projectService.ensureRepository();
    await deps.projectService.setActiveSceneId(sceneId);
    const state = currentState(deps);
    if (!hasResolution(state)) {
      await deps.appService.showAlert({ title: 'Error', message: RESOLUTION_MESSAGE });
      deps.appService.navigate('/projects');
      return;
    }
    const showLineNumbers = deps.appService.getUserConfig('sceneEditor.showLineNumbers');
    deps.store.setShowLineNumbers({ value: showLineNumbers !== false });
    deps.store.setScene({ ...deps.store.getState(), sceneId });
    takeScene(deps, state);
    deps.render();
    runtime.unsubscribe = deps.projectService.subscribeProjectState(({ repositoryState }) => {
      takeScene(deps, repositoryState);
      deps.render();
      updateCanvas(deps);
    }, { emitCurrent: false });
    runtime.addressSubscription = watchSceneAddress(deps);
    await mountCanvas(deps);
  } catch (error) {
    console.error('[sceneEditor] loading failed:', error);
    deps.store.setLoading({ value: false });
    deps.render();
    await loadFailed(deps, error);
  }
}

/** A scene that could not be shown is told to the writer rather than left as an empty editor. */
const loadFailed = (deps, error) => deps.appService.showAlert({ title: 'Error', message: error?.message || 'Failed to load the scene.' });

/** The live canvas takes the renderer into its frame: at mount and back from the full preview. */
async function mountCanvas(deps) {
  const resolution = currentState(deps)?.project?.resolution;
  await runtimeOf(deps).canvas.init(() => deps.refs.previewCanvas.mountCanvas({ graphicsService: deps.graphicsService, resolution }));
  updateCanvas(deps);
}

const SCENE_EDITOR_PATH = '/project/scene-editor';
const ADDRESS_FRAMES = 120;

/**
 * Going to another scene keeps this page (only `s` changes): once the address names the new scene, its
 * sections are taken in place of the old ones (the old draft was written before the address changed).
 */
function watchSceneAddress(deps) {
  return deps.subject?.pipe(filter(({ action, payload }) => ['redirect', 'app.route.request'].includes(action) && payload?.path === SCENE_EDITOR_PATH))
    .subscribe(({ payload }) => {
      const sceneId = payload.payload?.s;
      if (sceneId && sceneId !== deps.store.getState().sceneId) showSceneOnceAddressed(deps, sceneId).catch((error) => {
        console.error('[sceneEditor] scene change failed:', error);
        return loadFailed(deps, error);
      });
    });
}

async function showSceneOnceAddressed(deps, sceneId) {
  for (let i = 0; i < ADDRESS_FRAMES && deps.appService.getPayload()?.s !== sceneId; i += 1) await nextFrame();
  if (deps.appService.getPayload()?.s !== sceneId || sceneId === deps.store.getState().sceneId) return;
  await runtimeOf(deps).saver.flush({ force: true });
  await deps.projectService.setActiveSceneId(sceneId);
  deps.store.changeScene({ sceneId });
  takeScene(deps, currentState(deps));
  deps.render();
  updateCanvas(deps);
}

export function handleSceneLinesChanged(deps, { _event }) {
  const { lines, selectedLineId, reason, focusTarget } = _event.detail ?? {};
  if (!Array.isArray(lines)) return;
  showLines(deps, lines, { reason: reason === 'structure' ? 'structure' : 'text', selectedLineId, focus: focusTarget });
}

export function handleSelectedLineChanged(deps, { _event }) {
  const lineId = _event.detail?.lineId;
  if (!lineId || lineId === deps.store.getState().selectedLineId) return;
  deps.store.setSelectedLine({ lineId });
  deps.render();
  updateCanvas(deps);
}

export function handleCompositionStateChanged(deps, { _event }) {
  runtimeOf(deps).saver.setComposing(_event.detail?.isComposing === true);
}

export function handleEditorBlur(deps) {
  const runtime = runtimeOf(deps);
  if (runtime.skipBlurSave) {
    runtime.skipBlurSave = false;
    return;
  }
  runtime.saver.flush().catch(() => undefined);
}

export function handleNewLine(deps, { _event }) {
  if (refused(deps)) return;
  const newId = deps.projectService.createId();
  const { lineId, position } = _event.detail ?? {};
  const lines = insertLine(draftLines(deps), { lineId: lineId ?? deps.store.getState().selectedLineId, position, newId });
  showLines(deps, lines, { reason: 'structure', selectedLineId: newId, focus: { lineId: newId, cursorPosition: 0 } });
}

export function handleSwapLine(deps, { _event }) {
  if (refused(deps)) return;
  const lines = draftLines(deps);
  const next = swapLine(lines, _event.detail ?? {});
  if (next !== lines) showLines(deps, next, { reason: 'structure', selectedLineId: _event.detail.lineId });
}

export function handleDeleteLine(deps, { _event }) {
  if (refused(deps)) return;
  const result = deleteLine(draftLines(deps), _event.detail?.lineId ?? deps.store.getState().selectedLineId);
  if (result) showLines(deps, result.lines, { reason: 'structure', selectedLineId: result.selectedLineId });
}

export async function handleDialogueCharacterShortcut(deps, { _event }) {
  if (refused(deps)) return;
  const { lineId, shortcut } = _event.detail ?? {};
  const line = draftLines(deps).find((entry) => entry.id === lineId);
  const dialogue = dialogueForShortcut(line, String(shortcut), currentState(deps)?.characters?.items);
  if (!dialogue) return;
  await runtimeOf(deps).saver.write(() => deps.projectService.updateLineDialogueAction({ lineId, dialogue, preserve: ['dialogue.content'] }))
    .catch((error) => console.error('[sceneEditor] character shortcut failed:', error));
}

async function switchSection(deps, sectionId) {
  if (sectionId === deps.store.getState().selectedSectionId) return;
  await runtimeOf(deps).saver.flush({ force: true });
  deps.store.setScene({ ...deps.store.getState(), selectedSectionId: sectionId });
  takeScene(deps, currentState(deps));
  deps.render();
  updateCanvas(deps);
}

/** Back to the document in block mode, on the selected line: the line keys work again at once. */
const returnToDocument = (deps) => deps.refs.documentEditor?.focusContainer?.();

/** A section chosen from the tabs or the overview: the writer lands in its document. */
async function openSection(deps, sectionId) {
  await switchSection(deps, sectionId);
  returnToDocument(deps);
}

export function handleSectionTabClick(deps, { _event }) {
  openSection(deps, _event.currentTarget.dataset.sectionId).catch(() => undefined);
}

export function handleSectionTabWheel(deps, { _event }) {
  if (Math.abs(_event.deltaY) <= Math.abs(_event.deltaX)) return;
  _event.preventDefault();
  _event.currentTarget.scrollLeft += _event.deltaY;
}

export async function handleSectionTabContextMenu(deps, { _event }) {
  _event.preventDefault();
  const sectionId = _event.currentTarget.dataset.sectionId;
  const items = [{ label: 'Edit', value: 'edit' }];
  if (deps.store.getState().sections.length > 1) items.push({ label: 'Delete', value: 'delete' });
  const chosen = await deps.appService.showDropdownMenu({ items, x: _event.clientX, y: _event.clientY });
  const value = chosen?.item?.value ?? chosen?.value;
  if (value === 'edit') await editSection(deps, sectionId);
  if (value === 'delete') await deleteSection(deps, sectionId);
}

const NAME_FIELD = { name: 'name', type: 'input-text', label: 'Name', required: true };
// A new section may start from what the selected line shows (on unless the writer turns it off).
const INHERIT_FIELD = { name: 'inherit', type: 'checkbox', label: 'Inherit presentation from the selected line' };

const sectionForm = (title, name, fields) => ({
  form: { title, fields, actions: { buttons: [{ id: 'submit', label: 'Save', validate: true }] } },
  defaultValues: { name, inherit: true },
});

/** The dialog's trimmed name and values, or null when cancelled or left without a name. */
async function askSection(deps, title, name, fields = [NAME_FIELD]) {
  const result = await deps.appService.showFormDialog(sectionForm(title, name, fields));
  const value = String(result?.values?.name ?? '').trim();
  return result?.actionId === 'submit' && value ? { ...result.values, name: value } : null;
}

async function editSection(deps, sectionId) {
  const current = deps.store.getState().sections.find((section) => section.id === sectionId);
  const name = (await askSection(deps, 'Edit Section', current?.name ?? ''))?.name;
  if (!name) return;
  await runtimeOf(deps).saver.write(() => deps.projectService.renameSectionItem({ sceneId: deps.store.getState().sceneId, sectionId, name }));
}

async function deleteSection(deps, sectionId) {
  const { saver } = runtimeOf(deps);
  const result = await saver.write(() => deps.projectService.deleteSectionItem({ sceneId: deps.store.getState().sceneId, sectionIds: [sectionId] }));
  if (result?.valid === false) await deps.appService.showAlert({ title: 'Error', message: result.error?.message ?? 'Failed to delete section' });
}

export async function handleAddSectionClick(deps) {
  if (refused(deps)) return;
  const answer = await askSection(deps, 'Add Section', `Section ${deps.store.getState().sections.length + 1}`, [NAME_FIELD, INHERIT_FIELD]);
  if (!answer) return;
  const { name, inherit } = answer;
  const { saver } = runtimeOf(deps);
  const sceneId = deps.store.getState().sceneId;
  const sectionId = await saver.write(async () => {
    const created = await deps.projectService.createSectionItem({ sceneId, name, position: 'last' });
    if (typeof created !== 'string') throw new Error(created?.error?.message ?? 'Failed to create section');
    const presentation = deps.graphicsService.engineSelectPresentationState?.();
    const data = inherit !== false && presentation && Object.keys(presentation).length > 0 ? inheritedActions(presentation) : firstLineActions(currentState(deps));
    await deps.projectService.createLineItem({ sectionId: created, data: { actions: data } });
    return created;
  }).catch((error) => {
    deps.appService.showAlert({ title: 'Error', message: error.message });
    return null;
  });
  if (sectionId) await switchSection(deps, sectionId);
}

// A new section starts where the selected line leaves the screen, without repeating its words.
function inheritedActions(presentation) {
  const actions = structuredClone(presentation);
  if (actions.dialogue && !actions.dialogue.clear) actions.dialogue = { ...actions.dialogue, content: [{ text: '' }] };
  if (!actions.dialogue) actions.dialogue = { content: [{ text: '' }] };
  return actions;
}

const selectedLine = (deps) => draftLines(deps).find((entry) => entry.id === deps.store.getState().selectedLineId) ?? null;

/** Replaces the selected line's actions; a refused or failed write alerts "Failed to save line actions". */
async function replaceLineActions(deps, lineId, data) {
  const result = await runtimeOf(deps).saver.write(() => deps.projectService.updateLineActions({ lineId, data, replace: true }))
    .catch((error) => ({ valid: false, error }));
  if (result?.valid === false) await deps.appService.showAlert({ title: 'Error', message: 'Failed to save line actions' });
}

export async function handleActionDelete(deps, { _event }) {
  const kind = _event.currentTarget.dataset.kind;
  const line = selectedLine(deps);
  if (!line || !kind) return;
  await replaceLineActions(deps, line.id, actionsAfterListDelete(line.actions, kind));
}

function openActionsDialog(deps, mode) {
  const line = selectedLine(deps);
  if (refused(deps) || !line) return;
  deps.refs.actionsDialog?.open({ mode, actions: line.actions ?? {} });
}

export const handleAddActionsClick = (deps) => openActionsDialog(deps, 'picker');
export const handleActionOpen = (deps, { _event }) => openActionsDialog(deps, _event.currentTarget.dataset.kind);

function showPresentation(deps, presentation) {
  deps.store.setPresentation({ presentation });
  updateCanvas(deps);
}

/** The dialog's submit: navigation merges at once, dialogue keeps the line's words, the rest merges. */
export async function handleActionsChange(deps, { _event }) {
  _event.stopPropagation();
  const line = selectedLine(deps);
  if (!line) return;
  const plan = submitWrites(_event.detail);
  if (plan.error) {
    await deps.appService.showAlert({ title: 'Error', message: plan.error });
    return;
  }
  for (const { data, preserve, message } of plan.writes) {
    const result = await runtimeOf(deps).saver.write(() => deps.projectService.updateLineActions({ lineId: line.id, data, ...(preserve ? { preserve } : {}) }))
      .catch((error) => ({ valid: false, error }));
    if (result?.valid === false) {
      await deps.appService.showAlert({ title: 'Error', message });
      break;
    }
  }
  showPresentation(deps, null);
  returnToDocument(deps);
}

export async function handleActionsDialogDelete(deps, { _event }) {
  _event.stopPropagation();
  const line = selectedLine(deps);
  const kind = _event.detail?.actionType;
  if (!line || !kind) return;
  await replaceLineActions(deps, line.id, actionsAfterDialogDelete(line.actions, kind));
}

export function handleActionsDialogClose(deps, { _event }) {
  _event?.stopPropagation();
  showPresentation(deps, null);
  returnToDocument(deps);
}

export function handleTemporaryPresentation(deps, { _event }) {
  _event.stopPropagation();
  showPresentation(deps, _event.detail?.presentationState ?? null);
}

export async function handleLineContextMenuRequest(deps, { _event }) {
  const { lineId, position } = _event.detail ?? {};
  if (refused(deps) || !lineId) return;
  deps.store.setSelectedLine({ lineId });
  deps.render();
  updateCanvas(deps);
  const line = selectedLine(deps);
  const runtime = runtimeOf(deps);
  runtime.lineMenuOpen = true;
  const chosen = await deps.appService.showDropdownMenu({ items: lineMenuItems(line?.actions, actionLabel), x: position?.x ?? 0, y: position?.y ?? 0 })
    .finally(() => { runtime.lineMenuOpen = false; });
  const value = chosen?.item?.value ?? chosen?.value;
  if (!value || !line) return;
  if (value === 'add-actions') openActionsDialog(deps, 'picker');
  else if (value === 'insert-before' || value === 'insert-after') handleNewLine(deps, { _event: { detail: { lineId, position: value === 'insert-before' ? 'before' : 'after' } } });
  else if (value === 'delete-line') handleDeleteLine(deps, { _event: { detail: { lineId } } });
  else if (value.startsWith('delete-action:')) await replaceLineActions(deps, lineId, actionsAfterListDelete(line.actions, value.slice('delete-action:'.length)));
}

/** A right click on another line closes the line menu that is open. */
export function handleLineContextMenuDismiss(deps) {
  if (runtimeOf(deps).lineMenuOpen) deps.appService.closeAll();
}

const SETTINGS_FORM = {
  title: 'Settings',
  fields: [
    { name: 'showLineNumbers', type: 'select', label: 'Show line numbers', options: [{ value: 'hide', label: 'Hide' }, { value: 'show', label: 'Show' }] },
    { name: 'isMuted', type: 'select', label: 'Preview audio', options: [{ value: 'on', label: 'On' }, { value: 'muted', label: 'Muted' }] },
  ],
  actions: { buttons: [{ id: 'cancel', label: 'Cancel', variant: 'ol' }, { id: 'save', label: 'Save' }] },
};

/** The "Settings" dialog: line numbers and the preview's audio, kept in the user settings. */
export async function handleSettingsClick(deps) {
  const muted = deps.appService.getUserConfig('sceneEditor.isMuted') === true;
  const result = await deps.appService.showFormDialog({
    form: SETTINGS_FORM,
    defaultValues: { showLineNumbers: deps.store.getState().showLineNumbers ? 'show' : 'hide', isMuted: muted ? 'muted' : 'on' },
  });
  returnToDocument(deps);
  if (result?.actionId !== 'save') return;
  const showLineNumbers = result.values?.showLineNumbers !== 'hide';
  deps.appService.setUserConfig('sceneEditor.showLineNumbers', showLineNumbers);
  deps.appService.setUserConfig('sceneEditor.isMuted', result.values?.isMuted === 'muted');
  deps.store.setShowLineNumbers({ value: showLineNumbers });
  deps.render();
}

// Pressing Preview takes the focus from the editor; the save it would start on blur is the preview's own.
// Without focus in the editor no blur follows, so nothing is skipped.
export function handlePreviewPointerDown(deps) {
  runtimeOf(deps).skipBlurSave = deps.refs.documentEditor?.matches(':focus-within') === true;
}

export async function handlePreviewClick(deps) {
  const runtime = runtimeOf(deps);
  try {
    await runtime.saver.flush({ force: true, silent: true });
  } catch {
    await deps.appService.showAlert({ title: 'Error', message: 'Failed to save scene changes before preview' });
    return;
  }
  // The preview component takes the renderer and plays the story; closing it gives the renderer back.
  runtime.canvas.release();
  const view = deps.store.getState();
  deps.store.setPreview({
    visible: true, sceneId: view.sceneId, sectionId: view.selectedSectionId, lineId: view.selectedLineId,
    muted: deps.appService.getUserConfig('sceneEditor.isMuted') === true,
  });
  deps.render();
  deps.refs.previewOverlay?.focus({ preventScroll: true });
}

export async function handlePreviewClose(deps) {
  deps.store.setPreview({ visible: false });
  deps.render();
  deps.refs.documentEditor?.focusContainer?.();
  await mountCanvas(deps);
}

/**
 * The line the full preview plays becomes the selected one, in its section when that is another of this scene;
 * the move is told to the rest of the editor on the event bus.
 */
export async function handleRuntimeCurrentLineChanged(deps, { _event }) {
  const { sectionId, lineId } = _event.detail ?? {};
  deps.subject?.dispatch('sceneEditor.runtimeCurrentLineChanged', { sectionId, lineId });
  if (!deps.store.getState().sections.some((section) => section.id === sectionId)) return;
  await switchSection(deps, sectionId);
  if (!draftLines(deps).some((line) => line.id === lineId) || lineId === deps.store.getState().selectedLineId) return;
  deps.store.setSelectedLine({ lineId });
  deps.render();
}

export function handleOverviewToggle(deps) {
  deps.store.toggleOverview({ open: !deps.store.getState().isOverviewOpen });
  deps.render();
}

export function handleOverviewGraphToggle(deps) {
  deps.store.toggleOverviewGraph();
  deps.render();
}

export function handleOverviewRowClick(deps, { _event }) {
  openSection(deps, _event.currentTarget.dataset.sectionId).catch(() => undefined);
}

export async function handleBackClick(deps) {
  try {
    await runtimeOf(deps).saver.flush({ force: true });
  } catch {
    return;
  }
  const { p } = deps.appService.getPayload() ?? {};
  deps.appService.navigate('/project/scenes', { p });
}

export function handleFormatPointerDown(deps, { _event }) {
  _event.preventDefault();
  deps.refs.documentEditor?.applyTextFormat?.({ format: _event.currentTarget.dataset.format });
}

// The document editor's "p" key opens the full preview.
export function handlePreviewShortcut(deps) {
  handlePreviewClick(deps).catch(() => undefined);
}
