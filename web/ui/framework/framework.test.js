// The framework's pure parts: definition checks, binding grammar, property-binding rewriting, refs,
// listener options, the store and the CSS text of a view's styles.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { parse, render } from '../../tovaro/index.js';
import { parseEntryKey } from './bindings.js';
import { checkDefinition } from './definition.js';
import { compileListeners } from './listeners.js';
import { prepareTemplate } from './propertyBindings.js';
import { createReadOnlyProxy } from './readOnlyProxy.js';
import { compileRefs, matchRef } from './refs.js';
import { createStore } from './store.js';
import { stylesToCss } from './styles.js';

const view = { template: parse([]) };

describe('definition refusals', () => {
  const cases = [
    [{ schema: { componentName: 'x-a' } }, 'view is not defined'],
    [{ view }, 'schema is required. Define component metadata in .schema.yaml.'],
    [{ view, schema: [] }, 'schema is required. Define component metadata in .schema.yaml.'],
    [{ view, schema: { componentName: '  ' } }, 'componentName is required.'],
    [{ view, schema: { componentName: 'x-a', attrsSchema: {} } }, 'attrsSchema is not supported.'],
    [{ view, schema: { componentName: 'x-a', methods: 'go' } }, 'methods must be an object schema with a properties map.'],
    [{ view, schema: { componentName: 'x-a', methods: { type: 'array', properties: {} } } }, "methods.type must be 'object'."],
    [{ view, schema: { componentName: 'x-a', methods: { type: 'object', properties: [] } } }, 'methods.properties must be an object keyed by method name.'],
    [{ view, schema: { componentName: 'x-a', methods: { properties: { go: {} } } }, methods: {} }, "method 'go' is declared in schema but missing in .methods.js exports."],
  ];
  for (const [definition, message] of cases) {
    test(message, () => assert.throws(() => checkDefinition(definition), { message }));
  }
});

describe('entry keys', () => {
  test('selector, attributes, properties, boolean and bare attributes', () => {
    const parsed = parseEntryKey(`x-card#main.a.b title="two words" :item=cards[0] ?open=isOpen hidden .ignored data-k='v w'`);
    assert.equal(parsed.tag, 'x-card');
    assert.equal(parsed.id, 'main');
    assert.deepEqual(parsed.classes, ['a', 'b']);
    assert.deepEqual(parsed.attrs, [{ name: 'title', raw: 'two words' }, { name: 'data-k', raw: 'v w' }]);
    assert.deepEqual(parsed.props, [{ name: 'item', raw: 'cards[0]', quoted: false }]);
    assert.deepEqual(parsed.booleans.map((b) => [b.name, b.raw]), [['open', 'isOpen'], ['hidden', null]]);
  });

  const wrap = (selector, attrs, message) =>
    `[Parser] Failed to parse bindings for selector '${selector}' with attrs '${attrs}': [Parser] ${message}`;
  const errors = [
    ['div ?aria-hidden=x', 'div', '?aria-hidden=x', "Invalid boolean attribute '?aria-hidden'. Use normal binding for value-carrying attributes such as aria-*, data-*, and role."],
    ['div ?role', 'div', '?role', "Invalid boolean attribute '?role'. Use normal binding for value-carrying attributes such as aria-*, data-*, and role."],
    ['x-a :__proto__=v', 'x-a', ':__proto__=v', "Invalid property prop name on 'x-a'."],
    ['x-a value=1 :value=v', 'x-a', 'value=1 :value=v', "Duplicate prop binding 'value' on 'x-a'. Use only one of 'name=value' or ':name=${expr}'."],
    ['div 1bad=x', 'div', '1bad=x', "Invalid normal attribute name '1bad' on 'div'."],
    ['div ?-x', 'div', '?-x', "Invalid boolean attribute name '-x' on 'div'."],
    ['div title="open', 'div', 'title="open', `Invalid attribute token 'title="open' on 'div'.`],
  ];
  for (const [key, selector, attrs, message] of errors) {
    test(message, () => assert.throws(() => parseEntryKey(key), { message: wrap(selector, attrs, message) }));
  }
});

describe('property bindings in templates', () => {
  const keysOf = (template) => Object.keys(render(prepareTemplate(parse(template)), { items: [{ tags: [{}] }, { tags: [{}] }], sel: 1 }).flatMap((x) => x)[0]);

  test('loop paths become data paths, brackets included; others the bare path', () => {
    const out = render(prepareTemplate(parse([
      { '$for item, i in items': [{ [`x-a#a\${i} :item=\${item} :tag=\${item.tags[0]} :n=\${i} title=\${i}`]: [] }] },
      { 'x-b :sel=${sel}': [] },
    ])), { items: [{ tags: [{}] }, { tags: [{}] }], sel: 1 });
    assert.deepEqual(out.map((entry) => Object.keys(entry)[0]), [
      'x-a#a0 :item=items[0] :tag=items[0].tags[0] :n=0 title=0',
      'x-a#a1 :item=items[1] :tag=items[1].tags[0] :n=1 title=1',
      'x-b :sel=sel',
    ]);
  });

  const refusals = [
    [[{ "x-a :v='${x}'": [] }], `Found ':v='\${x}'' in 'x-a :v='\${x}''`],
    [[{ 'x-a :v=pre${x}': [] }], "Found ':v=pre${x}' in 'x-a :v=pre${x}'"],
    [[{ 'x-a :.v=${x}': [] }], "Found ':.v=${x}' in 'x-a :.v=${x}'"],
  ];
  for (const [template, found] of refusals) {
    test(found, () => assert.throws(() => keysOf(template), {
      message: `Property-form bindings must use ':prop=\${value}' syntax. ${found}.`,
    }));
  }
});

describe('refs', () => {
  const refusals = [
    ['my-list', "[Parser] Invalid ref key 'my-list'. Use camelCase IDs (optional '#', optional '*') or class refs with '.' prefix."],
    ['.1x', "[Parser] Invalid ref key '.1x'. Class refs must start with '.' and use class-compatible names (optional '*')."],
    ['#window', "[Parser] Invalid ref key '#window'. Reserved global keys must be exactly 'window' or 'document'."],
    ['document*', "[Parser] Invalid ref key 'document*'. Reserved global keys must be exactly 'window' or 'document'."],
  ];
  for (const [key, message] of refusals) {
    test(message, () => assert.throws(() => compileRefs({ [key]: {} }), { message }));
  }

  test('id refs before class refs, exact before prefix, longer prefix first', () => {
    const refs = compileRefs({ 'item*': {}, 'itemRow*': {}, '.row': {}, '#itemRow3': {} });
    assert.equal(matchRef(refs, 'itemRow3', ['row']).key, '#itemRow3');
    assert.equal(matchRef(refs, 'itemRow4', ['row']).key, 'itemRow*');
    assert.equal(matchRef(refs, 'itemX', ['row']).key, 'item*');
    assert.equal(matchRef(refs, 'other', ['row']).key, '.row');
    assert.equal(matchRef(refs, undefined, []), null);
  });
});

describe('listener options, in the order they are checked', () => {
  const cases = [
    ['go', "[Parser] Invalid event config for event 'click' on ref 'btn'."],
    [{ handler: 'h', action: 'a' }, 'Each listener can have handler or action but not both'],
    [{}, 'Each listener must define either handler or action'],
    [{ handler: 'h', once: 'yes', debounce: -1 }, "[Parser] Invalid 'once' for event 'click' on ref 'btn'. Expected boolean."],
    [{ handler: 'h', debounce: -1 }, "[Parser] Invalid 'debounce' for event 'click' on ref 'btn'. Expected non-negative number."],
    [{ handler: 'h', debounce: 1, throttle: 1 }, "[Parser] Event 'click' on ref 'btn' cannot define both 'debounce' and 'throttle'."],
  ];
  for (const [config, message] of cases) {
    test(message, () => {
      const { elementRefs } = compileRefs({ btn: { eventListeners: { click: config } } });
      assert.throws(() => compileListeners(elementRefs), { message });
    });
  }
});

test('store: selectors and actions see props and constants; actions take a plain object', () => {
  const store = createStore({
    createInitialState: ({ props }) => ({ n: props.start }),
    selectDouble: ({ state, constants }, k) => state.n * constants.two * k,
    add: ({ state }, { by }) => { state.n += by; },
  }, () => ({ props: { start: 1 }, constants: { two: 2 } }));
  const before = store.getState();
  assert.deepEqual(store.add({ by: 2 }), { n: 3 });
  assert.deepEqual(before, { n: 1 });
  assert.equal(store.selectDouble(10), 60);
  assert.throws(() => store.add([1]), { message: "[Store] Action 'add' expects payload to be an object." });
});

test('read-only proxy', () => {
  const props = createReadOnlyProxy(['a'], () => 1);
  assert.equal(props.a, 1);
  assert.deepEqual(Object.keys(props), ['a']);
  assert.throws(() => { props.a = 2; }, { message: 'Cannot assign to read-only proxy' });
  assert.throws(() => Object.defineProperty(props, 'b', { value: 1 }), { message: 'Cannot define properties on read-only proxy' });
  assert.throws(() => { delete props.a; }, { message: 'Cannot delete properties from read-only proxy' });
});

test('styles become CSS text; at-rules nest their selectors', () => {
  const css = stylesToCss({ ':host': { color: 'red', margin: '0' }, '@media (max-width: 640px)': { '.a': { display: 'none' } } });
  assert.equal(css, ':host {\n  color: red;\n  margin: 0;\n}\n\n@media (max-width: 640px) {\n  .a {\n    display: none;\n  }\n}');
});
