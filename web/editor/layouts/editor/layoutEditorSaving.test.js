import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { diffElement } from './elementDiff.js';
import { createAlertThrottle, createElementPersister, failureText } from './elementPersistence.js';
import { createElementSaveQueue } from './elementSaveQueue.js';
import { applyAspectMode, applyFieldChange } from './fieldChange.js';
import { isImmediateField } from './immediateFields.js';

// Timers driven by the test: `run()` fires everything due.
function manualTimers() {
  const due = new Map();
  let next = 1;
  return {
    setTimer: (fn) => { due.set(next, fn); return next++; },
    clearTimer: (id) => due.delete(id),
    run: () => { const fns = [...due.values()]; due.clear(); fns.forEach((fn) => fn()); },
    count: () => due.size,
  };
}

const settle = () => new Promise((resolve) => setImmediate(resolve));

describe('immediate-save fields', () => {
  const cases = [
    ['text', 'click', true],
    ['text', 'click.inheritToChildren', true],
    ['container', 'rightClick.payload.actions', true],
    ['slider', 'change.payload', true],
    ['sprite', 'conditionalOverrides', true],
    ['container', 'conditionalOverrides', false],
    ['container-ref-save-load-slot', 'paginationSize', true],
    ['text', 'clickSound', false],
    ['text', 'x', false],
    ['text', 'textStyle.align', false],
  ];
  for (const [type, field, expected] of cases) {
    it(`${type} ${field} -> ${expected}`, () => assert.equal(isImmediateField(type, field), expected));
  }
});

describe('element diff', () => {
  const stored = { id: 'e1', type: 'text', x: 10, y: 5, textStyle: { align: 'left' }, click: { actions: { nextLine: {} } } };
  const cases = [
    ['a moved element is a patch', { ...stored, x: 20 }, {}, { data: { x: 20 }, replace: false }],
    ['an added member is a patch', { ...stored, opacity: 0.5 }, {}, { data: { opacity: 0.5 }, replace: false }],
    ['a nested change replaces', { ...stored, textStyle: { align: 'center' } }, {}, 'replace'],
    ['a removed member replaces', (({ y: _y, ...rest }) => rest)(stored), {}, 'replace'],
    ['replace asked for', { ...stored, x: 11 }, { replace: true }, 'replace'],
    ['no change sends nothing', structuredClone(stored), {}, null],
    ['an interaction with a payload reads as the same', { ...stored, click: { payload: { actions: { nextLine: {} } } } }, {}, null],
  ];
  for (const [name, updated, options, expected] of cases) {
    it(name, () => {
      const change = diffElement(stored, updated, options);
      if (expected !== 'replace') return assert.deepEqual(change, expected);
      assert.equal(change.replace, true);
      assert.equal(change.data.id, undefined);
      assert.deepEqual(Object.keys(change.data).sort(), Object.keys(updated).filter((key) => key !== 'id').sort());
    });
  }
});

describe('field changes', () => {
  const text = { id: 't', type: 'text', x: 0, textStyle: { align: 'left' } };
  const sprite = { id: 's', type: 'sprite', width: 200, height: 100, aspectRatioLock: 2 };
  const cases = [
    ['numeric text rounds', text, 'x', '12.6', { x: 13 }],
    ['opacity clamps', text, 'opacity', 3, { opacity: 1 }],
    ['anchor sets both members', text, 'anchor', { x: 0.5, y: 1 }, { anchorX: 0.5, anchorY: 1 }],
    ['dotted name sets a nested member', text, 'click.inheritToChildren', true, { click: { inheritToChildren: true } }],
    ['clearing the last nested member removes its object', text, 'textStyle.align', null, { textStyle: undefined }],
    ['the lock follows a new width', sprite, 'width', 300, { width: 300, height: 150 }],
    ['the lock follows a new height', sprite, 'height', 50, { width: 100, height: 50 }],
  ];
  for (const [name, element, field, value, expected] of cases) {
    it(name, () => {
      const next = applyFieldChange(element, field, value);
      for (const [key, wanted] of Object.entries(expected)) assert.deepEqual(next[key], wanted, key);
      assert.notEqual(next, element);
    });
  }

  it('a slider switched to vertical and back gets its images and size again', () => {
    const slider = { id: 'sl', type: 'slider', direction: 'horizontal', width: 400, height: 20, barImageId: 'bar', thumbImageId: 'thumb' };
    const vertical = applyFieldChange(slider, 'direction', 'vertical', { images: { items: {}, tree: [] } });
    assert.deepEqual([vertical.width, vertical.height], [20, 400]);
    const back = applyFieldChange(vertical, 'direction', 'horizontal', { images: { items: {}, tree: [] } });
    assert.deepEqual([back.width, back.height, back.barImageId, back.thumbImageId], [400, 20, 'bar', 'thumb']);
  });

  it('fixed aspect mode locks the ratio, others unlock', () => {
    assert.equal(applyAspectMode({ width: 300, height: 100 }, 'fixed').aspectRatioLock, 3);
    assert.equal('aspectRatioLock' in applyAspectMode({ width: 300, height: 100, aspectRatioLock: 3 }, 'free'), false);
  });
});

describe('element save queue', () => {
  function setup({ fail = () => false } = {}) {
    const timers = manualTimers();
    const stored = { a: { id: 'a', type: 'text', x: 0, y: 0 }, b: { id: 'b', type: 'text', x: 0, y: 0 } };
    const sent = [];
    const idle = [];
    const failures = [];
    const projectService = {
      updateLayoutElement: async (payload) => {
        if (fail(payload)) return { valid: false, error: { message: 'refused' } };
        sent.push(payload);
        stored[payload.elementId] = payload.replace ? { id: payload.elementId, ...payload.data } : { ...stored[payload.elementId], ...payload.data };
        return { valid: true };
      },
    };
    const persist = createElementPersister({ projectService, kind: 'layout', ownerId: 'L', storedElement: (id) => stored[id] });
    const queue = createElementSaveQueue({
      chainOwner: projectService, persist, setTimer: timers.setTimer, clearTimer: timers.clearTimer,
      onIdle: () => idle.push(sent.length), onFailure: (error) => failures.push(error.message),
    });
    return { queue, timers, stored, sent, idle, failures };
  }

  it('keeps the debounced edits of two elements apart', async () => {
    const { queue, timers, stored, idle } = setup();
    queue.request({ elementId: 'a', element: { ...stored.a, x: 5 } });
    queue.request({ elementId: 'b', element: { ...stored.b, y: 7 } });
    timers.run();
    await settle();
    assert.equal(stored.a.x, 5);
    assert.equal(stored.b.y, 7);
    assert.deepEqual(idle, [2], 'the page is rebuilt only once nothing is left unsaved');
  });

  it('drag steps followed by the release store one update', async () => {
    const { queue, timers, stored, sent } = setup();
    for (const x of [1, 2, 3]) queue.request({ elementId: 'a', element: { ...stored.a, x } });
    await queue.request({ elementId: 'a', element: { ...stored.a, x: 4 } }, { immediate: true });
    timers.run();
    await settle();
    assert.deepEqual(sent, [{ layoutId: 'L', elementId: 'a', data: { x: 4 }, replace: false }]);
    assert.equal(timers.count(), 0);
  });

  it('a failed save stays pending, flush reports it and retries it', async () => {
    let refuse = true;
    const { queue, stored, failures } = setup({ fail: () => refuse });
    queue.request({ elementId: 'a', element: { ...stored.a, x: 9 } });
    assert.equal(await queue.flush(), false);
    assert.deepEqual(failures, ['refused']);
    assert.equal(queue.hasPending(), true);
    refuse = false;
    assert.equal(await queue.flush(), true);
    assert.equal(stored.a.x, 9);
  });

  it('saves of one project run one at a time across queues', async () => {
    const order = [];
    let release;
    const owner = {};
    const slow = createElementSaveQueue({ chainOwner: owner, persist: () => new Promise((resolve) => { release = () => { order.push('slow'); resolve(); }; }) });
    const fast = createElementSaveQueue({ chainOwner: owner, persist: async () => { order.push('fast'); } });
    const first = slow.request({ elementId: 'a', element: {} }, { immediate: true });
    const second = fast.request({ elementId: 'b', element: {} }, { immediate: true });
    await settle();
    release();
    await Promise.all([first, second]);
    assert.deepEqual(order, ['slow', 'fast']);
  });
});

describe('failure alerts', () => {
  it('reads busy databases, command messages and the fallback', () => {
    assert.match(failureText({ code: 'SQLITE_BUSY' }), /^The project database is busy\. .*latest layout changes/);
    assert.match(failureText({ code: 'SQLITE_BUSY' }, 'create'), /create the layout item/);
    assert.equal(failureText({ message: 'Element not found.' }), 'Element not found.');
    assert.equal(failureText(undefined), 'Failed to save layout changes.');
    assert.equal(failureText(undefined, 'create'), 'Failed to create layout item.');
  });

  it('shows none within 1500 ms of the previous one', () => {
    let time = 0;
    const shown = [];
    const alert = createAlertThrottle((text) => shown.push(text), 1500, () => time);
    alert('one');
    time = 1499;
    alert('two');
    time = 3000;
    alert('three');
    assert.deepEqual(shown, ['one', 'three']);
  });
});
