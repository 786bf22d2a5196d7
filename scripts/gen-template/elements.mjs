// Element trees of layouts and controls written as nested nodes, turned into {items, tree} with fixed ids.
import { fixedId } from './ids.mjs';

/** `nodes`: [{name, type, ...fields, children?}]; ids come from the owner's name and the element's path. */
export function elementCollection(owner, nodes) {
  const items = {};
  const build = (list, prefix) => list.map(({ children, ...fields }) => {
    const path = `${prefix}/${fields.name}`;
    const id = fixedId(`element/${owner}${path}`);
    items[id] = { id, ...fields };
    return children ? { id, children: build(children, path) } : { id };
  });
  const tree = build(nodes, '');
  return { items, tree };
}

const isFlow = (direction) => direction === 'horizontal' || direction === 'vertical';

/**
 * Nodes written back to front (the order they are painted in) listed front-most first, as layouts of schema
 * version 2 keep them: children of the top level and of every non-flow container reversed.
 */
export function frontMostFirst(nodes, parentDirection) {
  const listed = nodes.map((node) => (node.children ? { ...node, children: frontMostFirst(node.children, node.direction) } : node));
  return isFlow(parentDirection) ? listed : listed.reverse();
}

export const actions = (list) => ({ payload: { actions: list } });

export const text = (name, content, fields = {}) => ({ type: 'text', name, text: content, ...fields });

export const when = (target, value) => ({ target, op: 'eq', value });
