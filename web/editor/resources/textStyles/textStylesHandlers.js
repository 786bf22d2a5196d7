// The text styles page's events: the add/edit dialog with its live preview, inline new colors and fonts,
// duplicate, and deletion that keeps the last style and styles in use.
import {
  alertError, createCatalogResourcePageHandlers, groupIdOf, guardedDelete, refused, warn, withChosenTags, withTagsOf,
} from '../engine/catalogPageHandlers.js';
import { errorMessageOf } from '../engine/projectState.js';
import { loadFontFaces, withPreviewPainter } from './stylePainter.js';
import { ADD_COLOR, ADD_FONT, formValuesOf, submitWarning, textStyleData } from './textStyleValues.js';

const FONT_UPLOAD_ACCEPT = '.ttf,.otf,.woff,.woff2';
const FONT_NAME = /\.(ttf|otf|woff2?)$/i;

function takeResources(deps, state) {
  const previous = deps.store.getState().fontsData;
  deps.store.setResources({ colors: state?.colors, fonts: state?.fonts });
  if (state?.fonts && state.fonts !== previous) loadFontFaces(deps, state.fonts).then(() => deps.render());
}

const engine = createCatalogResourcePageHandlers({
  resourceType: 'textStyles',
  onProjectStateChanged: takeResources,
  onItemDoubleClick: (deps, itemId) => openEditor(deps, itemId),
  tagging: {
    scopeKey: 'textStyles',
    updateItemTagFallbackMessage: 'Failed to update text style tags.',
    updateItemTagIds: (deps, { itemId, tagIds }) => deps.projectService.updateTextStyle({ textStyleId: itemId, data: { tagIds } }),
  },
});

const refresh = (deps, options) => engine.refreshData(deps, options);
const itemOf = (deps, id) => deps.store.getState().data.items?.[id];

function openEditor(deps, itemId) {
  const item = itemOf(deps, itemId);
  if (!item || item.type !== 'textStyle') return;
  deps.store.openStyleDialog({ itemId, values: formValuesOf(item) });
  deps.render();
}

async function duplicate(deps, itemId) {
  if (itemOf(deps, itemId)?.type !== 'textStyle') return undefined;
  const result = await deps.projectService.duplicateTextStyle({ textStyleId: itemId });
  if (typeof result !== 'string') return alertError(deps, errorMessageOf(result) ?? 'Failed to duplicate text style.');
  return refresh(deps, { selectId: result });
}

const removeStyle = (deps, itemId) => guardedDelete(deps, { resourceType: 'textStyles', itemId, refresh });

const folderOf = (folderId) => (folderId && folderId !== '_root' ? folderId : null);

/** A choice of an add entry opens its dialog and puts the select back to what it held. */
function openAddDialogFor(deps, name, value) {
  const previous = deps.store.getState().currentFormValues[name];
  deps.refs.editForm?.setValues?.({ values: { [name]: previous } });
  deps.store.setAddTarget({ field: name });
  if (value === ADD_COLOR) deps.store.openAddColorDialog();
  else deps.store.openAddFontDialog();
  deps.render();
}

async function uploadFontFile(deps, file) {
  let upload;
  try {
    [upload] = (await deps.projectService.uploadFiles([file])) ?? [];
  } catch {
    upload = undefined;
  }
  if (!upload) return alertError(deps, 'Failed to upload font file.');
  deps.store.setFontFile({ upload, fileName: file.name.replace(FONT_NAME, '') });
  return deps.render();
}

export const textStylesHandlers = withPreviewPainter({
  ...engine,
  handleAddTextStyleClick(deps, { _event }) {
    deps.store.openStyleDialog({ groupId: groupIdOf(_event.detail?.groupId), values: {} });
    deps.render();
  },
  handleTextStyleItemClick: engine.handleItemClick,
  handleTextStyleItemDoubleClick: (deps, { _event }) => openEditor(deps, _event.detail?.itemId),
  handleDetailHeaderClick(deps) {
    const { selectedItemId, selectedFolderId } = deps.store.getState();
    if (selectedItemId) openEditor(deps, selectedItemId);
    else if (selectedFolderId) engine.openFolderNameDialogWithValues(deps, selectedFolderId);
  },
  handleDialogFormChange(deps, { _event }) {
    const { name, value } = _event.detail ?? {};
    if (value === ADD_COLOR || value === ADD_FONT) return openAddDialogFor(deps, name, value);
    deps.store.setFormValues({ values: { [name]: value } });
    return deps.render();
  },
  handlePreviewTextInput(deps, { _event }) {
    deps.store.setFormValues({ values: { previewText: _event.detail?.value ?? '' } });
    deps.render();
  },
  handleCloseDialog(deps) {
    deps.store.closeStyleDialog();
    deps.render();
  },
  handleTextStyleFormAddOptionClick: (deps) => engine.openCreateTagDialogForMode(deps, { mode: 'edit-form' }),
  async handleFormActionClick(deps, { _event }) {
    if (_event.detail?.actionId !== 'submit') return undefined;
    const { editMode, editingItemId, targetGroupId, currentFormValues } = deps.store.getState();
    const values = { ...(_event.detail.values ?? {}), previewText: currentFormValues.previewText };
    const warning = submitWarning(values);
    if (warning) return warn(deps, warning);
    const data = textStyleData(values, editMode ? 'edit' : 'add');
    if (editMode) {
      const result = await deps.projectService.updateTextStyle({ textStyleId: editingItemId, data: withTagsOf(data, values) });
      if (refused(result)) return alertError(deps, errorMessageOf(result) ?? 'Failed to update text style.');
      deps.store.closeStyleDialog();
      return refresh(deps, { selectId: editingItemId });
    }
    const textStyleId = deps.projectService.createId();
    const result = await deps.projectService.createTextStyle({
      textStyleId, parentId: targetGroupId, position: 'last',
      data: withChosenTags({ type: 'textStyle', ...data }, values),
    });
    if (typeof result !== 'string') return alertError(deps, errorMessageOf(result) ?? 'Failed to create text style.');
    deps.store.closeStyleDialog();
    return refresh(deps, { selectId: textStyleId });
  },
  async handleAddColorFormAction(deps, { _event }) {
    if (_event.detail?.actionId !== 'submit') return undefined;
    const values = _event.detail.values ?? {};
    const colorId = deps.projectService.createId();
    const result = await deps.projectService.createColor({
      colorId, parentId: folderOf(values.folderId), position: 'last',
      data: { type: 'color', name: String(values.name ?? '').trim(), description: values.description ?? '', hex: values.hex },
    });
    if (typeof result !== 'string') return alertError(deps, errorMessageOf(result) ?? 'Failed to create color.');
    const field = deps.store.getState().addTargetField;
    deps.store.closeAddColorDialog();
    takeResources(deps, deps.projectService.getRepositoryState());
    if (field) deps.store.setFormValues({ values: { [field]: colorId } });
    deps.store.openStyleDialog({ itemId: deps.store.getState().editingItemId, groupId: deps.store.getState().targetGroupId, values: deps.store.getState().currentFormValues });
    return deps.render();
  },
  handleAddColorDialogClose(deps) {
    deps.store.closeAddColorDialog();
    deps.render();
  },
  async handleFontFileSelected(deps) {
    let file;
    try {
      file = await deps.appService.pickFiles({ multiple: false, accept: FONT_UPLOAD_ACCEPT });
    } catch {
      return alertError(deps, 'Failed to upload font file.');
    }
    if (!file) return undefined;
    if (!FONT_NAME.test(file.name)) return warn(deps, 'Please select a font file');
    return uploadFontFile(deps, file);
  },
  handleFontFileDragOver: () => {},
  async handleFontFileDropped(deps, { _event }) {
    const [file] = _event.dataTransfer?.files ?? [];
    if (file && FONT_NAME.test(file.name)) await uploadFontFile(deps, file);
  },
  async handleAddFontFormAction(deps, { _event }) {
    if (_event.detail?.actionId !== 'submit') return undefined;
    const { selectedFontFile: upload, selectedFontFileName: name } = deps.store.getState();
    if (!upload) return warn(deps, 'Please select a font file');
    const values = _event.detail.values ?? {};
    const fontId = deps.projectService.createId();
    const result = await deps.projectService.createFont({
      fontId, fileRecords: upload.fileRecords, parentId: folderOf(values.folderId), position: 'last',
      data: { type: 'font', fileId: upload.fileId, name, description: values.description ?? '', fontFamily: name },
    });
    if (typeof result !== 'string') return alertError(deps, errorMessageOf(result) ?? 'Failed to create font.');
    deps.store.closeAddFontDialog();
    takeResources(deps, deps.projectService.getRepositoryState());
    deps.store.setFormValues({ values: { fontStyle: fontId } });
    deps.store.openStyleDialog({ itemId: deps.store.getState().editingItemId, groupId: deps.store.getState().targetGroupId, values: deps.store.getState().currentFormValues });
    return deps.render();
  },
  handleAddFontDialogClose(deps) {
    deps.store.closeAddFontDialog();
    deps.render();
  },
  handleItemDelete: (deps, { _event }) => removeStyle(deps, _event.detail?.itemId),
  handleItemDuplicate: (deps, { _event }) => duplicate(deps, _event.detail?.itemId),
}, 'groupview');
