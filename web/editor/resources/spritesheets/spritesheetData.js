// The item data a sprite sheet dialog submits, from the import, the upload and the item being edited.
import { storedClip } from './atlas.js';

const positiveWhole = (value) => {
  const number = Number(value);
  return Number.isInteger(number) && number > 0 ? number : undefined;
};

/** {warning} for a dialog that cannot be submitted yet, else undefined. */
export function submitWarning({ name, mode, hasPng, hasJson }) {
  if (!String(name ?? '').trim()) return 'Spritesheet name is required.';
  if (mode === 'create' && !hasPng) return 'Spritesheet image is required.';
  if (mode === 'create' && !hasJson) return 'Spritesheet JSON is required.';
  return undefined;
}

/** The stored fields of the dialog's values over the import, the upload and the current item. */
export function spritesheetData({ values, imported, upload, item, fpsOverrides = {} }) {
  const clips = imported?.clips ?? item?.animations ?? {};
  const animations = Object.fromEntries(Object.entries(clips).map(([name, clip]) => [name, storedClip(clip, Object.hasOwn(fpsOverrides, name) ? fpsOverrides[name] : undefined)]));
  const jsonData = imported?.jsonData ?? item?.jsonData ?? {};
  const metaSize = jsonData.meta?.size;
  const sheetWidth = imported?.sheetWidth ?? upload?.dimensions?.width ?? item?.sheetWidth ?? metaSize?.w;
  const sheetHeight = imported?.sheetHeight ?? upload?.dimensions?.height ?? item?.sheetHeight ?? metaSize?.h;
  const frameCount = imported?.frameCount ?? item?.frameCount;
  const data = {
    name: String(values.name ?? '').trim(),
    description: values.description ?? '',
    tagIds: Array.isArray(values.tagIds) ? values.tagIds : [],
    fileId: upload?.fileId ?? item?.fileId,
    width: positiveWhole(values.width),
    height: positiveWhole(values.height),
    jsonData,
    animations,
    thumbnailFileId: upload?.thumbnailFileId ?? item?.thumbnailFileId,
    sheetWidth,
    sheetHeight,
    frameCount,
  };
  return Object.fromEntries(Object.entries(data).filter(([, value]) => value !== undefined));
}
