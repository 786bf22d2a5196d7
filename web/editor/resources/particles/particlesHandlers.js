// The particles page's events: the two-step dialog (preset and texture, then the tabbed editor) with its live
// preview on the graphics service, the thumbnail rendered in named stages on save, guarded delete, and the
// engine's shared handlers.
import { BUILT_IN_SHAPES, withResolvedTexture } from '../../../export/particles.js';
import { isFolder } from '../engine/collection.js';
import { guardedDelete } from '../engine/catalogPageHandlers.js';
import { errorMessageOf } from '../engine/projectState.js';
import { collapseSyncHandlers } from '../engine/collapseSync.js';
import { createPreviewPageEngine } from '../transforms/resourcePageEvents.js';
import { particleFormWarning, textureChoiceWarning } from './particleChecks.js';
import { formValuesToParticle, particleToFormValues } from './particleForm.js';
import { particlePreviewElements, previewPixelScale, renderParticleThumbnail } from './particleThumbnail.js';
import { DEFAULT_PARTICLE_VALUES, dialogBackground } from './particlesStore.js';
import { buildPreset } from './presets.js';

const warn = (deps, message) => deps.appService.showAlert({ message, title: 'Warning' });
const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });

const engine = createPreviewPageEngine({
  resourceType: 'particles', tag: '[particles]', formRef: 'particleForm', updateItemTagFallbackMessage: 'Failed to update particle.',
  updateItemTagIds: (deps, { itemId, tagIds }) => deps.projectService.updateParticle({ particleId: itemId, data: { tagIds } }),
  open: (deps, itemId, { preview }) => openExisting(deps, itemId, preview ? 'preview' : 'editor'),
});
const { refreshData, handleItemClick } = engine;

/** The texture files a resolved particle draws with (and `extra` file ids), as the graphics service's asset map. */
async function textureAssets(deps, resolved, extra = []) {
  const texture = resolved.modules?.appearance?.texture;
  const sources = typeof texture === 'string' ? [texture] : (Array.isArray(texture?.items) ? texture.items.map((entry) => entry?.src) : []);
  const files = deps.projectService.getRepositoryState()?.files?.items ?? {};
  const assets = {};
  for (const fileId of new Set([...sources, ...extra].filter((source) => typeof source === 'string' && !BUILT_IN_SHAPES.has(source)))) {
    assets[fileId] = { url: (await deps.projectService.getFileContent(fileId)).url, type: files[fileId]?.mimeType ?? 'image/png' };
  }
  return assets;
}

const dialogParticle = (dialog) => formValuesToParticle(dialog.values, dialog.base ?? {}, dialog.initial);

const previews = new WeakMap();

/** Redraws the dialog's preview at the particle's size; a newer draw supersedes one still loading. */
async function drawPreview(deps) {
  const { graphicsService, refs } = deps;
  const state = deps.store.getState();
  if (!graphicsService || !refs.particleCanvas || !state.dialog.open) return;
  const run = (previews.get(deps.store)?.run ?? 0) + 1;
  const previous = previews.get(deps.store);
  const resolved = withResolvedTexture(dialogParticle(state.dialog), state.imagesData);
  const size = `${resolved.width}x${resolved.height}`;
  const ready = previous?.size === size && previous.canvas === refs.particleCanvas
    ? previous.ready
    : graphicsService.init({ canvas: refs.particleCanvas, width: resolved.width, height: resolved.height, pixelScale: previewPixelScale(resolved.width, resolved.height) });
  previews.set(deps.store, { run, size, ready, canvas: refs.particleCanvas });
  refs.particleCanvas.style.setProperty('aspect-ratio', `${resolved.width} / ${resolved.height}`);
  try {
    await ready;
    const background = dialogBackground(state);
    const assets = await textureAssets(deps, resolved, background?.fileId ? [background.fileId] : []);
    if (previews.get(deps.store).run !== run) return;
    await graphicsService.loadAssets(assets);
    graphicsService.render({
      id: `particle-preview-${run}`, elements: particlePreviewElements(resolved, background), animations: [], audio: [], audioEffects: [], global: {},
    });
  } catch (error) {
    console.error('[particles] Failed to draw the preview', error);
  }
}

function openDialog(deps, dialog) {
  previews.delete(deps.store);
  deps.store.openParticleDialog(dialog);
  deps.render();
  deps.refs.particleForm?.reset?.();
  return drawPreview(deps);
}

function openExisting(deps, itemId, step) {
  const item = deps.store.getState().data.items?.[itemId];
  if (!item || isFolder(item)) return undefined;
  const { resolution, imagesData } = deps.store.getState();
  const { id: _id, parentId: _parent, ...base } = structuredClone(item);
  return openDialog(deps, { step, editItemId: itemId, base, values: particleToFormValues({ item: base, resolution, images: imagesData }) });
}

function presetValues(deps, presetId, textureImageId) {
  const { resolution, imagesData } = deps.store.getState();
  return {
    base: buildPreset(presetId, resolution),
    values: { ...particleToFormValues({ presetId, resolution, images: imagesData }), presetId, textureImageId },
  };
}

function handleAddParticleClick(deps, { _event }) {
  const { base, values } = presetValues(deps, DEFAULT_PARTICLE_VALUES.presetId, DEFAULT_PARTICLE_VALUES.textureImageId);
  return openDialog(deps, { step: 'preset', targetGroupId: _event.detail?.groupId, base, values });
}

const handleParticleItemClick = (deps, payload) => handleItemClick(deps, payload);
const handleParticleItemDoubleClick = (deps, { _event }) => openExisting(deps, _event.detail?.itemId, 'preview');
const handleParticleItemEdit = (deps, { _event }) => openExisting(deps, _event.detail?.itemId, 'editor');

function handleDetailHeaderClick(deps) {
  const { selectedItemId, selectedFolderId } = deps.store.getState();
  if (selectedItemId) return openExisting(deps, selectedItemId, 'editor');
  if (selectedFolderId) engine.openFolderNameDialogWithValues(deps, selectedFolderId);
  return undefined;
}

/** Form changes re-derive the particle and redraw; a new preset replaces the values but keeps the texture. */
function handleParticleFormChange(deps, { _event }) {
  const { dialog } = deps.store.getState();
  const values = { ...dialog.values, ...(_event.detail?.values ?? {}) };
  if (dialog.step === 'preset' && _event.detail?.name === 'presetId' && buildPreset(values.presetId)) {
    deps.store.setParticleValues(presetValues(deps, values.presetId, values.textureImageId));
  } else {
    deps.store.setParticleValues({ values });
  }
  return drawPreview(deps);
}

function handleParticleTabClick(deps, { _event }) {
  const { dialog } = deps.store.getState();
  deps.store.setParticleValues({ values: { ...dialog.values, ...(deps.refs.particleForm?.getValues?.() ?? {}) } });
  deps.store.setParticleTab({ tab: _event.currentTarget?.dataset?.tab });
  deps.render();
}

/** Closes the dialog and stops its preview, whose renderer would otherwise keep drawing a detached canvas. */
function closeDialog(deps) {
  deps.store.closeParticleDialog();
  previews.delete(deps.store);
  deps.graphicsService?.destroy();
}

function handleParticleDialogClose(deps) {
  closeDialog(deps);
  deps.render();
}

/** A background selector event: the store action, a render, and a redraw when the shown background may change. */
const backgroundStep = (action, { redraw = false, payload = () => undefined } = {}) => (deps, event = {}) => {
  deps.store[action](payload(event));
  deps.render();
  return redraw ? drawPreview(deps) : undefined;
};
const handleParticleBackgroundClick = backgroundStep('openBackgroundSelector');
const handleParticleBackgroundSelected = backgroundStep('chooseBackgroundImage', {
  redraw: true, payload: ({ _event }) => ({ imageId: _event?.currentTarget?.dataset?.id }),
});
const handleParticleBackgroundSelectorSubmit = backgroundStep('confirmBackgroundSelector');
const handleParticleBackgroundSelectorCancel = backgroundStep('cancelBackgroundSelector', { redraw: true });

const handleParticleFormAddOptionClick = (deps) => engine.openCreateTagDialogForMode(deps, { mode: 'form', itemId: deps.store.getState().dialog.editItemId });

function nextStep(deps, values) {
  const { imagesData } = deps.store.getState();
  const warning = textureChoiceWarning(values, imagesData);
  if (warning) {
    warn(deps, warning);
    return;
  }
  const { dialog } = deps.store.getState();
  deps.store.showParticleEditor({ base: dialog.base, values });
  deps.render();
  deps.refs.particleForm?.reset?.();
}

async function renderThumbnail(deps, particle) {
  const { imagesData } = deps.store.getState();
  try {
    const { store } = await renderParticleThumbnail({
      graphicsService: deps.graphicsService, canvas: deps.refs.particleCanvas, particle, images: imagesData,
      textureUrls: (resolved) => textureAssets(deps, resolved),
      storeFile: (file) => deps.projectService.storeFile({ file: new File([file.bytes], 'particle-thumbnail.png', { type: file.mimeType }) }),
    });
    return store;
  } catch (error) {
    console.error(`[particles] ${error.message}`, error.cause ?? error);
    alertError(deps, error.message);
    return undefined;
  } finally {
    previews.delete(deps.store);
  }
}

async function save(deps, values) {
  const { dialog, imagesData } = deps.store.getState();
  const warning = particleFormWarning(values, imagesData);
  if (warning) {
    warn(deps, warning);
    return;
  }
  const { type: _type, thumbnailFileId: _old, ...particle } = formValuesToParticle(values, dialog.base ?? {}, dialog.initial);
  const thumbnail = await renderThumbnail(deps, particle);
  if (!thumbnail) return;
  const data = { ...particle, thumbnailFileId: thumbnail.fileId };
  const particleId = dialog.editItemId ?? deps.projectService.createId();
  const result = dialog.editItemId
    ? await deps.projectService.updateParticle({ particleId, data, fileRecords: thumbnail.fileRecords })
    : await deps.projectService.createParticle({ particleId, data: { type: 'particle', ...data }, fileRecords: thumbnail.fileRecords, parentId: dialog.targetGroupId ?? null, position: 'last' });
  if (result?.valid === false) {
    alertError(deps, errorMessageOf(result) ?? (dialog.editItemId ? 'Failed to update particle.' : 'Failed to create particle.'));
    return;
  }
  closeDialog(deps);
  await refreshData(deps, { selectId: particleId });
}

async function handleParticleFormActionClick(deps, { _event }) {
  const { dialog } = deps.store.getState();
  const values = { ...dialog.values, ...(_event.detail?.values ?? {}) };
  deps.store.setParticleValues({ values });
  const action = _event.detail?.actionId;
  if (action === 'cancel') return handleParticleDialogClose(deps);
  if (action === 'next') return nextStep(deps, values);
  if (action === 'submit') return save(deps, values);
  return undefined;
}

const handleItemDelete = (deps, { _event }) => guardedDelete(deps, { resourceType: 'particles', itemId: _event.detail?.itemId, refresh: refreshData });

export const particlesHandlers = {
  ...engine,
  ...collapseSyncHandlers,
  handleAddParticleClick,
  handleParticleItemClick,
  handleParticleItemDoubleClick,
  handleParticleItemEdit,
  handleDetailHeaderClick,
  handleParticleFormChange,
  handleParticleTabClick,
  handleParticleDialogClose,
  handleParticleFormAddOptionClick,
  handleParticleFormActionClick,
  handleParticleBackgroundClick,
  handleParticleBackgroundSelected,
  handleParticleBackgroundSelectorSubmit,
  handleParticleBackgroundSelectorCancel,
  handleItemDelete,
  handleDataChanged: (deps) => refreshData(deps),
};
