// The domain state: the flattened read model of a project state that pages receive.
import { rewriteDialogueMentions } from '../events/dialogueMentions.js';
import { RESOURCE_COLLECTION_KEYS } from '../events/eventCatalogue.js';
import { deepCopy, getOwn, hasOwn, isObject, setOwn } from './values.js';

export const DOMAIN_MODEL_VERSION = 2;
const DEFAULT_POSITION = { x: 200, y: 200 };
const FILE_BACKED_TYPES = ['image', 'sound', 'video', 'font', 'spritesheet'];

function itemsOf(collection) {
  return isObject(collection?.items) ? collection.items : {};
}

function treeOf(collection) {
  return Array.isArray(collection?.tree) ? collection.tree : [];
}

function times(item) {
  const createdAt = Number.isFinite(item?.createdAt) ? item.createdAt : 0;
  const updatedAt = Number.isFinite(item?.updatedAt) ? item.updatedAt : createdAt;
  return { createdAt, updatedAt };
}

// Ids of a tree in depth-first order with their parents, each id once and only when it names an item.
function walkTree(tree, items) {
  const order = [];
  const parents = new Map();
  const visit = (entries, parentId) => {
    for (const entry of entries) {
      const id = isObject(entry) ? entry.id : entry;
      if (typeof id !== 'string' || !hasOwn(items, id) || parents.has(id)) continue;
      parents.set(id, parentId);
      order.push(id);
      if (isObject(entry) && Array.isArray(entry.children)) visit(entry.children, id);
    }
  };
  visit(tree, null);
  return { order, parents };
}

function treeOrderThenRest(collection) {
  const items = itemsOf(collection);
  const { order, parents } = walkTree(treeOf(collection), items);
  const rest = Object.keys(items).filter((id) => !parents.has(id));
  return { ids: [...order, ...rest], parents };
}

function parentIdFor(id, parents, item) {
  if (parents.has(id)) return parents.get(id);
  return typeof item?.parentId === 'string' ? item.parentId : null;
}

// Rebuilds a tree from the stored one; items missing from it go under their parentId when
// that parent is placed, else to the root, in key order.
function rebuildTree(collection) {
  const items = itemsOf(collection);
  const nodes = new Map();
  const build = (entries) => entries.flatMap((entry) => {
    const id = isObject(entry) ? entry.id : entry;
    if (typeof id !== 'string' || !hasOwn(items, id) || nodes.has(id)) return [];
    const node = { id, children: [] };
    nodes.set(id, node);
    node.children = isObject(entry) && Array.isArray(entry.children) ? build(entry.children) : [];
    return [node];
  });
  const tree = build(treeOf(collection));
  for (const id of Object.keys(items)) {
    if (nodes.has(id)) continue;
    const node = { id, children: [] };
    nodes.set(id, node);
    const parent = nodes.get(items[id]?.parentId);
    (parent && parent !== node ? parent.children : tree).push(node);
  }
  return tree;
}

function buildLine(line, sectionId) {
  const actions = isObject(line.actions) ? deepCopy(line.actions) : {};
  if (isObject(actions.dialogue)) actions.dialogue = rewriteDialogueMentions(actions.dialogue);
  return { id: line.id, sectionId, actions, ...times(line) };
}

function buildSection(section, sceneId, lines) {
  const { ids: lineIds } = treeOrderThenRest(section.lines);
  for (const lineId of lineIds) setOwn(lines, lineId, buildLine(itemsOf(section.lines)[lineId], section.id));
  const initialLineId = lineIds.includes(section.initialLineId) ? section.initialLineId : lineIds[0] ?? null;
  return { id: section.id, sceneId, name: section.name || `Section ${section.id}`, lineIds, initialLineId, ...times(section) };
}

function buildScene(scene, parentId, domain) {
  const position = isObject(scene.position) ? deepCopy(scene.position) : { ...DEFAULT_POSITION };
  if (scene.type === 'folder') {
    return {
      id: scene.id, type: 'folder', name: scene.name || `Folder ${scene.id}`, sectionIds: [], initialSectionId: null,
      parentId, position, ...times(scene),
    };
  }
  const { ids: sectionIds } = treeOrderThenRest(scene.sections);
  for (const sectionId of sectionIds) {
    setOwn(domain.sections, sectionId, buildSection(itemsOf(scene.sections)[sectionId], scene.id, domain.lines));
  }
  return {
    id: scene.id,
    type: 'scene',
    name: scene.name || `Scene ${scene.id}`,
    description: typeof scene.description === 'string' ? scene.description : '',
    sectionIds,
    initialSectionId: sectionIds.includes(scene.initialSectionId) ? scene.initialSectionId : sectionIds[0] ?? null,
    parentId,
    position,
    ...times(scene),
  };
}

function buildStory(state, domain) {
  const { ids: sceneOrder, parents } = treeOrderThenRest(state.scenes);
  const items = itemsOf(state.scenes);
  for (const sceneId of sceneOrder) setOwn(domain.scenes, sceneId, buildScene(items[sceneId], parentIdFor(sceneId, parents, items[sceneId]), domain));
  const stored = state.story?.initialSceneId;
  const isScene = (id) => getOwn(items, id)?.type !== 'folder' && hasOwn(items, id);
  const initialSceneId = isScene(stored) ? stored : sceneOrder.find(isScene) ?? null;
  domain.story = { initialSceneId, sceneOrder };
}

function buildElements(elementsCollection) {
  const items = itemsOf(elementsCollection);
  const { order, parents } = walkTree(treeOf(elementsCollection), items);
  const elements = {};
  for (const id of Object.keys(items)) {
    setOwn(elements, id, { ...deepCopy(items[id]), parentId: parentIdFor(id, parents, items[id]), children: [] });
  }
  for (const id of order) {
    const parentId = parents.get(id);
    if (parentId !== null) elements[parentId].children.push(id);
  }
  const topLevel = order.filter((id) => parents.get(id) === null);
  const orphans = Object.keys(items).filter((id) => !parents.has(id) && !hasOwn(items, elements[id].parentId));
  return { elements, rootElementOrder: [...topLevel, ...orphans] };
}

function fileInfo(item, files) {
  if (!FILE_BACKED_TYPES.includes(item.type)) return {};
  const file = getOwn(itemsOf(files), item.fileId);
  return isObject(file) ? { fileType: file.mimeType, fileSize: file.size } : {};
}

const NAMED_COLLECTIONS = { layouts: 'Layout', controls: 'Control' };

function buildResourceItem(key, item, parentId, state) {
  const entry = { ...deepCopy(item), parentId, ...times(item), ...fileInfo(item, state.files) };
  if (hasOwn(NAMED_COLLECTIONS, key)) {
    if (item.type === 'folder') {
      entry.name = item.name || `Folder ${item.id}`;
    } else {
      entry.name = item.name || `${NAMED_COLLECTIONS[key]} ${item.id}`;
      if (key === 'layouts') {
        entry.layoutType = item.layoutType || 'general';
        entry.isFragment = item.isFragment === true;
      }
      Object.assign(entry, buildElements(item.elements));
    }
  }
  if (key === 'characters' && item.type !== 'folder') entry.sprites = buildSubCollection(item.sprites);
  return entry;
}

function buildSubCollection(collection) {
  const items = itemsOf(collection);
  const { parents } = walkTree(treeOf(collection), items);
  const result = {};
  for (const id of Object.keys(items)) setOwn(result, id, { ...deepCopy(items[id]), parentId: parentIdFor(id, parents, items[id]) });
  return { items: result, tree: rebuildTree(collection) };
}

function buildResourceCollection(key, state) {
  const collection = state[key];
  const items = itemsOf(collection);
  const { parents } = walkTree(treeOf(collection), items);
  const result = {};
  for (const id of Object.keys(items)) setOwn(result, id, buildResourceItem(key, items[id], parentIdFor(id, parents, items[id]), state));
  return { items: result, tree: rebuildTree(collection) };
}

export function buildDomainState(repositoryState, projectId = 'unknown-project') {
  const state = isObject(repositoryState) ? repositoryState : {};
  const project = isObject(state.project) ? state.project : {};
  const domain = {
    model_version: DOMAIN_MODEL_VERSION,
    project: {
      id: projectId,
      name: typeof project.name === 'string' ? project.name : '',
      description: typeof project.description === 'string' ? project.description : '',
      ...times(project),
    },
    story: null,
    scenes: {},
    sections: {},
    lines: {},
    tags: {},
  };
  buildStory(state, domain);
  for (const scopeKey of Object.keys(isObject(state.tags) ? state.tags : {})) {
    setOwn(domain.tags, scopeKey, { items: deepCopy(itemsOf(state.tags[scopeKey])), tree: deepCopy(treeOf(state.tags[scopeKey])) });
  }
  for (const key of RESOURCE_COLLECTION_KEYS) domain[key] = buildResourceCollection(key, state);
  return domain;
}

// Parents from the items' own parentId fields; a missing parent, the item itself or a
// cycle counts as the root.
function treeFromParentIds(items) {
  const ids = Object.keys(items);
  const parentOf = (id) => {
    const parentId = items[id]?.parentId;
    return typeof parentId === 'string' && parentId !== id && hasOwn(items, parentId) ? parentId : null;
  };
  const reachesRoot = (id) => {
    const seen = new Set([id]);
    for (let current = parentOf(id); current !== null; current = parentOf(current)) {
      if (seen.has(current)) return false;
      seen.add(current);
    }
    return true;
  };
  const nodes = new Map(ids.map((id) => [id, { id, children: [] }]));
  const tree = [];
  for (const id of ids) {
    const parentId = reachesRoot(id) ? parentOf(id) : null;
    (parentId === null ? tree : nodes.get(parentId).children).push(nodes.get(id));
  }
  return tree;
}

function usableTree(collection) {
  const tree = Array.isArray(collection?.tree) ? collection.tree : collection?.order;
  if (!Array.isArray(tree) || tree.length === 0 || tree.some((entry) => typeof entry === 'string')) return undefined;
  return tree;
}

// Depth-first list of a collection's items in tree order, each emitted once.
export function flattenCollection(collection) {
  const items = itemsOf(collection);
  const tree = usableTree(collection) ?? treeFromParentIds(items);
  const result = [];
  const emitted = new Set();
  const visit = (entries, parentId, level, labels) => {
    for (const entry of entries) {
      const id = entry?.id;
      if (typeof id !== 'string' || !hasOwn(items, id) || emitted.has(id)) continue;
      emitted.add(id);
      const item = items[id];
      const fullLabel = [...labels, item.name ?? id];
      const children = Array.isArray(entry.children) ? entry.children : [];
      result.push({ ...deepCopy(item), id, _level: level, fullLabel: fullLabel.join(' > '), hasChildren: children.length > 0, parentId });
      visit(children, id, level + 1, fullLabel);
    }
  };
  visit(tree, null, 0, []);
  return result;
}
