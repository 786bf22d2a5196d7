// The fonts page's events: the file page's uploads and edit dialog for fonts, the font analysis of the selected
// font, and deletion refused while a text style uses the font.
import { createMediaFilePageHandlers } from '../engine/mediaFilePageHandlers.js';
import { ACCEPTED_FONT_TYPES, WRONG_FONT_MESSAGE } from './fontFiles.js';
import { withPreviewPainter } from '../textStyles/stylePainter.js';
import { extractFontInfo } from './fontInfo/extractFontInfo.js';

async function deleteUnusedFont(deps, fontId) {
  const textStyles = deps.projectService.getRepositoryState()?.textStyles?.items ?? {};
  if (Object.values(textStyles).some((style) => style?.fontId === fontId)) return { deleted: false, usage: { isUsed: true } };
  const result = await deps.projectService.deleteFonts({ fontIds: [fontId] });
  return result?.valid === false ? { ...result, deleted: false } : { deleted: true };
}

const page = createMediaFilePageHandlers({
  resourceType: 'fonts',
  noun: 'font',
  acceptedTypes: ACCEPTED_FONT_TYPES,
  wrongType: { message: WRONG_FONT_MESSAGE, title: 'Warning' },
  engine: { getEditPreviewFileId: (item) => item.fileId },
  createItem: async (deps, { file, parentId, itemId }) => {
    const [upload] = (await deps.projectService.uploadFiles([file])) ?? [];
    if (!upload) throw new Error('Failed to upload font.');
    return deps.projectService.createFont({
      fontId: itemId, fileRecords: upload.fileRecords, parentId, position: 'last',
      data: { type: 'font', fileId: upload.fileId, name: upload.displayName, description: '', fontFamily: upload.fontName },
    });
  },
  fileFieldsOf: (upload) => ({ fileId: upload.fileId, fontFamily: upload.fontName }),
  updateItem: (deps, fontId, change) => deps.projectService.updateFont({ fontId, ...change }),
  deleteItem: deleteUnusedFont,
});

const fontServices = (deps) => ({
  getFileUrl: async (fileId) => (await deps.projectService.getFileContent(fileId))?.url,
  loadFont: (family, url) => deps.appService.loadFont(family, url),
  fetchBytes: async (url) => new Uint8Array(await (await fetch(url)).arrayBuffer()),
});

/** Computes a font's information (the selected one's by default) once per page life, then shows it. */
async function showFontInfo(deps, itemId = deps.store.getState().selectedItemId) {
  const { fontInfoById, data } = deps.store.getState();
  const item = itemId ? data.items?.[itemId] : undefined;
  if (!item || item.type === 'folder' || fontInfoById[item.id]) return;
  const fontInfo = await extractFontInfo(item, fontServices(deps));
  deps.store.cacheFontInfo({ itemId: item.id, fontInfo });
  deps.render();
}

export const fontsHandlers = withPreviewPainter({
  ...page,
  async handleFontItemDoubleClick(deps, { _event }) {
    const itemId = _event.detail?.itemId;
    const item = deps.store.getState().data.items?.[itemId];
    if (!item || item.type === 'folder') return;
    page.handleItemClick(deps, { _event });
    deps.store.setPreviewFontItemId({ itemId });
    deps.store.setModalOpen({ isOpen: true });
    deps.render();
    await showFontInfo(deps, itemId);
  },
  handleCloseModal(deps) {
    deps.store.setPreviewFontItemId({ itemId: undefined });
    deps.store.setModalOpen({ isOpen: false });
    deps.render();
  },
  async handleFileExplorerSelectionChanged(deps, payload) {
    page.handleFileExplorerSelectionChanged(deps, payload);
    await showFontInfo(deps);
  },
  async handleItemClick(deps, payload) {
    page.handleItemClick(deps, payload);
    await showFontInfo(deps);
  },
}, 'groupview');
