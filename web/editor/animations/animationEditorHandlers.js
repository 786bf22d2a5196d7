// The animation editor's events: every edit changes the page state, redraws the preview and queues one
// autosave; forms and menus shape tracks, keyframes and the mask; Back leaves only once the saves caught up.
import { itemsOf } from '../../export/values.js';
import { createAnimationWriter } from './animationWrites.js';
import {
  addKeyframe, addTrack, availableProperties, deleteKeyframe, deleteTrack, moveKeyframe, propertyInfo, setAutoTween, setInitialValue, updateKeyframe,
} from './editorModel.js';
import { addMaskImage, deleteMaskImage, disableMask, maskImages, moveMaskImage, setMask, updateMaskImage } from './maskModel.js';
import {
  autoTweenForm, initialValueField, initialValueForm, keyframeForm, maskForm, maskImageForm, previewImagesForm, propertyForm,
} from './animationForms.js';
import { previewFileIds, previewStates } from './animationPreview.js';
import { createAnimationAutosave } from './autosave.js';
import { animationDuration } from './timing.js';
import { serialiseAnimation } from './serialise.js';

const EDITOR_KEYS = ['an', 'at', 'ag', 'anm', 'ads'];
const runtimes = new WeakMap();
const runtimeOf = (deps) => runtimes.get(deps.store);
const alertOf = (deps, message, title = 'Error') => deps.appService.showAlert({ message, title });
const withoutEditorKeys = (query) => Object.fromEntries(Object.entries(query ?? {}).filter(([key]) => !EDITOR_KEYS.includes(key)));
const optionsOf = (deps, collection, type) => Object.values(itemsOf(deps.projectService.getRepositoryState()?.[collection]))
  .filter((item) => item?.type === type).map((item) => ({ value: item.id, label: item.name ?? item.id }));
const imageOptions = (deps) => optionsOf(deps, 'images', 'image');

function runPlayhead(deps, run) {
  const runtime = runtimeOf(deps);
  const duration = animationDuration(serialiseAnimation(deps.store.getState().edited).animation);
  const started = performance.now();
  const step = (now) => {
    if (run !== runtime.playRun) return;
    const share = duration > 0 ? Math.min(1, (now - started) / duration) : 1;
    if (deps.refs.timeline) deps.refs.timeline.playhead = share;
    if (share < 1) runtime.frame = requestAnimationFrame(step);
  };
  runtime.frame = requestAnimationFrame(step);
}

async function loadPreviewFiles(deps, runtime, images) {
  const missing = previewFileIds(deps.store.getState().edited, images).filter((id) => !runtime.loaded.has(id));
  if (missing.length === 0) return;
  const entries = await Promise.all(missing.map(async (id) => [id, { url: (await deps.projectService.getFileContent(id)).url, type: 'image/png' }]));
  await deps.graphicsService.loadAssets(Object.fromEntries(entries));
  missing.forEach((id) => runtime.loaded.add(id));
}

/** Timed playback, or with `at` (ms) the animation held at that time; a newer call supersedes an older one. */
function setPlayback(deps, at) {
  const { graphicsService } = deps;
  if (at === undefined) return graphicsService.setAnimationPlaybackMode('auto');
  graphicsService.setAnimationPlaybackMode('manual');
  return graphicsService.setAnimationTime(at);
}

/** Plays the edited animation on the preview images from the start, or shows it at `at` ms. */
export async function drawPreview(deps, { at } = {}) {
  const runtime = runtimeOf(deps);
  const run = ++runtime.playRun;
  try {
    await runtime.graphicsReady;
    const { images, transforms } = deps.projectService.getRepositoryState() ?? {};
    await loadPreviewFiles(deps, runtime, images);
    if (run !== runtime.playRun || !runtime.graphicsReady) return;
    const { edited, resolution } = deps.store.getState();
    setPlayback(deps, at);
    for (const renderState of previewStates(edited, { images, transforms }, resolution, run)) deps.graphicsService.render(renderState);
    if (at === undefined) runPlayhead(deps, run);
  } catch (error) {
    console.error('[animationEditor] preview failed:', error);
  }
}

function edit(deps, edited) {
  deps.store.setEdited({ edited });
  deps.store.setStatus({ status: '' });
  deps.render();
  drawPreview(deps);
  return runtimeOf(deps).autosave.edit();
}

export function handleBeforeMount(deps) {
  const query = deps.appService.getPayload?.() ?? {};
  const state = deps.projectService.getRepositoryState();
  const animationId = query.an ? String(query.an) : undefined;
  const resolution = state?.project?.resolution?.width > 0 ? state.project.resolution : { width: 1920, height: 1080 };
  const imageNames = Object.fromEntries(imageOptions(deps).map(({ value, label }) => [value, label]));
  deps.store.load({ animationId, item: animationId ? state?.animations?.items?.[animationId] : undefined, query, resolution, imageNames });
  const write = createAnimationWriter({
    projectService: deps.projectService,
    getEdited: () => deps.store.getState().edited,
    animationId,
    parentId: query.ag || undefined,
    onCreated: (id) => {
      deps.store.setAnimationId({ animationId: id });
      deps.appService.setPayload?.({ ...withoutEditorKeys(deps.appService.getPayload?.()), an: id });
    },
  });
  const autosave = createAnimationAutosave({
    write,
    onFailure: (error) => {
      console.error('[animationEditor] autosave failed:', error);
      alertOf(deps, error?.message || 'Failed to update animation.');
    },
  });
  runtimes.set(deps.store, { autosave, playRun: 0, frame: null, graphicsReady: null, loaded: new Set() });
  if (deps.store.getState().missing) alertOf(deps, 'Animation is missing.');
  return () => {
    const runtime = runtimeOf(deps);
    runtime.playRun += 1;
    cancelAnimationFrame(runtime.frame);
  };
}

export function handleAfterMount(deps) {
  const runtime = runtimeOf(deps);
  const { resolution } = deps.store.getState();
  if (!deps.graphicsService || !deps.refs.canvas) return;
  deps.refs.viewport?.style.setProperty('aspect-ratio', `${resolution.width} / ${resolution.height}`);
  runtime.graphicsReady = deps.graphicsService.init({ canvas: deps.refs.canvas, width: resolution.width, height: resolution.height });
  drawPreview(deps);
}

async function ask(deps, form) {
  const result = await deps.appService.showFormDialog(form);
  return result?.actionId === 'submit' ? result.values ?? {} : null;
}

const edited = (deps) => deps.store.getState().edited;
const infoOf = (deps, property) => propertyInfo(property, deps.store.getState().resolution);
const trackOf = (deps, section, property) => edited(deps).tracks[section]?.[property];

export const handleNameChange = (deps, { _event }) => edit(deps, { ...edited(deps), name: _event.currentTarget.value });

export async function handleAddPropertyClick(deps, { _event }) {
  const { section } = _event.detail;
  const properties = availableProperties(edited(deps), section).map((property) => infoOf(deps, property));
  if (properties.length === 0) return alertOf(deps, 'All supported properties are already added.', 'Warning');
  const values = await ask(deps, propertyForm(section, properties));
  if (!values?.property) return undefined;
  return edit(deps, addTrack(edited(deps), section, values.property, {
    mode: values.tweenMode, useInitial: values.useInitial === 'yes', initialValue: values[initialValueField(values.property)], duration: values.duration, easing: values.easing,
  }));
}

export async function handleAddKeyframeClick(deps, { _event }) {
  const { section, property } = _event.detail;
  const values = await ask(deps, keyframeForm(infoOf(deps, property)));
  if (values) await edit(deps, addKeyframe(edited(deps), section, property, values));
}

const KEYFRAME_MENU = [
  ['Edit keyframe', 'edit'], ['Add keyframe to right', 'add-right'], ['Add keyframe to left', 'add-left'],
  ['Move keyframe to right', 'move-right'], ['Move keyframe to left', 'move-left'], ['Delete keyframe', 'delete'],
].map(([label, value]) => ({ label, value }));

export async function handleKeyframeClick(deps, { _event }) {
  const { section, property, index } = _event.detail;
  const chosen = await deps.appService.showDropdownMenu({ items: KEYFRAME_MENU, x: _event.detail.x, y: _event.detail.y });
  const action = chosen?.item?.value ?? chosen?.value;
  const current = edited(deps);
  if (action === 'delete') return edit(deps, deleteKeyframe(current, section, property, index));
  if (action === 'move-right' || action === 'move-left') return edit(deps, moveKeyframe(current, section, property, index, action === 'move-right' ? 1 : -1));
  if (!['edit', 'add-right', 'add-left'].includes(action)) return undefined;
  const keyframe = action === 'edit' ? trackOf(deps, section, property)?.keyframes?.[index] : undefined;
  const values = await ask(deps, keyframeForm(infoOf(deps, property), keyframe));
  if (!values) return undefined;
  if (action === 'edit') return edit(deps, updateKeyframe(edited(deps), section, property, index, values));
  return edit(deps, addKeyframe(edited(deps), section, property, values, action === 'add-right' ? index + 1 : index));
}

export async function handleTrackMenuClick(deps, { _event }) {
  const { section, property } = _event.detail;
  const chosen = await deps.appService.showDropdownMenu({ items: [{ label: 'Delete', value: 'delete' }], x: _event.detail.x, y: _event.detail.y });
  if ((chosen?.item?.value ?? chosen?.value) === 'delete') await edit(deps, deleteTrack(edited(deps), section, property));
}

export async function handleInitialClick(deps, { _event }) {
  const { section, property } = _event.detail;
  const track = trackOf(deps, section, property);
  if (!track || track.auto) return;
  const values = await ask(deps, initialValueForm(infoOf(deps, property), track));
  if (values) await edit(deps, setInitialValue(edited(deps), section, property, values.source === 'default' ? undefined : values.value));
}

export async function handleAutoClick(deps, { _event }) {
  const { section, property } = _event.detail;
  const track = trackOf(deps, section, property);
  if (!track?.auto) return;
  const values = await ask(deps, autoTweenForm(track));
  if (values) await edit(deps, setAutoTween(edited(deps), section, property, values));
}

// The answer of the open image picker, one per page.
const pickerAnswers = new WeakMap();

/** Opens the mask image picker on `imageId`; resolves with the chosen image id, or null when cancelled. */
function pickMaskImage(deps, imageId) {
  pickerAnswers.get(deps.store)?.(null);
  deps.store.openPicker({ imageId });
  deps.render();
  return new Promise((resolve) => pickerAnswers.set(deps.store, resolve));
}

function answerPicker(deps, imageId) {
  const answer = pickerAnswers.get(deps.store);
  pickerAnswers.delete(deps.store);
  deps.store.closePicker();
  deps.render();
  answer?.(imageId ?? null);
}

export function handleMaskImagePicked(deps, { _event }) {
  deps.store.pickInPicker({ imageId: _event.detail?.imageId });
}

export const handleMaskImagePickerSubmit = (deps) => answerPicker(deps, deps.store.getState().picker.imageId);
export const handleMaskImagePickerDoubleClick = (deps, { _event }) => answerPicker(deps, _event.detail?.imageId);
export const handleMaskImagePickerCancel = (deps) => answerPicker(deps, null);

/** A mask without images starts from one picked first; then its settings. */
export async function handleMaskClick(deps) {
  const { mask } = edited(deps);
  let imageId;
  if (maskImages(mask).length === 0) {
    imageId = await pickMaskImage(deps, null);
    if (!imageId) return;
  }
  const values = await ask(deps, maskForm({ ...mask }));
  if (values) await edit(deps, setMask(edited(deps), imageId ? { ...values, imageId } : values));
}

/** A button of a mask image's row: change the image (and a composite's channel and invert), move it, or delete it. */
export async function handleMaskImageClick(deps, { _event }) {
  const { action } = _event.currentTarget.dataset;
  const index = Number(_event.currentTarget.dataset.index);
  const current = edited(deps);
  if (action === 'earlier' || action === 'later') return edit(deps, moveMaskImage(current, index, action === 'later' ? 1 : -1));
  if (action === 'delete') return edit(deps, deleteMaskImage(current, index));
  const image = maskImages(current.mask)[index];
  const imageId = await pickMaskImage(deps, image?.imageId);
  if (!imageId) return undefined;
  const values = current.mask.kind === 'composite' ? await ask(deps, maskImageForm(image)) : {};
  return values ? edit(deps, updateMaskImage(edited(deps), index, { ...values, imageId })) : undefined;
}

export async function handleAddMaskImageClick(deps) {
  const imageId = await pickMaskImage(deps, null);
  if (!imageId) return;
  const values = edited(deps).mask.kind === 'composite' ? await ask(deps, maskImageForm()) : {};
  if (values) await edit(deps, addMaskImage(edited(deps), { ...values, imageId }));
}

export const handleDisableMaskClick = (deps) => edit(deps, disableMask(edited(deps)));

export async function handlePreviewImagesClick(deps) {
  const current = edited(deps);
  const form = previewImagesForm(current.type, current.preview, imageOptions(deps), optionsOf(deps, 'transforms', 'transform'));
  const values = await ask(deps, form);
  if (!values) return;
  const preview = { ...current.preview };
  for (const slot of form.slots) {
    // Only the target's transform is asked here; a transform stored on another slot stays.
    const transformId = slot === 'target' ? values.targetTransform : current.preview?.[slot]?.transformId;
    const entry = { ...(values[slot] ? { imageId: values[slot] } : {}), ...(transformId ? { transformId } : {}) };
    if (Object.keys(entry).length > 0) preview[slot] = entry;
    else delete preview[slot];
  }
  deps.store.setEdited({ edited: { ...current, preview } });
  deps.render();
  drawPreview(deps);
}

/** Stores the chosen preview images with the animation. */
export async function handleSavePreviewClick(deps) {
  const { animationId } = deps.store.getState();
  if (!animationId) return alertOf(deps, 'Animation is missing.');
  const result = await deps.projectService.updateAnimation({ animationId, data: { preview: edited(deps).preview } }).catch((error) => ({ valid: false, error }));
  if (result?.valid === false) return alertOf(deps, 'Failed to save animation preview.');
  deps.appService.showToast({ message: 'Animation preview saved.' });
  return undefined;
}

export const handleReplayClick = (deps) => drawPreview(deps);

/** The ruler was clicked: the preview holds the animation at that time. */
export const handleSeek = (deps, { _event }) => drawPreview(deps, { at: _event.detail.time });

/** Waits for the autosave; while the stored version is behind the edits the status says why. */
async function settleEdits(deps) {
  const settled = await runtimeOf(deps).autosave.settle();
  if (!settled.ok) {
    deps.store.setStatus({ status: settled.message });
    deps.render();
  }
  return settled;
}

/** Before the page is left: resolves once every edit is stored, else rejects with why. */
export async function flushPending(deps) {
  const settled = await settleEdits(deps);
  if (!settled.ok) throw new Error(settled.message);
}

export async function handleBackClick(deps) {
  const settled = await settleEdits(deps);
  if (!settled.ok) return alertOf(deps, settled.message);
  deps.appService.navigate('/project/animations', withoutEditorKeys(deps.appService.getPayload?.()));
  return undefined;
}
