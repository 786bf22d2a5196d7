// Collections ({items, tree}) as ordered lists.

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

const entryId = (entry) => (typeof entry === 'string' ? entry : entry?.id);
const entryChildren = (entry) => (Array.isArray(entry?.children) ? entry.children : []);

/** The items of a collection, nested in tree order ({...item, id, depth, parentId, children}); items missing from the tree follow at the top level. */
export function nestedNodes(collection) {
  const items = isObject(collection?.items) ? collection.items : {};
  const seen = new Set();
  const build = (entries, depth, parentId) => {
    const nodes = [];
    for (const entry of entries) {
      const id = entryId(entry);
      if (typeof id !== 'string' || seen.has(id) || !Object.hasOwn(items, id) || !isObject(items[id])) continue;
      seen.add(id);
      const node = { ...items[id], id, depth, parentId };
      node.children = build(entryChildren(entry), depth + 1, id);
      nodes.push(node);
    }
    return nodes;
  };
  const tree = Array.isArray(collection?.tree) ? collection.tree : [];
  const nodes = build(tree, 0, null);
  return nodes.concat(build(Object.keys(items).filter((id) => !seen.has(id)), 0, null));
}

/** Item ids in pre-order of the tree, then the items missing from it in key order. */
export function idsInTreeOrder(collection) {
  const ids = [];
  const walk = (nodes) => nodes.forEach((node) => {
    ids.push(node.id);
    walk(node.children);
  });
  walk(nestedNodes(collection));
  return ids;
}

const isFlow = (direction) => direction === 'horizontal' || direction === 'vertical';

/**
 * From schema version 2 on, the editor lists the front-most element first while
 * the renderer draws the last one on top: children of every non-flow node (and
 * the top level) are reversed. Returns new node objects.
 */
export function orderForRenderer(nodes, schemaVersion) {
  if (schemaVersion < 2) return nodes;
  const order = (list, parentDirection) => {
    const ordered = list.map((node) => ({ ...node, children: order(node.children ?? [], node.direction) }));
    return isFlow(parentDirection) ? ordered : ordered.reverse();
  };
  return order(nodes, undefined);
}

/** A layout schema version: an integer of at least 1, else 1. */
export const schemaVersionOf = (value) => (Number.isInteger(value) && value >= 1 ? value : 1);
