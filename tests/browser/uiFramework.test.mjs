// The component framework in headless Chromium: elements built from definitions, their shadow roots patched
// with snabbdom, property bindings, listeners with their options, lifecycle hooks and updates.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { uiSession } from './uiSession.mjs';

const session = uiSession();

/** A page with `window.define(name, definition)` that parses the template and defines the element. */
async function openPage({ clock = false } = {}) {
  const page = await session.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  if (clock) await page.clock.install();
  await page.goto(`${session.served.origin}/`);
  if (clock) await page.clock.pauseAt(new Date('2030-01-01T00:00:00Z'));
  await page.evaluate(async () => {
    const { createComponentElement } = await import('/web/ui/framework/createComponentElement.js');
    const { parse } = await import('/web/tovaro/index.js');
    window.define = (name, { template, refs, styles, store = {}, handlers = {}, props = [], methods, services }) => {
      const definition = {
        schema: { componentName: name, propsSchema: { properties: Object.fromEntries(props.map((p) => [p, {}])) } },
        view: { template: parse(template), refs, styles },
        store,
        handlers,
        methods,
      };
      customElements.define(name, createComponentElement(definition, services));
    };
    window.frames2 = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    window.mount = (name) => document.body.appendChild(document.createElement(name));
  });
  return { page, errors };
}

test('an object handed to a child in a loop is the same object, also through brackets', async () => {
  const { page } = await openPage();
  const result = await page.evaluate(async () => {
    window.define('t-child', { props: ['item', 'tag'], template: [{ 'span#label': '${label}' }], store: { selectViewData: ({ props }) => ({ label: props.item?.name }) } });
    window.define('t-list', {
      template: [{ '$for card, i in cards': [{ 't-child#child${i} :item=${card} :tag=${card.tags[0]}': [] }] }],
      store: { createInitialState: () => ({ cards: [{ name: 'a b "c"', tags: [{ t: 1 }] }, { name: "d'e", tags: [{ t: 2 }] }] }), selectViewData: ({ state }) => state },
    });
    const list = window.mount('t-list');
    await window.frames2();
    const cards = list.store.getState().cards;
    const children = [...list.shadowRoot.querySelectorAll('t-child')];
    return {
      same: children.map((child, i) => child.item === cards[i] && child.tag === cards[i].tags[0]),
      labels: children.map((child) => child.shadowRoot.textContent),
      attributes: children.map((child) => child.getAttributeNames().sort()),
    };
  });
  assert.deepEqual(result, {
    same: [true, true],
    labels: ['a b "c"', "d'e"],
    attributes: [['id', 'style'], ['id', 'style']],
  });
});

test('listener options: throttle, once per element, an event value reaching an action, debounce', async () => {
  const { page } = await openPage({ clock: true });
  await page.evaluate(() => {
    window.calls = { throttled: 0, once: [], debounced: 0 };
    window.define('t-events', {
      template: [
        { 'button#throttled': 't' }, { 'button.once#a': 'a' }, { 'button.once#b': 'b' }, { 'input#typed': [] },
        { 'span#value': '${value}' },
      ],
      refs: {
        throttled: { eventListeners: { click: { handler: 'handleThrottled', throttle: 500 } } },
        '.once': { eventListeners: { click: { handler: 'handleOnce', once: true, payload: { id: '${_event.currentTarget.id}' } } } },
        typed: { eventListeners: { 'value-change': { action: 'setValue', payload: { value: '${_event.detail.value}' } }, input: { handler: 'handleDebounced', debounce: 300 } } },
      },
      store: { createInitialState: () => ({ value: '' }), selectViewData: ({ state }) => state, setValue: ({ state }, { value }) => { state.value = value; } },
      handlers: {
        handleThrottled: () => { window.calls.throttled += 1; },
        handleOnce: (_deps, { id }) => { window.calls.once.push(id); },
        handleDebounced: () => { window.calls.debounced += 1; },
      },
    });
    window.mount('t-events');
  });
  const root = (selector) => `t-events >> ${selector}`;
  await page.click(root('#throttled'));
  await page.clock.runFor(100);
  await page.click(root('#throttled'));
  for (const id of ['a', 'b', 'a', 'b']) await page.click(root(`#${id}`));
  await page.evaluate(() => {
    const input = document.querySelector('t-events').shadowRoot.querySelector('#typed');
    input.dispatchEvent(new CustomEvent('value-change', { detail: { value: 'from the event' } }));
    for (let i = 0; i < 3; i += 1) input.dispatchEvent(new Event('input'));
  });
  await page.clock.runFor(299);
  const early = await page.evaluate(() => window.calls.debounced);
  await page.clock.runFor(2);
  const result = await page.evaluate(() => ({ ...window.calls, shown: document.querySelector('t-events').shadowRoot.querySelector('#value').textContent }));
  assert.equal(early, 0);
  assert.deepEqual(result, { throttled: 1, once: ['a', 'b'], debounced: 1, shown: 'from the event' });
});

test('mounting: async handleBeforeMount stops with its error; hooks, deps and the unmount callback', async () => {
  const { page, errors } = await openPage();
  const result = await page.evaluate(async () => {
    const seen = [];
    window.define('t-async', { template: [], handlers: { handleBeforeMount: async () => {} } });
    window.define('t-life', {
      props: ['label'],
      template: [{ 'span#text': '${label}' }],
      refs: { text: {} },
      store: { selectViewData: ({ props }) => ({ label: props.label }) },
      services: { constants: { fromServices: 1 }, appService: { name: 'app' } },
      handlers: {
        handleBeforeMount: (deps) => {
          seen.push(['before', Object.keys(deps).sort().join(',')]);
          return () => seen.push(['unmount']);
        },
        handleAfterMount: (deps) => seen.push(['after', deps.refs.text?.textContent]),
      },
    });
    window.mount('t-async');
    const life = document.createElement('t-life');
    life.label = 'early';
    document.body.append(life);
    life.setAttribute('label', 'attribute');
    const readsStored = life.label;
    life.label = undefined;
    await window.frames2();
    const afterDelete = life.shadowRoot.textContent;
    life.remove();
    return { seen, readsStored, afterDelete };
  });
  assert.ok(errors.includes('handleBeforeMount must be synchronous and cannot return a Promise.'), errors.join('\n'));
  assert.deepEqual(result, {
    seen: [
      ['before', 'appService,constants,dispatchEvent,handlers,props,refs,render,store'],
      ['after', 'early'],
      ['unmount'],
    ],
    readsStored: 'early',
    afterDelete: 'attribute',
  });
});

test('property bindings: a prototype path pollutes nothing; booleans; handleOnUpdate instead of a render', async () => {
  const { page } = await openPage();
  const result = await page.evaluate(async () => {
    const updates = [];
    window.define('t-target', { props: ['x', 'open', 'count'], template: [{ 'b#count': '${count}' }], store: { selectViewData: ({ props }) => ({ count: props.count }) } });
    window.define('t-updating', { props: ['count'], template: [{ 'b#count': '${count}' }], store: { selectViewData: ({ props }) => ({ count: props.count }) },
      handlers: { handleOnUpdate: (_deps, change) => updates.push(change) } });
    window.define('t-host', {
      template: [{ 't-target#target :x=${__proto__.polluted} ?open=isOpen ?hidden=false': [] }, { 'input#box ?disabled=isOpen': [] }],
      store: { selectViewData: () => ({ isOpen: true }) },
    });
    const host = window.mount('t-host');
    const target = host.shadowRoot.querySelector('t-target');
    const updating = window.mount('t-updating');
    updating.count = 2;
    await window.frames2();
    return {
      x: target.x,
      polluted: ({}).polluted,
      prototypeKeys: Object.getOwnPropertyNames(Object.prototype).includes('polluted'),
      open: [target.open, target.hasAttribute('open'), target.hasAttribute('hidden')],
      disabled: host.shadowRoot.querySelector('#box').disabled,
      updates,
      updatingText: updating.shadowRoot.textContent,
    };
  });
  assert.deepEqual(result, {
    x: '__proto__.polluted',
    polluted: undefined,
    prototypeKeys: false,
    open: [true, true, false],
    disabled: true,
    updates: [{ changedProp: 'count', oldProps: { count: undefined }, newProps: { count: 2 } }],
    updatingText: '',
  });
});

test('methods, read-only props and refused definitions', async () => {
  const { page } = await openPage();
  const result = await page.evaluate(async () => {
    const { createComponentElement } = await import('/web/ui/framework/createComponentElement.js');
    const attempt = (fn) => { try { fn(); return 'no error'; } catch (error) { return error.message; } };
    window.define('t-methods', { props: ['a'], template: [], methods: { focusField({ name }) { return `${this.localName}:${name}`; } } });
    window.define('t-default', { template: [], methods: { default() {} } });
    window.define('t-clash', { template: [], methods: { append() {} } });
    const element = document.createElement('t-methods');
    return {
      call: element.focusField({ name: 'title' }),
      enumerable: Object.keys(element).includes('focusField'),
      badPayload: attempt(() => element.focusField('title')),
      write: attempt(() => { element.props.a = 1; }),
      defaultName: attempt(() => new (customElements.get('t-default'))()),
      clash: attempt(() => new (customElements.get('t-clash'))()),
      attrsSchema: attempt(() => createComponentElement({ view: {}, schema: { componentName: 't-x', attrsSchema: {} } })),
    };
  });
  assert.deepEqual(result, {
    call: 't-methods:title',
    enumerable: false,
    badPayload: "[Methods] Method 'focusField' expects payload to be an object.",
    write: 'Cannot assign to read-only proxy',
    defaultName: "[Methods] Invalid method name 'default'. Use named exports in .methods.js; default export is not supported.",
    clash: "[Methods] Cannot define method 'append' because it already exists on the component instance.",
    attrsSchema: 'attrsSchema is not supported.',
  });
});

test('render failures keep the old tree; missing handlers warn; children re-render when their props change', async () => {
  const { page } = await openPage();
  const warnings = [];
  page.on('console', (message) => warnings.push(`${message.type()}: ${message.text()}`));
  const result = await page.evaluate(async () => {
    window.define('t-kid', { props: ['item'], template: [{ i: '${name}' }], store: { selectViewData: ({ props }) => ({ name: props.item?.name }) } });
    window.define('t-fail', {
      template: [{ 'div#box': '${text}' }, { 't-kid#kid :item=${item}': [] }, { '$if broken': [{ 'div 9x=1': [] }] }],
      refs: { box: { eventListeners: { click: { handler: 'handleMissing' } } } },
      store: {
        createInitialState: () => ({ text: 'first', broken: false, item: { name: 'one' } }),
        selectViewData: ({ state }) => state,
        set: ({ state }, change) => { Object.assign(state, change); },
      },
    });
    const element = window.mount('t-fail');
    await window.frames2();
    element.store.set({ text: 'second', broken: true });
    element.render();
    const kept = element.shadowRoot.querySelector('#box').textContent;
    element.store.set({ broken: false, item: { name: 'two' } });
    element.render();
    const dirty = element.shadowRoot.querySelector('t-kid').getAttribute('isdirty');
    await window.frames2();
    return { kept, dirty, kid: element.shadowRoot.querySelector('t-kid').shadowRoot.textContent };
  });
  assert.deepEqual(result, { kept: 'first', dirty: 'true', kid: 'two' });
  assert.ok(warnings.some((w) => w.startsWith('warning: [Parser] Handler \'handleMissing\' for refKey \'box\' (matching \'box\') is referenced but not found in available handlers.')), warnings.join('\n'));
  assert.ok(warnings.some((w) => w.startsWith('error: Error during render:')), warnings.join('\n'));
});

test('re-rendering a list: a changed item, an outer bound value, a boolean and a reorder all reach the page', async () => {
  const { page, errors } = await openPage();
  const steps = await page.evaluate(async () => {
    window.define('t-rows', {
      template: [{ ul: [{ '$for item in items': [{ 'li.row data-name=${item.name} :title=${heading} ?hidden=hideAll': [{ span: '${item.name}' }] }] }] }],
      refs: { '.row': { eventListeners: { click: { handler: 'handleClick' } } } },
      handlers: { handleClick: (deps, { _event }) => { window.clicked = _event.currentTarget.dataset.name; } },
      store: {
        createInitialState: () => ({ items: [{ name: 'a' }, { name: 'b' }, { name: 'c' }], heading: 'H1', hideAll: false }),
        selectViewData: ({ state }) => state,
        rename: ({ state }, { index, name }) => { state.items[index].name = name; },
        set: ({ state }, values) => { Object.assign(state, values); },
        reverse: ({ state }) => { state.items.reverse(); },
      },
    });
    const rows = window.mount('t-rows');
    const seen = () => [...rows.shadowRoot.querySelectorAll('li')].map((li) => [li.textContent, li.title, li.hidden]);
    const out = [seen()];
    for (const [action, payload] of [['rename', { index: 1, name: 'B' }], ['set', { heading: 'H2' }], ['set', { hideAll: true }], ['set', { hideAll: false }], ['reverse', {}]]) {
      rows.store[action](payload);
      rows.render();
      out.push(seen());
    }
    rows.shadowRoot.querySelector('li').click();
    return { out, clicked: window.clicked };
  });
  const rows = (names, heading, hidden) => names.map((name) => [name, heading, hidden]);
  assert.deepEqual(steps.out, [
    rows(['a', 'b', 'c'], 'H1', false), rows(['a', 'B', 'c'], 'H1', false), rows(['a', 'B', 'c'], 'H2', false),
    rows(['a', 'B', 'c'], 'H2', true), rows(['a', 'B', 'c'], 'H2', false), rows(['c', 'B', 'a'], 'H2', false),
  ]);
  assert.equal(steps.clicked, 'c');
  assert.deepEqual(errors, []);
});
