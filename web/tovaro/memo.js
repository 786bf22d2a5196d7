// Loop iterations kept from one render to the next, for a caller that renders the same template again and
// again (a component). A loop body that reads nothing but its own loop variables gives the same result for
// the same item at the same place; a frozen item (Immer state) cannot have changed, so when the same item
// is back at the same place its result is taken over instead of evaluated again.
import { NodeType } from './nodes.js';

const NO_SLOTS = [];
const locality = new WeakMap();

const headOf = (path) => /^[^.[]*/.exec(path)[0];

function withLoopVariables(names, loop) {
  const inner = new Set(names).add(loop.itemVar);
  if (loop.indexVar) inner.add(loop.indexVar);
  return inner;
}

/** Whether a node reads only the variables named (no other data, functions or partials). */
function readsOnly(node, names) {
  const all = (nodes, inner = names) => nodes.every((child) => child === null || readsOnly(child, inner));
  switch (node.type) {
    case NodeType.LITERAL:
      return true;
    case NodeType.VARIABLE:
      return names.has(headOf(node.path));
    case NodeType.PATH_REFERENCE:
      return names.has(node.path.split('.')[0]);
    case NodeType.INTERPOLATION:
      return all(node.parts.filter((part) => typeof part !== 'string'));
    case NodeType.BINARY:
      return all([node.left, node.right]);
    case NodeType.UNARY:
      return readsOnly(node.operand, names);
    case NodeType.CONDITIONAL:
      return all(node.conditions) && all(node.bodies);
    case NodeType.LOOP:
      return readsOnly(node.iterable, names) && readsOnly(node.body, withLoopVariables(names, node));
    case NodeType.OBJECT:
      return all([node.whenCondition ?? null]) &&
        node.properties.every((property) => all([property.parsedKey ?? null, property.value]));
    case NodeType.ARRAY:
      return all(node.items);
    default:
      return false;
  }
}

/** Whether a loop's iterations depend on nothing but its own item and index; worked out once per loop. */
export function isItemLocal(loop) {
  let local = locality.get(loop);
  if (local === undefined) {
    local = readsOnly(loop.body, withLoopVariables(new Set(), loop));
    locality.set(loop, local);
  }
  return local;
}

export class RenderMemo {
  #previous = new Map();
  #current = new Map();
  #results = new WeakSet();

  /** Starts a render: what the last one kept becomes what this one may take over. */
  begin() {
    this.#previous = this.#current;
    this.#current = new Map();
  }

  /** Last render's [{item, result}] by index for a loop over the data at `path`, and the list to fill now. */
  slots(loop, path) {
    let byPath = this.#current.get(loop);
    if (!byPath) this.#current.set(loop, (byPath = new Map()));
    const now = [];
    byPath.set(path, now);
    return { before: this.#previous.get(loop)?.get(path) ?? NO_SLOTS, now };
  }

  keep(slots, index, item, result) {
    if (!Object.isFrozen(item)) return;
    slots.now[index] = { item, result };
    if (result !== null && typeof result === 'object') this.#results.add(result);
  }

  /** Whether a value is an iteration result that later renders may take over unchanged. */
  kept(value) {
    return this.#results.has(value);
  }
}
