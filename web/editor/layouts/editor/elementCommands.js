// The explorer's commands on the owner's element tree (create, rename, move, delete) and saving the preview.
// Pending field saves go first, so a reload after the command never drops an unsaved edit.
import { generateId } from '../../../store/model/ids.js';
import { capturedImageFile } from '../../resources/transforms/transformPreview.js';
import { errorMessageOf } from '../../resources/engine/projectState.js';
import { CreationError, plannedElements } from './creationFlows.js';
import { failureText, OWNER_KINDS } from './elementPersistence.js';
import { projectResolution, readOwner, runtimeOf } from './editorRuntime.js';

const CREATE_DIALOG_REFS = { sprite: 'spriteDialog', slider: 'sliderDialog' };
const refused = (result) => result?.valid === false;
const alertOf = (deps, message, title = 'Error') => deps.appService.showAlert({ message, title });

function ownerArgs(deps) {
  const { kind, ownerId } = runtimeOf(deps).owner;
  return { owner: OWNER_KINDS[kind], base: { [OWNER_KINDS[kind].idKey]: ownerId } };
}

/** Runs one tree command after the pending saves; reloads and redraws; false (after an alert) when refused. */
async function treeCommand(deps, run, fallback) {
  const { queue } = runtimeOf(deps);
  if (!(await queue.flush())) return false;
  const result = await run().catch((error) => ({ valid: false, error }));
  if (refused(result)) {
    console.error('[layoutEditor] command failed:', result.error);
    await alertOf(deps, failureText(result.error, 'create', fallback));
    return false;
  }
  return true;
}

export async function createElements(deps, createType, clickedId) {
  const state = deps.projectService.getRepositoryState();
  let planned;
  try {
    planned = await plannedElements(createType, {
      state, resolution: projectResolution(deps), ownerId: runtimeOf(deps).owner.ownerId,
      ask: (form) => deps.appService.showFormDialog(form),
      choose: (type) => deps.refs[CREATE_DIALOG_REFS[type]].open(),
      warn: (message) => alertOf(deps, message, 'Warning'),
    });
  } catch (error) {
    if (error instanceof CreationError) return alertOf(deps, error.message, 'Warning');
    throw error;
  }
  if (!planned) return undefined;
  const { owner, base } = ownerArgs(deps);
  let firstId;
  for (const { data, parent, failure } of planned) {
    const elementId = generateId();
    const parentId = parent === 'first' ? firstId : clickedId ?? null;
    const ok = await treeCommand(deps, () => deps.projectService[owner.create]({ ...base, elementId, data, parentId, position: 'last' }), failure);
    if (!ok) break;
    firstId ??= elementId;
  }
  readOwner(deps, { assetsChanged: true });
  if (firstId) deps.store.setSelectedElement({ elementId: firstId });
  return firstId;
}

export async function renameElement(deps, elementId, name) {
  const element = deps.store.getState().elements[elementId];
  if (!element) return;
  deps.store.replaceElement({ element: { ...element, name } });
  await runtimeOf(deps).queue.request({ elementId, element: { ...element, name } }, { immediate: true });
}

export async function deleteElement(deps, elementId) {
  const { owner, base } = ownerArgs(deps);
  await treeCommand(deps, () => deps.projectService[owner.remove]({ ...base, elementIds: [elementId] }), 'Failed to delete element.');
  readOwner(deps);
}

export async function moveElement(deps, elementId, placement) {
  const { owner, base } = ownerArgs(deps);
  await treeCommand(deps, () => deps.projectService[owner.move]({ ...base, elementId, ...placement }), 'Failed to move element.');
  readOwner(deps);
}

async function captureThumbnail(deps, ownerId) {
  const dataUrl = await deps.graphicsService.extractBase64();
  const { bytes, mimeType } = capturedImageFile(dataUrl);
  return new File([bytes], `${ownerId}-thumbnail.png`, { type: mimeType });
}

/** Stores the canvas capture as the owner's thumbnail with the current preview data. */
export async function savePreview(deps) {
  const { kind, ownerId } = runtimeOf(deps).owner;
  const { owner, base } = ownerArgs(deps);
  const noun = owner.label.toLowerCase();
  let file;
  try {
    file = await captureThumbnail(deps, ownerId);
  } catch (error) {
    console.error('[layoutEditor] capture failed:', error);
    return alertOf(deps, `Failed to capture ${noun} thumbnail.`);
  }
  try {
    const [upload] = (await deps.projectService.uploadFiles([file], { skipImageThumbnail: true })) ?? [];
    if (!upload?.fileId) throw new Error('upload failed');
    const data = { thumbnailFileId: upload.fileId, preview: deps.store.getState().preview };
    const result = await deps.projectService[owner.updateItem]({ ...base, data, fileRecords: upload.fileRecords });
    if (refused(result)) throw new Error(errorMessageOf(result));
    deps.appService.showToast({ message: `${owner.label} preview saved.` });
    return { kind, thumbnailFileId: upload.fileId };
  } catch (error) {
    console.error('[layoutEditor] preview save failed:', error);
    return alertOf(deps, `Failed to save ${noun} preview.`);
  }
}
