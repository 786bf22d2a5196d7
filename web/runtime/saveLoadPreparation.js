// Preparing save and load interactions before the engine sees them: the clicked slot element names the
// slot, and a save carries a thumbnail of the story as it looks at that moment.
import { deepCopy, isPlainObject } from './ownKeys.js';

const SLOT_KEYS = { saveSlot: 'slotId', loadSlot: 'slotId', saveSaveSlot: 'slot', loadSaveSlot: 'slot' };
const SAVE_ACTIONS = new Set(['saveSlot', 'saveSaveSlot']);
const CONFIRM_SETS = ['confirmActions', 'cancelActions'];
const THUMBNAIL_WIDTH = 400;
const THUMBNAIL_HEIGHT = 225;

/** Visits every slot action payload of a map, confirm dialogs' action sets included. */
function eachSlotAction(actions, visit) {
  if (!isPlainObject(actions)) return;
  for (const [name, payload] of Object.entries(actions)) {
    if (Object.hasOwn(SLOT_KEYS, name) && isPlainObject(payload)) visit(name, payload);
    if (name === 'showConfirmDialog' && isPlainObject(payload)) CONFIRM_SETS.forEach((key) => eachSlotAction(payload[key], visit));
  }
}

/** A copy of the actions in which slot actions without a slot take the one of the clicked element. */
function bindSlotActions(actions, slotId) {
  const copy = deepCopy(actions);
  if (slotId === undefined) return copy;
  eachSlotAction(copy, (name, payload) => {
    if (payload.slotId === undefined && payload.slot === undefined) payload[SLOT_KEYS[name]] = slotId;
  });
  return copy;
}

function containsSaveAction(actions) {
  let found = false;
  eachSlotAction(actions, (name) => {
    found ||= SAVE_ACTIONS.has(name);
  });
  return found;
}

/** The thumbnail's size: the image scaled to fit 400 x 225 without enlarging, each side at least 1. */
export function thumbnailSize(width, height) {
  const scale = Math.min(1, THUMBNAIL_WIDTH / width, THUMBNAIL_HEIGHT / height);
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

function addThumbnail(actions, image) {
  eachSlotAction(actions, (name, payload) => {
    if (SAVE_ACTIONS.has(name) && payload.thumbnailImage === undefined) payload.thumbnailImage = image;
  });
}

/**
 * The `preprocessPayload` of save and load interactions. `captureThumbnail()` resolves to the story's image
 * as a JPEG data URL; `preloadImage(url)` makes it available to layouts at once. With `onPreloadFailure`, a
 * failed preload is reported there and ignored; otherwise it is raised.
 */
export function createSaveLoadPreprocessor({ captureThumbnail, preloadImage, onPreloadFailure }) {
  return async (_name, payload) => {
    if (!isPlainObject(payload?.actions)) return payload;
    const actions = bindSlotActions(payload.actions, payload._event?.slotId);
    if (containsSaveAction(actions)) {
      const image = await captureThumbnail();
      addThumbnail(actions, image);
      try {
        await preloadImage?.(image);
      } catch (error) {
        if (!onPreloadFailure) throw error;
        onPreloadFailure(error);
      }
    }
    return { ...payload, actions };
  };
}
