import { isNonEmptyText, isObject, itemsOf, pick } from '../values.js';

const isKind = (item, type) => isObject(item) && (item.type === type || item.type === undefined);
const hasFile = (item) => isNonEmptyText(item.fileId) || typeof item.fileId === 'number';

/** File metadata from the project's files collection. */
export function fileTypeOf(files, fileId) {
  const mimeType = itemsOf(files)[fileId]?.mimeType;
  return mimeType === undefined ? {} : { fileType: mimeType };
}

/** The images, colors, fonts and text styles the compiled elements refer to. */
export function compileResources({ images, colors, fonts, files, styles }) {
  const resources = { images: {}, colors: {}, fonts: {}, textStyles: styles.styles() };
  for (const [id, item] of Object.entries(itemsOf(images))) {
    if (!isKind(item, 'image') || !hasFile(item)) continue;
    resources.images[id] = { fileId: String(item.fileId), ...fileTypeOf(files, item.fileId), ...pick(item, ['width', 'height']) };
  }
  for (const [id, item] of Object.entries(itemsOf(colors))) {
    if (isKind(item, 'color') && item.hex !== undefined) resources.colors[id] = { hex: item.hex };
  }
  for (const [id, item] of Object.entries(itemsOf(fonts))) {
    if (isKind(item, 'font') && hasFile(item)) resources.fonts[id] = { fileId: String(item.fileId), ...fileTypeOf(files, item.fileId) };
  }
  return resources;
}
