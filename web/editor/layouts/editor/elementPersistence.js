// Writes one element save request: diffed against the stored element, sent as the owner's element update.
import { isBusyError } from '../../../native/sqlConnection.js';
import { diffElement } from './elementDiff.js';

export const OWNER_KINDS = Object.freeze({
  layout: {
    idKey: 'layoutId', collection: 'layouts', label: 'Layout', update: 'updateLayoutElement', create: 'createLayoutElement',
    move: 'moveLayoutElement', remove: 'deleteLayoutElement', updateItem: 'updateLayoutItem', leaveTo: '/project/layouts',
  },
  control: {
    idKey: 'controlId', collection: 'controls', label: 'Control', update: 'updateControlElement', create: 'createControlElement',
    move: 'moveControlElement', remove: 'deleteControlElement', updateItem: 'updateControlItem', leaveTo: '/project/controls',
  },
});

const BUSY_SAVE = "The project database is busy. Velmora couldn't save the latest layout changes. Please wait a moment and try again.";
const BUSY_CREATE = "The project database is busy. Velmora couldn't create the layout item. Please wait a moment and try again.";

export class CommandError extends Error {
  constructor(error, fallback) {
    super(error?.message || fallback);
    this.cause = error;
  }
}

/** The alert text of a failed save or creation. */
export function failureText(error, action = 'save', fallback = undefined) {
  if (isBusyError(error) || isBusyError(error?.cause)) return action === 'save' ? BUSY_SAVE : BUSY_CREATE;
  const message = typeof error === 'string' ? error : error?.message;
  return message || fallback || (action === 'save' ? 'Failed to save layout changes.' : 'Failed to create layout item.');
}

/**
 * A persist function for the save queue: `storedElement(id)` gives the element as the repository holds it.
 * Throws a CommandError when the command is refused.
 */
export function createElementPersister({ projectService, kind, ownerId, storedElement }) {
  const owner = OWNER_KINDS[kind];
  return async ({ elementId, element, replace }) => {
    const change = diffElement(storedElement(elementId), element, { replace });
    if (!change) return;
    const result = await projectService[owner.update]({ [owner.idKey]: ownerId, elementId, data: change.data, replace: change.replace });
    if (result?.valid === false) throw new CommandError(result.error, 'Failed to save layout changes.');
  };
}

/** Shows at most one alert per `intervalMs`. */
export function createAlertThrottle(show, intervalMs = 1500, now = () => Date.now()) {
  let last = -Infinity;
  return (...args) => {
    const time = now();
    if (time - last < intervalMs) return false;
    last = time;
    show(...args);
    return true;
  };
}
