import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { BinaryOp, NodeType, TovaroParseError, parse } from './index.js';

const FOR_HINT = 'Expected format: "item in items" or "item, index in items"';
const NOT_IN_OBJECTS = (shown) =>
  `$for loops must be inside arrays - use '- ${shown}' instead of '${shown}'. For cleaner object generation syntax, consider using $each.`;

describe('parse errors', () => {
  const cases = [
    ['${a + 1}', `Arithmetic expressions not supported in variable replacements - consider calculating 'a + 1' in your data instead (expressions with +, -, *, /, % are not supported). Offending expression: "a + 1"`],
    ['x ${ a ? b : c }', 'Complex expressions not supported in variable replacements - consider calculating the value in your data instead. Offending expression: "a ? b : c"'],
    ['${a ?? b}', 'Logical operators not supported in variable replacements - consider calculating the value in your data instead (operators like ||, &&, ?? are not supported). Offending expression: "a ?? b"'],
    ['${}', 'Empty variable replacements not supported - name the value to insert. Offending expression: "${}"'],
    ['x ${ } y', 'Empty variable replacements not supported - name the value to insert. Offending expression: "${ }"'],
    ['#{f(x)}', 'Functions are not supported in path references - path references can only refer to loop variables. Offending expression: "#{f(x)}"'],
    ['#{x[0]}', 'Array indices not supported in path references - use simple variable names or properties. Offending expression: "#{x[0]}"'],
    ['#{x+1}', 'Arithmetic expressions not supported in path references - path references can only refer to loop variables. Offending expression: "#{x+1}"'],
    ['#{a || b}', 'Logical operators not supported in path references - path references can only refer to loop variables. Offending expression: "#{a || b}"'],
    ['#{a ? b : c}', 'Complex expressions not supported in path references - path references can only refer to loop variables. Offending expression: "#{a ? b : c}"'],
    [[{ '$for x y': 1 }], "Invalid loop syntax - missing 'in' keyword (got: '$for x y')"],
    [[{ '$for x in': 1 }], "Missing iterable expression after 'in' (got: '$for x in')"],
    [[{ '$for , i in y': 1 }], "Invalid loop variable - variable name cannot be empty (got: '$for , i in y')"],
    [[{ '$for 1a in y': 1 }], "Invalid loop syntax (got: '$for 1a in y')"],
    [[{ '$for:deep x in y': 1 }], "Invalid loop syntax (got: '$for:deep x in y')"],
    [[{ '$for a, b, c in y': 1 }], `Invalid loop variables: a, b, c. ${FOR_HINT}`],
    [[{ '$for null in y': 1 }], 'Reserved variable name: null'],
    [[{ $each: 'x y', v: 1 }], "Invalid loop syntax - missing 'in' keyword (got: '$each x y')"],
    [[{ $each: ' ', v: 1 }], '$each value must be a non-empty string'],
    [[{ $each: 'x in y' }], 'Empty $each body not allowed'],
    [[{ $each: 'x in y', $partial: 'p' }], 'Cannot use $partial with $each at the same level. Wrap $partial in a parent object if you need conditionals.'],
    [{ $each: 'x in y', v: 1 }, '$each can only be used inside arrays'],
    [{ '$for x in y': 1 }, NOT_IN_OBJECTS('$for item in items:')],
    [{ '$for:nested x in y': 1 }, NOT_IN_OBJECTS('$for:nested item in items:')],
    [{ $partial: 5 }, '$partial value must be a string'],
    [{ $partial: '' }, '$partial value cannot be an empty string'],
    [{ $partial: 'p', '$if a': 1 }, 'Cannot use $partial with $if a at the same level. Wrap $partial in a parent object if you need conditionals.'],
    [{ $when: null }, "Missing condition expression after '$when'"],
    [{ $when: '  ' }, "Empty condition expression after '$when'"],
    [{ '$when#x': 'a' }, "'$when' does not support ID syntax or inline conditions - use '$when' as a property"],
    [{ '$when a': 1 }, "'$when' does not support ID syntax or inline conditions - use '$when' as a property"],
    [{ $if: 1 }, "Missing condition expression after '$if'"],
    [{ '$if#x': 1 }, "Missing condition expression after '$if'"],
    [{ '$if#': 1 }, 'Invalid conditional syntax: $if#'],
    [{ '$elif a': 1 }, "'$elif' without matching '$if'"],
    [{ a: 1, $else: 1 }, "'$else' without matching '$if'"],
    [{ '$if#a x': 1, '$else#b': 2 }, "'$else' without matching '$if'"],
    [{ '$if a === 1': 1 }, "Invalid comparison operator '===' - did you mean '=='? (got: 'a === 1')"],
    [{ '$if a !== 1': 1 }, "Invalid comparison operator '!==' - did you mean '!='? (got: 'a !== 1')"],
    [{ '$if a >=': 1 }, "Incomplete comparison expression - missing right operand (got: 'a >=')"],
    [{ '$if a * 2': 1 }, 'Arithmetic operations are not allowed in conditionals: " * "'],
    [{ $when: { all: [{ var: 'a' }, {}] } }, "Condition JSON object at '$when.all.1' must contain an operator"],
    [{ $when: { any: [[1]] } }, "Condition JSON array at '$when.any.0' must be wrapped in an operator or { literal: [...] }"],
    [{ $when: { not: { x: 1 } } }, "Unknown condition JSON operator 'x' at '$when.not'"],
    [{ $when: { var: 'a', eq: [1, 2] } }, "Condition JSON at '$when' must contain exactly one operator"],
    [{ $when: { var: 'a', extra: 1 } }, "Unexpected key 'extra' in condition JSON at '$when'"],
    [{ $when: [true] }, "Condition JSON array at '$when' must be wrapped in an operator or { literal: [...] }"],
    [{ $when: { var: '' } }, "Condition JSON var at '$when' requires a non-empty path"],
    [{ $when: { call: 3 } }, "Condition JSON call at '$when' requires a function name"],
    [{ $when: { call: ' ' } }, "Condition JSON call at '$when' requires a non-empty function name"],
    [{ $when: { call: { name: 'a.b' } } }, "Invalid condition JSON function name 'a.b' at '$when'"],
    [{ $when: { call: 'f', args: 1 } }, "Condition JSON call 'f' at '$when' requires args to be an array"],
    [{ $when: { all: 1 } }, "Condition JSON operator 'all' at '$when' requires an array"],
    [{ $when: { any: [] } }, "Condition JSON operator 'any' at '$when' requires at least 1 condition"],
    [{ $when: { gte: [1] } }, "Condition JSON operator 'gte' at '$when' requires exactly 2 operands"],
    [{ $when: { eq: [1, { f: 1 }] } }, "Unknown condition JSON operator 'f' at '$when.eq.1'"],
  ];
  for (const [template, reason] of cases) {
    it(reason, () => {
      assert.throws(() => parse(template), (error) => {
        assert.ok(error instanceof TovaroParseError);
        assert.equal(error.message, `Parse Error: ${reason}`);
        return true;
      });
    });
  }
});

describe('parsed nodes', () => {
  const variable = (path) => ({ type: NodeType.VARIABLE, path });
  const lit = (value) => ({ type: NodeType.LITERAL, value });
  const cases = [
    ['or splits before and', 'a && b || c', { type: NodeType.BINARY, op: BinaryOp.OR, left: { type: NodeType.BINARY, op: BinaryOp.AND, left: variable('a'), right: variable('b') }, right: variable('c') }],
    ['subtraction groups from the left', 'a - b - 1', { type: NodeType.BINARY, op: BinaryOp.SUBTRACT, left: { type: NodeType.BINARY, op: BinaryOp.SUBTRACT, left: variable('a'), right: variable('b') }, right: lit(1) }],
    ['outer parentheses and negation', '(!(x))', { type: NodeType.UNARY, op: 0, operand: variable('x') }],
    ['operators inside quotes do not count', 'a == "x || y"', { type: NodeType.BINARY, op: BinaryOp.EQ, left: variable('a'), right: lit('x || y') }],
    ['atoms', 'a in []', { type: NodeType.BINARY, op: BinaryOp.IN, left: variable('a'), right: lit([]) }],
    ['numbers and empty text', "-1.5 != ''", { type: NodeType.BINARY, op: BinaryOp.NEQ, left: lit(-1.5), right: lit('') }],
  ];
  for (const [name, condition, expected] of cases) {
    it(name, () => assert.deepEqual(parse({ [`$if ${condition}`]: 1 }).properties[0].value.conditions[0], expected));
  }

  it('drops a trailing colon and records chain ids', () => {
    const chain = parse({ '$if#k a:': 1, '$elif#k b': 2, '$else#k': 3 }).properties[0].value;
    assert.deepEqual(chain.conditions, [variable('a'), variable('b'), null]);
    assert.equal(chain.id, 'k');
  });

  it('keeps loop fields', () => {
    const loop = parse([{ '$for:nested x, i in f(a)': '${x}' }]).items[0];
    assert.equal(loop.type, NodeType.LOOP);
    assert.equal(loop.flatten, false);
    assert.deepEqual([loop.itemVar, loop.indexVar, loop.iterable.type, loop.iterable.name], ['x', 'i', NodeType.FUNCTION, 'f']);
  });
});
