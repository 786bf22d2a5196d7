// The files an export takes along: entries named by the used-resource report, deduplicated, checked and
// resolved against the project's files folder.
import { isFontMimeType, normalizeFontMimeType } from '../../export/fontTypes.js';

const FILE_ID = /^[A-Za-z0-9_-]{1,128}$/;
const nonEmptyText = (value) => typeof value === 'string' && value !== '';

/** One entry per report file id, with the type its file record gives (fonts under their canonical type). */
export function exportFileEntries(fileIds, files) {
  return fileIds.map((fileId) => {
    const record = files?.items?.[fileId];
    const type = record?.mimeType;
    if (record?.type === 'font' || isFontMimeType(type)) {
      const font = normalizeFontMimeType(type);
      return font ? { fileId, mimeType: font } : { fileId };
    }
    return nonEmptyText(type) ? { fileId, mimeType: type } : { fileId };
  });
}

/** [{id, mime}] in input order: the first entry of an id stays and takes a later duplicate's type if it had none. */
export function collectExportFileEntries(entries) {
  const byId = new Map();
  for (const entry of entries ?? []) {
    const id = typeof entry?.fileId === 'string' ? entry.fileId : entry?.id;
    if (!nonEmptyText(id)) continue;
    const mime = nonEmptyText(entry.mimeType) ? entry.mimeType : entry.mime;
    const kept = byId.get(id);
    if (!kept) byId.set(id, { id, mime: nonEmptyText(mime) ? mime : undefined });
    else if (!kept.mime && nonEmptyText(mime)) kept.mime = mime;
  }
  return [...byId.values()];
}

export function checkProjectFileId(id, label = 'Project file id') {
  const text = typeof id === 'string' ? id.trim() : '';
  if (!FILE_ID.test(text)) throw new Error(`${label} is invalid.`);
  return text;
}

/**
 * `filesFolder`: the project's files folder; `joinPath(a, b)` and `exists(path)` resolve through the platform.
 * Resolves with {assets: [{id, path, mime}], skipped: [ids of missing files]}.
 */
export async function resolveExportAssets(entries, { filesFolder, joinPath, exists }) {
  const checked = collectExportFileEntries(entries).map((entry) => ({ ...entry, id: checkProjectFileId(entry.id) }));
  const resolved = await Promise.all(checked.map(async (entry) => {
    const path = await joinPath(filesFolder, entry.id);
    return { entry, path, found: await exists(path) };
  }));
  const assets = [];
  const skipped = [];
  for (const { entry, path, found } of resolved) {
    if (!found) {
      console.warn(`Skipping missing file during export: ${entry.id}`);
      skipped.push(entry.id);
    } else {
      assets.push({ id: entry.id, path, mime: entry.mime ?? 'application/octet-stream' });
    }
  }
  return { assets, skipped };
}
