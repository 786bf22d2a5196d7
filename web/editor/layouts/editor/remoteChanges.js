// Changes made elsewhere ("collab.remote.event" on the application event bus, payload {target, event}) that
// the layout editor has to reload for: those of the collections a layout is drawn from, and the bootstrap
// event, which replaces the whole project.
import { filter } from 'rxjs';

export const REMOTE_EVENT = 'collab.remote.event';

export const RELOAD_TARGETS = Object.freeze([
  'layouts', 'controls', 'images', 'spritesheets', 'particles', 'textStyles', 'colors', 'fonts', 'variables',
]);

export const reloadsOn = (payload) => RELOAD_TARGETS.includes(payload?.target) || payload?.event?.type === 'project.create';

/** Calls `reload` for each remote change the page is drawn from; returns the subscription. */
export function subscribeRemoteChanges(subject, reload) {
  return subject?.pipe(filter(({ action, payload }) => action === REMOTE_EVENT && reloadsOn(payload))).subscribe(() => reload());
}
