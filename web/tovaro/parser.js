import { parseCondition } from './condition.js';
import { parseConditionJson } from './conditionJson.js';
import { TovaroParseError } from './errors.js';
import { parseString } from './expression.js';
import { parseLoopText } from './loop.js';
import { NodeType, isSlow, literal } from './nodes.js';
import { isPlainObject } from './plain.js';

const fail = (message) => {
  throw new TovaroParseError(message);
};

const FOR_KEY = /^\$for(?=$|[\s:])/;
const FOR_HEAD = /^\$for(:nested)?\s+(\S[\s\S]*)$/;
const BRANCH_KEY = { $if: /^\$if(?=$|[\s#])/, $elif: /^\$elif(?=$|[\s#])/, $else: /^\$else(?=$|[#:])/ };
const PARTIAL_CONFLICT = /^\$(if|elif|else|for)(?=$|[\s#])/;

const isForKey = (key) => FOR_KEY.test(key);
const isWhenVariant = (key) => key.startsWith('$when#') || key.startsWith('$when ');

function refuseWhenVariant(key) {
  if (isWhenVariant(key)) fail("'$when' does not support ID syntax or inline conditions - use '$when' as a property");
}

/** Parses a JSON template into its node tree. */
export function parse(template) {
  return parseValue(template);
}

function parseValue(value) {
  if (typeof value === 'string') return parseString(value);
  if (Array.isArray(value)) return parseArray(value);
  if (isPlainObject(value)) return parseObject(value);
  return literal(value);
}

function parseArray(list) {
  const items = list.map(parseArrayItem);
  return { type: NodeType.ARRAY, items, fast: !items.some(isSlow) };
}

function parseArrayItem(item) {
  if (!isPlainObject(item)) return parseValue(item);
  const keys = Object.keys(item);
  if (keys.length === 1 && isForKey(keys[0])) return parseForLoop(keys[0], item[keys[0]]);
  if (Object.hasOwn(item, '$each')) return parseEach(item);
  return parseObject(item);
}

function parseForLoop(key, body) {
  const head = FOR_HEAD.exec(key);
  if (!head) fail(`Invalid loop syntax (got: '${key}')`);
  const loop = parseLoopText(head[2], '$for');
  return { type: NodeType.LOOP, ...loop, body: parseValue(body), flatten: !head[1] };
}

function parseEach(item) {
  const text = item.$each;
  if (typeof text !== 'string' || text.trim() === '') fail('$each value must be a non-empty string');
  if (Object.hasOwn(item, '$partial')) {
    fail('Cannot use $partial with $each at the same level. Wrap $partial in a parent object if you need conditionals.');
  }
  const body = Object.fromEntries(Object.entries(item).filter(([key]) => key !== '$each'));
  if (Object.keys(body).length === 0) fail('Empty $each body not allowed');
  const loop = parseLoopText(text, '$each');
  return { type: NodeType.LOOP, ...loop, body: parseObject(body), flatten: true };
}

function parseWhen(value) {
  if (value === null) fail("Missing condition expression after '$when'");
  if (typeof value === 'string') {
    if (value.trim() === '') fail("Empty condition expression after '$when'");
    return parseCondition(value, '$when');
  }
  if (isPlainObject(value) || Array.isArray(value)) return parseConditionJson(value, '$when');
  return literal(value);
}

function parseProperty(key, value) {
  const keyNode = parseString(key);
  const property = { key: keyNode.type === NodeType.LITERAL ? String(keyNode.value) : key, value: parseValue(value) };
  if (keyNode.type !== NodeType.LITERAL) property.parsedKey = keyNode;
  return property;
}

function objectNode(properties, whenCondition) {
  const slow = properties.some((p) => isSlow(p.value) || (p.parsedKey && isSlow(p.parsedKey)));
  const node = { type: NodeType.OBJECT, properties, fast: !whenCondition && !slow };
  if (whenCondition) node.whenCondition = whenCondition;
  return node;
}

function parseObject(object) {
  if (Object.hasOwn(object, '$partial')) return parsePartial(object);
  const keys = Object.keys(object);
  const properties = [];
  let whenCondition;
  for (let k = 0; k < keys.length; k += 1) {
    const key = keys[k];
    refuseWhenVariant(key);
    if (key === '$when') whenCondition = parseWhen(object[key]);
    else if (key === '$each') fail('$each can only be used inside arrays');
    else if (BRANCH_KEY.$if.test(key)) {
      const chain = parseChain(object, keys, k);
      properties.push({ key, value: chain.node });
      k = chain.next - 1;
    } else if (BRANCH_KEY.$elif.test(key)) fail("'$elif' without matching '$if'");
    else if (BRANCH_KEY.$else.test(key)) fail("'$else' without matching '$if'");
    else if (isForKey(key)) refuseObjectFor(key);
    else properties.push(parseProperty(key, object[key]));
  }
  return objectNode(properties, whenCondition);
}

function refuseObjectFor(key) {
  const modifier = /^\$for:(\S+)/.exec(key);
  const shown = `$for${modifier ? `:${modifier[1]}` : ''} item in items:`;
  fail(`$for loops must be inside arrays - use '- ${shown}' instead of '${shown}'. For cleaner object generation syntax, consider using $each.`);
}

/** Splits "$if#id condition" (or "$elif ...", "$else#id") into its id and condition text. */
function branchParts(key, word) {
  let rest = key.slice(word.length);
  let id = null;
  if (rest.startsWith('#')) {
    const idMatch = /^#([\w-]+)(?=$|[\s:])/.exec(rest);
    if (!idMatch) fail(`Invalid conditional syntax: ${key}`);
    id = idMatch[1];
    rest = rest.slice(idMatch[0].length);
  }
  return { id, condition: rest.trim().replace(/:$/, '').trim() };
}

function parseBranchCondition(key, word) {
  const { id, condition } = branchParts(key, word);
  if (condition === '') fail(`Missing condition expression after '${word}'`);
  return { id, node: parseCondition(condition, word) };
}

/** An "$if" key with the "$elif" and "$else" keys that follow it and share its id. */
function parseChain(object, keys, start) {
  const first = parseBranchCondition(keys[start], '$if');
  const conditions = [first.node];
  const bodies = [parseValue(object[keys[start]])];
  let k = start + 1;
  for (; k < keys.length; k += 1) {
    const key = keys[k];
    if (BRANCH_KEY.$elif.test(key)) {
      const branch = parseBranchCondition(key, '$elif');
      if (branch.id !== first.id) break;
      conditions.push(branch.node);
    } else if (BRANCH_KEY.$else.test(key)) {
      const branch = branchParts(key, '$else');
      if (branch.id !== first.id) break;
      conditions.push(null);
      bodies.push(parseValue(object[key]));
      k += 1;
      break;
    } else break;
    bodies.push(parseValue(object[key]));
  }
  return { node: { type: NodeType.CONDITIONAL, conditions, bodies, id: first.id }, next: k };
}

/** A data key written "\$name" or "$$name" stands for the literal "$name". */
const unescapeDataKey = (key) => (key.startsWith('\\$') || key.startsWith('$$') ? key.slice(1) : key);

function parsePartial(object) {
  const name = object.$partial;
  if (typeof name !== 'string') fail('$partial value must be a string');
  if (name.trim() === '') fail('$partial value cannot be an empty string');
  const keys = Object.keys(object);
  const conflicts = keys.filter((key) => PARTIAL_CONFLICT.test(key));
  if (conflicts.length > 0) {
    fail(`Cannot use $partial with ${conflicts.join(', ')} at the same level. Wrap $partial in a parent object if you need conditionals.`);
  }
  keys.forEach(refuseWhenVariant);
  const dataKeys = keys.filter((key) => key !== '$partial' && key !== '$when');
  const data = dataKeys.length === 0
    ? null
    : objectNode(dataKeys.map((key) => parseProperty(unescapeDataKey(key), object[key])));
  const node = { type: NodeType.PARTIAL, name, data };
  if (Object.hasOwn(object, '$when')) node.whenCondition = parseWhen(object.$when);
  return node;
}
