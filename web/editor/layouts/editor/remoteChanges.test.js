// Which remote changes reload the layout editor, through an RxJS subject carrying the application bus's
// {action, payload} messages.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Subject } from 'rxjs';
import { REMOTE_EVENT, subscribeRemoteChanges } from './remoteChanges.js';

test('the collections a layout is drawn from and the bootstrap event reload; others do not', () => {
  const bus = new Subject();
  const subject = { pipe: (...operators) => bus.pipe(...operators), dispatch: (action, payload) => bus.next({ action, payload: payload ?? {} }) };
  let reloads = 0;
  const subscription = subscribeRemoteChanges(subject, () => { reloads += 1; });
  const cases = [
    [{ target: 'images' }, 1], [{ target: 'layouts' }, 1], [{ target: 'controls' }, 1], [{ target: 'textStyles' }, 1],
    [{ target: 'variables' }, 1], [{ target: 'fonts' }, 1], [{ target: 'colors' }, 1], [{ target: 'spritesheets' }, 1],
    [{ target: 'particles' }, 1], [{ target: 'scenes', event: { type: 'project.create' } }, 1],
    [{ target: 'scenes' }, 0], [{ target: 'sounds' }, 0], [{ event: { type: 'scene.update' } }, 0], [undefined, 0],
  ];
  for (const [payload, expected] of cases) {
    const before = reloads;
    subject.dispatch(REMOTE_EVENT, payload);
    assert.equal(reloads - before, expected, JSON.stringify(payload));
  }
  subject.dispatch('layoutEditor.updateElement', { target: 'layouts' });
  subscription.unsubscribe();
  subject.dispatch(REMOTE_EVENT, { target: 'layouts' });
  assert.equal(reloads, 10);
});
