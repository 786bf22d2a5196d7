import { deepCopy, isObject, itemsOf } from './values.js';

const entryId = (entry) => (typeof entry === 'string' ? entry : entry?.id);

function pruneEntries(entries, keep) {
  const out = [];
  for (const entry of entries) {
    const children = Array.isArray(entry?.children) ? pruneEntries(entry.children, keep) : [];
    if (!keep.has(entryId(entry)) && children.length === 0) continue;
    if (!isObject(entry)) {
      out.push(entry);
      continue;
    }
    const { children: _dropped, ...rest } = entry;
    out.push(children.length > 0 ? { ...deepCopy(rest), children } : deepCopy(rest));
  }
  return out;
}

function treeIds(entries, ids = new Set()) {
  for (const entry of entries) {
    ids.add(entryId(entry));
    if (Array.isArray(entry?.children)) treeIds(entry.children, ids);
  }
  return ids;
}

/**
 * A collection cut down to the given ids: tree entries stay when kept or when
 * something below them stays (so folders around kept items remain); kept items
 * missing from the tree are appended at its top level. A missing collection stays missing.
 */
export function pruneCollectionToIds(collection, ids) {
  if (!isObject(collection)) return collection;
  const keep = new Set(ids);
  const items = itemsOf(collection);
  const tree = pruneEntries(Array.isArray(collection.tree) ? collection.tree : [], keep);
  const inTree = treeIds(tree);
  const prunedItems = {};
  for (const [id, item] of Object.entries(items)) {
    if (keep.has(id) || inTree.has(id)) prunedItems[id] = deepCopy(item);
  }
  for (const id of keep) {
    if (Object.hasOwn(items, id) && !inTree.has(id)) tree.push({ id });
  }
  const { items: _items, tree: _tree, ...others } = collection;
  return { ...deepCopy(others), items: prunedItems, tree };
}

/** The scenes collection cut down to the reached scenes, sections and lines. */
export function pruneScenesToStory(scenes, story) {
  const pruned = pruneCollectionToIds(scenes, story.sceneIds);
  if (!isObject(pruned)) return pruned;
  const reachedScenes = new Set(story.sceneIds);
  for (const [id, item] of Object.entries(pruned.items)) {
    if (item?.type === 'folder') continue;
    if (!reachedScenes.has(id)) {
      delete pruned.items[id];
      continue;
    }
    if (!isObject(item.sections)) continue;
    item.sections = pruneCollectionToIds(item.sections, story.sectionIds);
    for (const section of Object.values(item.sections.items)) {
      if (isObject(section) && section.type !== 'folder' && isObject(section.lines)) section.lines = pruneCollectionToIds(section.lines, story.lineIds);
    }
  }
  return pruned;
}
