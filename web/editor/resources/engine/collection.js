// The lists a resource page derives from one collection: the flat explorer rows and the card groups by folder.

export const ROOT_GROUP_ID = '_root';
export const isFolder = (item) => item?.type === 'folder';

const itemsOf = (collection) => collection?.items ?? {};

/** Every tree entry depth-first with its depth, ancestry label, children flag and parent. */
export function flattenCollection(collection) {
  const items = itemsOf(collection);
  const out = [];
  const visit = (nodes, level, parentId, labels) => {
    for (const node of nodes ?? []) {
      const item = items[node.id];
      if (!item) continue;
      const trail = [...labels, String(item.name ?? '')];
      const children = node.children ?? [];
      out.push({ ...item, id: node.id, _level: level, fullLabel: trail.join(' > '), hasChildren: children.length > 0, parentId });
      visit(children, level + 1, node.id, trail);
    }
  };
  visit(collection?.tree, 0, undefined, []);
  return out;
}

/** One group per folder in depth-first order with its direct resource items. */
export function buildFolderGroups(collection, flat = flattenCollection(collection)) {
  const groups = flat.filter(isFolder).map((folder) => ({ id: folder.id, name: folder.name, fullLabel: folder.fullLabel, children: [] }));
  const byId = new Map(groups.map((group) => [group.id, group]));
  for (const entry of flat) {
    if (!isFolder(entry) && entry.parentId !== undefined) byId.get(entry.parentId)?.children.push(entry);
  }
  return groups;
}

/** The root group (top-level resource items, named after the page) first when there are any, then the folder groups. */
export function buildResourceGroups(collection, title, flat = flattenCollection(collection)) {
  const top = flat.filter((entry) => entry.parentId === undefined && !isFolder(entry));
  const folders = buildFolderGroups(collection, flat);
  return top.length > 0 ? [{ id: ROOT_GROUP_ID, name: title, fullLabel: title, children: top }, ...folders] : folders;
}

/** Explorer rows: only folders may be dropped at the top level. */
export const explorerItemsOf = (flat) => flat.map((entry) => ({
  id: entry.id, name: String(entry.name ?? ''), type: entry.type, level: entry._level, hasChildren: entry.hasChildren,
  parentId: entry.parentId, dragOptions: { canMoveToRoot: isFolder(entry) }, ...(entry.isFragment === true || entry.isFragment === 'true' ? { isFragment: true } : {}),
}));

/** Ids below an entry of the tree, breadth first. */
export function descendantIds(collection, id) {
  const find = (nodes) => {
    for (const node of nodes ?? []) {
      if (node.id === id) return node;
      const inside = find(node.children);
      if (inside) return inside;
    }
    return undefined;
  };
  const found = [];
  const queue = [...(find(collection?.tree)?.children ?? [])];
  while (queue.length > 0) {
    const node = queue.shift();
    found.push(node.id);
    queue.push(...(node.children ?? []));
  }
  return found;
}

export const parentFolderOf = (parentId) => (!parentId || parentId === ROOT_GROUP_ID ? undefined : parentId);
