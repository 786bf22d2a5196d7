// When the remembered folders could not be read at start, thumbnails, fonts and icons of earlier projects
// cannot load until their folders are picked again: the native side says so once, and the writer is told.
import { listen as bridgeListen } from '../../native/events.js';

export const SCOPE_UNREADABLE_EVENT = 'velmora://persisted-scope-unreadable';

export function warnWhenScopeUnreadable({ globalUI, listen = bridgeListen }) {
  return listen(SCOPE_UNREADABLE_EVENT, ({ payload }) => {
    globalUI.showToast({
      status: 'warning',
      message: payload?.message || 'Remembered folders could not be read; pick the project folder again',
    });
  });
}
