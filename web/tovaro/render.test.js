import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { NodeType, TovaroRenderError, parse, parseAndRender, render } from './index.js';

describe('rendering', () => {
  const cases = [
    ['whole placeholder keeps its type', '${count}', { count: 3 }, 3],
    ['text around a placeholder gives text', 'n=${count}', { count: 3 }, 'n=3'],
    ['missing value inside text is empty', 'a${missing}b', {}, 'ab'],
    ['escaped placeholder is literal', '\\${count}', { count: 3 }, '${count}'],
    ['double backslash keeps one and stays active', '\\\\${count}', { count: 3 }, '\\3'],
    ['unbalanced index stays literal text', 'x ${a[0} ${b}', { b: 1 }, 'x ${a[0} 1'],
    ['bracket paths', '${a["b c"][1]}', { a: { 'b c': [5, 6] } }, 6],
    ['else branch', { '$if a': { x: 1 }, $else: { x: 2 } }, { a: false }, { x: 2 }],
    ['failed chain beside a plain key', { '$if a': { x: 1 }, y: 2 }, { a: false }, { y: 2 }],
    ['elif branch', { '$if n > 5': 'big', '$elif n > 1': 'mid', $else: 'small' }, { n: 3 }, 'mid'],
    ['chains with ids', { '$if#a x': { a: 1 }, '$else#a': { a: 2 }, '$if#b y': { b: 1 }, '$else#b': { b: 2 }, c: 3 }, { x: true, y: false }, { a: 1, b: 2, c: 3 }],
    ['an object of chains only is its first result', { '$if#a x': null, '$if#b y': [7] }, { x: true, y: true }, 7],
    ['loop over an empty list adds nothing', [1, { '$for x in xs': '${x}' }, 2], { xs: [] }, [1, 2]],
    ['loop splices results', [0, { '$for x in xs': ['${x}'] }], { xs: [1, 2] }, [0, 1, 2]],
    ['nested loop keeps one list', [{ '$for:nested x in xs': '${x}' }], { xs: [1, 2] }, [[1, 2]]],
    ['conditional items stay a list', [{ '$for x in xs': [{ $when: 'x', v: 1 }, { $when: '!x', v: 2 }] }], { xs: [true] }, [[{ v: 1 }]]],
    ['false $when drops the object', [{ $when: 'false', a: 1 }, 2], {}, [2]],
    ['false $when drops a loop body', [{ $each: 'x in xs', $when: 'x > 1', v: '${x}' }], { xs: [1, 2] }, [{ v: 2 }]],
    ['$each with index and path references', [{ $each: 'it, i in list', id: 'e-${i}', at: '#{it.name}', n: '#{i}' }], { list: [{ name: 'a' }] }, [{ id: 'e-0', at: 'list[0].name', n: '0' }]],
    ['path references through enclosing loops', [{ '$for r in rows': [{ '$for c in r.cells': '#{c}' }] }], { rows: [{ cells: [1, 2] }] }, [['rows[0].cells[0]', 'rows[0].cells[1]']]],
    ['interpolated keys', { 'k-${n}': 1 }, { n: 2 }, { 'k-2': 1 }],
    ['addition in a condition', { '$if a + 1 > 2': 'yes', $else: 'no' }, { a: 5 }, 'yes'],
    ['loose equality of a number and its text', { '$if a == "3"': 'eq', $else: 'ne' }, { a: 3 }, 'eq'],
    ['in operator', { '$if a in list': 'in', $else: 'out' }, { a: 2, list: [1, 2] }, 'in'],
    ['and/or give the deciding value', { '$if (a || b) && !c': 'ok', $else: 'no' }, { b: 1, c: 0 }, 'ok'],
    ['condition JSON', { $when: { all: [{ var: 'a' }, { gt: [{ var: 'n' }, 1] }] }, v: 1 }, { a: true, n: 2 }, { v: 1 }],
    ['undefined result becomes {}', '${missing}', {}, {}],
  ];
  for (const [name, template, data, expected] of cases) {
    it(name, () => assert.deepEqual(parseAndRender(template, data), expected));
  }

  it('renders stored nodes many times without sharing results', () => {
    const node = parse({ list: '${items}', empty: { '$if a': [] } });
    const first = render(node, { items: [1], a: true });
    first.empty.push('changed');
    assert.deepEqual(render(node, { items: [1], a: true }), { list: [1], empty: [] });
  });

  it('marks only direct objects and arrays fast', () => {
    assert.equal(parse({ a: '${x}', b: [1, '${y}'] }).fast, true);
    assert.equal(parse({ a: '${f(x)}' }).fast, false);
    assert.equal(parse([{ '$if x': 1 }]).fast, false);
    assert.equal(parse({ $when: 'x', a: 1 }).fast, false);
  });

  it('gives the same result on the fast and the full evaluation', () => {
    const node = parse({ a: '${x}', 'k-${x}': [1, '${y.z}', { b: 'n=${x}' }], c: null });
    const slow = structuredClone(node);
    const markSlow = (n) => {
      if (n && typeof n === 'object') {
        if ('fast' in n) n.fast = false;
        Object.values(n).forEach(markSlow);
      }
    };
    markSlow(slow);
    const data = { x: 2, y: { z: 'q' } };
    assert.equal(node.fast, true);
    assert.deepEqual(render(slow, data), render(node, data));
    assert.deepEqual(render(node, data), { a: 2, 'k-2': [1, 'q', { b: 'n=2' }], c: null });
  });

  it('merges outer data, loop variables and own data into a partial', () => {
    const template = [{ '$for x in xs': { $partial: 'p', extra: '${x}', _hidden: 'h' } }];
    const partials = { p: '${top}-${x}-${extra}-${_hidden}' };
    assert.deepEqual(parseAndRender(template, { xs: [1, 2], top: 'T' }, { partials }), ['T-1-1-h', 'T-2-2-h']);
  });

  it('drops a partial whose $when is false and passes escaped keys', () => {
    const partials = { p: { v: '${$x}' } };
    assert.deepEqual(parseAndRender([{ $partial: 'p', $when: 'off' }], { off: false }, { partials }), []);
    assert.deepEqual(parseAndRender({ $partial: 'p', '$$x': 1 }, {}, { partials }), { v: 1 });
  });

  it('lets given functions override the built-in now', () => {
    assert.equal(typeof parseAndRender('${now()}', {}), 'number');
    assert.equal(parseAndRender('${now()}', {}, { functions: { now: () => 7 } }), 7);
    assert.equal(parseAndRender('${f("a, b", 2, g(x))}', { x: 1 }, { functions: { f: (...a) => a.join('|'), g: (v) => v + 1 } }), 'a, b|2|2');
  });

  it('never reads or writes prototype members', () => {
    const data = { a: {} };
    const cases = ['${a.__proto__}', '${a.constructor}', '${a.prototype}', '${toString}', '${a.hasOwnProperty}'];
    for (const template of cases) assert.deepEqual(parseAndRender(template, data), {}, template);
    assert.throws(() => parseAndRender([{ '$for x in a.constructor': 1 }], data), /Cannot iterate over undefined value/);
    const out = parseAndRender({ '${k}': { polluted: true } }, { k: '__proto__' });
    assert.deepEqual(Object.keys(out), []);
    assert.equal(Object.getPrototypeOf(out), Object.prototype);
    assert.equal({}.polluted, undefined);
    assert.throws(() => parseAndRender('${constructor()}', {}), /Unknown function 'constructor' \(now\)/);
    assert.throws(() => render(parse('${toString()}'), {}), /Unknown function 'toString' \(no custom functions provided\)/);
    assert.throws(() => parseAndRender({ $partial: 'constructor' }, {}), /Partial 'constructor' is not defined/);
  });

  it('keeps stored node codes', () => {
    assert.deepEqual(parse('a ${b}'), { type: NodeType.INTERPOLATION, parts: ['a ', { type: NodeType.VARIABLE, path: 'b' }] });
    assert.equal(parse({ '$if a': 1 }).properties[0].value.type, 6);
  });
});

describe('render errors', () => {
  const cases = [
    ['unknown function', '${g()}', {}, {}, "Render Error: Unknown function 'g' (now, f)"],
    ['arithmetic on text', { '$if a + 1': 1 }, { a: 'x' }, {}, 'Render Error: Arithmetic operations require numbers. Got string + number'],
    ['subtraction on null', { '$if a - 1': 1 }, { a: null }, {}, 'Render Error: Arithmetic operations require numbers. Got null - number'],
    ['null iterable', [{ '$for x in a': 1 }], { a: null }, {}, "Render Error: Cannot iterate over null value at '$for x in a'"],
    ['undefined iterable', [{ '$for x, i in a.b': 1 }], {}, {}, "Render Error: Cannot iterate over undefined value at '$for x, i in a.b'"],
    ['object iterable', [{ $each: 'x in a', v: 1 }], { a: {} }, {}, "Render Error: Cannot iterate over non-array value (got: object) at '$for x in a'"],
    ['function iterable', [{ '$for x in f(1, "q", y)': 1 }], {}, {}, `Render Error: Cannot iterate over non-array value in loop 'x in f(1, "q", y)' - got number instead`],
    ['missing partial', { $partial: 'p' }, {}, {}, "Render Error: Partial 'p' is not defined"],
    ['circular partial', { $partial: 'p' }, {}, { p: [{ $partial: 'q' }], q: { $partial: 'p' } }, 'Render Error: Circular partial reference detected: p'],
    ['reference to a non-loop variable', '#{q}', {}, {}, "Render Error: Path reference '#{q}' refers to 'q' which is not a loop variable in the current scope"],
    ['property of an index variable', [{ '$for x, i in xs': '#{i.a}' }], { xs: [1] }, {}, "Render Error: Path reference '#{i.a}' - cannot access properties on index variable 'i'"],
  ];
  for (const [name, template, data, partials, message] of cases) {
    it(name, () => {
      const functions = { f: () => 5 };
      assert.throws(() => parseAndRender(template, data, { functions, partials }), (error) => {
        assert.ok(error instanceof TovaroRenderError);
        assert.equal(error.message, message);
        return true;
      });
    });
  }
});
