// What the preview data adds to the layout drawn on the canvas: the template data (a save slot's date as the
// saved time its date text formats), the background image behind the layout, and the images both name.
const BACKGROUND_ID = 'layout-editor-preview-background';

// "2026-03-10 18:00" as local time; a date that does not parse leaves the slot undated.
function savedTime(date) {
  const time = Date.parse(String(date ?? '').trim().replace(' ', 'T'));
  return Number.isNaN(time) ? undefined : time;
}

/**
 * The data the compiled layout's templates are filled with. A slot without an image leaves it out, as an
 * empty slot does when the game runs: a null image would stop the whole draw.
 */
export function previewTemplateData(preview) {
  const saveSlots = Array.isArray(preview?.saveSlots) ? preview.saveSlots : [];
  return { ...preview, saveSlots: saveSlots.map((slot) => ({ ...slot, image: slot?.image || undefined, savedAt: savedTime(slot?.date) })) };
}

/** The compiled elements behind the preview's background image, stretched over the whole resolution. */
export function withPreviewBackground(elements, preview, resolution) {
  if (!preview?.backgroundImageId || !(resolution?.width > 0)) return elements;
  const background = { id: BACKGROUND_ID, type: 'sprite', imageId: preview.backgroundImageId, x: 0, y: 0, width: resolution.width, height: resolution.height };
  return [background, ...elements];
}

/** The image references of the preview (background and save slot images), for loading their files. */
export function previewImageReferences(preview) {
  const slots = Array.isArray(preview?.saveSlots) ? preview.saveSlots : [];
  return [preview?.backgroundImageId, ...slots.map((slot) => slot?.image)].filter(Boolean).map((imageId) => ({ imageId }));
}

/** Whether a preview field names an image, whose file then has to be loaded before the next draw. */
export const namesPreviewImage = (field) => field === 'backgroundImageId' || /^slot\.\d+\.image$/.test(String(field));
