// Command definitions of the bootstrap event and the story: scenes, sections and lines.
import { validateTreeParent, validateTreeTarget, parentIdOf } from './placementChecks.js';
import {
  ensure, requireAllowedKeys, requireExactKeys, requireIdField, requireUpdatableData, validateIdList,
  validateOptionalParentId, validatePlacement, validatePoint,
} from './payloadRules.js';
import { normalizeRepositoryState } from '../model/projectState.js';
import { validateRepositoryState } from '../model/stateCheck.js';
import { getItem } from '../model/stateReferences.js';
import { findLine, findSection, firstSceneInTree } from '../model/storyLookups.js';
import { detachTreeNode, insertTreeNode, isWithinSubtree, removeSubtrees, removeTreeNode } from '../model/treeOps.js';
import { PayloadValidationError, PreconditionValidationError } from './validationErrors.js';
import { appendAll, deepCopy, hashTableObject, hasOwn, isBoolean, isNonEmptyString, isObject, isString, overlay, setOwn } from '../model/values.js';

const P = PreconditionValidationError;
const PLACEMENT_KEYS = ['parentId', 'index', 'position', 'positionTargetId'];

function placementOf(payload) {
  return { index: payload.index, position: payload.position, positionTargetId: payload.positionTargetId };
}

function requireSceneExists(state, sceneId, message = 'payload.sceneId must reference an existing scene') {
  const scene = getItem(state.scenes, sceneId);
  ensure(scene !== undefined, message, P, { sceneId });
  return scene;
}

function requireSection(state, sectionId) {
  const found = findSection(state, sectionId);
  ensure(found !== undefined, 'payload.sectionId must reference an existing section', P, { sectionId });
  return found;
}

function requireLine(state, lineId) {
  const found = findLine(state, lineId);
  ensure(found !== undefined, 'payload.lineId must reference an existing line', P, { lineId });
  return found;
}

// A new collection's items are a hash table from the start: filled key by key, `{}` would pass through a new
// chain of hidden classes for every set of ids (a section gains thousands of lines one by one).
const newCollection = () => ({ items: hashTableObject(), tree: [] });

function ensureCollection(owner, key) {
  if (!isObject(owner[key])) owner[key] = newCollection();
  return owner[key];
}

const projectCreate = {
  type: 'project.create',
  validatePayload({ payload }) {
    requireExactKeys(payload, ['state'], 'payload');
    const result = validateRepositoryState(normalizeRepositoryState(payload.state));
    if (!result.valid) throw new PayloadValidationError(result.error.message, result.error.details);
  },
  validateAgainstState() {},
  reduce({ payload }) {
    return deepCopy(normalizeRepositoryState(payload.state));
  },
};

const storyUpdate = {
  type: 'story.update',
  validatePayload({ payload }) {
    requireExactKeys(payload, ['data'], 'payload');
    requireExactKeys(payload.data, ['initialSceneId'], 'payload.data');
    const { initialSceneId } = payload.data;
    ensure(initialSceneId === null || isNonEmptyString(initialSceneId),
      'payload.data.initialSceneId must be a non-empty string or null');
  },
  validateAgainstState({ state, payload }) {
    const sceneId = payload.data.initialSceneId;
    if (sceneId === null) return;
    const scene = requireSceneExists(state, sceneId, 'payload.data.initialSceneId must reference an existing scene');
    ensure(scene.type !== 'folder', 'payload.data.initialSceneId must reference a non-folder scene', P, { sceneId });
  },
  reduce({ state, payload }) {
    state.story.initialSceneId = payload.data.initialSceneId;
    return state;
  },
};

function validateSceneText(data) {
  if (hasOwn(data, 'name')) ensure(isNonEmptyString(data.name), 'payload.data.name must be a non-empty string');
  if (hasOwn(data, 'description')) ensure(isString(data.description), 'payload.data.description must be a string when provided');
}

function validateSceneParent(state, payload, movedId) {
  validateTreeParent(parentIdOf(payload), {
    find: (id) => getItem(state.scenes, id),
    isParent: (scene) => scene.type === 'folder',
    missing: 'payload.parentId must reference an existing scene',
    wrong: 'payload.parentId must reference a folder scene',
    tree: state.scenes.tree,
    movedId,
    descendant: 'payload.parentId must not target the moved scene or its descendants',
  });
  validateTreeTarget(payload, {
    tree: state.scenes.tree,
    exists: (id) => getItem(state.scenes, id) !== undefined,
    movedId,
    self: 'payload.positionTargetId must not reference the moved scene',
    missing: 'payload.positionTargetId must reference an existing scene',
  });
}

const sceneCreate = {
  type: 'scene.create',
  validatePayload({ payload }) {
    requireAllowedKeys(payload, ['sceneId', 'data', ...PLACEMENT_KEYS], 'payload');
    requireIdField(payload, 'sceneId');
    validateOptionalParentId(payload);
    requireAllowedKeys(payload.data, ['name', 'description', 'type', 'position'], 'payload.data');
    ensure(isNonEmptyString(payload.data.name), 'payload.data.name must be a non-empty string');
    validateSceneText(payload.data);
    if (hasOwn(payload.data, 'type')) {
      ensure(payload.data.type === 'scene' || payload.data.type === 'folder', "payload.data.type must be 'scene' or 'folder'");
    }
    validatePoint(payload.data.position, 'payload.data.position');
    validatePlacement(payload);
  },
  validateAgainstState({ state, payload }) {
    ensure(getItem(state.scenes, payload.sceneId) === undefined, 'payload.sceneId must not already exist', P, { sceneId: payload.sceneId });
    validateSceneParent(state, payload);
  },
  reduce({ state, payload }) {
    const { sceneId, data } = payload;
    const type = data.type ?? 'scene';
    const scene = { id: sceneId, type, name: data.name };
    if (hasOwn(data, 'description')) scene.description = data.description;
    if (type === 'scene') scene.sections = { items: {}, tree: [] };
    if (hasOwn(data, 'position')) scene.position = deepCopy(data.position);
    setOwn(state.scenes.items, sceneId, scene);
    insertTreeNode({ tree: state.scenes.tree, node: { id: sceneId, children: [] }, parentId: parentIdOf(payload), ...placementOf(payload) });
    return state;
  },
};

const sceneUpdate = {
  type: 'scene.update',
  validatePayload({ payload }) {
    requireExactKeys(payload, ['sceneId', 'data'], 'payload');
    requireIdField(payload, 'sceneId');
    requireAllowedKeys(payload.data, ['name', 'description', 'position'], 'payload.data');
    requireUpdatableData(payload.data);
    validateSceneText(payload.data);
    validatePoint(payload.data.position, 'payload.data.position');
  },
  validateAgainstState({ state, payload }) {
    requireSceneExists(state, payload.sceneId);
  },
  reduce({ state, payload }) {
    const { sceneId, data } = payload;
    const scene = { ...getItem(state.scenes, sceneId) };
    if (hasOwn(data, 'name')) scene.name = data.name;
    if (hasOwn(data, 'description')) scene.description = data.description;
    if (hasOwn(data, 'position')) {
      scene.position = overlay(isObject(scene.position) ? scene.position : {}, deepCopy(data.position));
    }
    setOwn(state.scenes.items, sceneId, scene);
    return state;
  },
};

const sceneDelete = {
  type: 'scene.delete',
  validatePayload({ payload }) {
    requireExactKeys(payload, ['sceneIds'], 'payload');
    validateIdList(payload.sceneIds, 'payload.sceneIds');
  },
  validateAgainstState({ state, payload }) {
    for (const sceneId of payload.sceneIds) {
      ensure(getItem(state.scenes, sceneId) !== undefined, 'payload.sceneIds must reference existing scenes', P, { sceneId });
    }
  },
  reduce({ state, payload }) {
    for (const id of removeSubtrees(state.scenes.tree, payload.sceneIds)) delete state.scenes.items[id];
    const { initialSceneId } = state.story;
    if (initialSceneId !== null && getItem(state.scenes, initialSceneId) === undefined) {
      state.story.initialSceneId = firstSceneInTree(state.scenes) ?? null;
    }
    return state;
  },
};

const sceneMove = {
  type: 'scene.move',
  validatePayload({ payload }) {
    requireAllowedKeys(payload, ['sceneId', ...PLACEMENT_KEYS], 'payload');
    requireIdField(payload, 'sceneId');
    validateOptionalParentId(payload);
    validatePlacement(payload);
  },
  validateAgainstState({ state, payload }) {
    requireSceneExists(state, payload.sceneId);
    validateSceneParent(state, payload, payload.sceneId);
  },
  reduce({ state, payload }) {
    const { tree } = state.scenes;
    const node = detachTreeNode(tree, payload.sceneId, 'scene move target missing from tree');
    insertTreeNode({ tree, node, parentId: parentIdOf(payload), ...placementOf(payload) });
    return state;
  },
};

function validateSectionPlacement(state, payload, scene, movedId) {
  const inScene = (message) => (id) => ensure(findSection(state, id).scene.id === scene.id, message, P,
    { sceneId: scene.id, sectionId: id });
  const parentId = parentIdOf(payload);
  if (parentId !== null) {
    ensure(findSection(state, parentId) !== undefined, 'payload.parentId must reference an existing section', P, { parentId });
    inScene('payload.parentId must reference a section in the same scene')(parentId);
    if (movedId !== undefined) {
      ensure(!isWithinSubtree(scene.sections.tree, movedId, parentId),
        'payload.parentId must not target the moved section or its descendants', P, { parentId });
    }
  }
  validateTreeTarget(payload, {
    tree: scene.sections.tree,
    exists: (id) => findSection(state, id) !== undefined,
    movedId,
    self: 'payload.positionTargetId must not reference the moved section',
    missing: 'payload.positionTargetId must reference an existing section',
    extra: inScene('payload.positionTargetId must reference a section in the same scene'),
  });
}

const sectionCreate = {
  type: 'section.create',
  validatePayload({ payload }) {
    requireAllowedKeys(payload, ['sectionId', 'sceneId', 'data', ...PLACEMENT_KEYS], 'payload');
    requireIdField(payload, 'sectionId');
    requireIdField(payload, 'sceneId');
    validateOptionalParentId(payload);
    requireExactKeys(payload.data, ['name'], 'payload.data');
    ensure(isNonEmptyString(payload.data.name), 'payload.data.name must be a non-empty string');
    validatePlacement(payload);
  },
  validateAgainstState({ state, payload }) {
    const scene = requireSceneExists(state, payload.sceneId);
    ensure(scene.type !== 'folder', 'payload.sceneId must reference a non-folder scene', P, { sceneId: payload.sceneId });
    ensure(findSection(state, payload.sectionId) === undefined, 'payload.sectionId must not already exist', P,
      { sectionId: payload.sectionId });
    validateSectionPlacement(state, payload, { id: scene.id, sections: scene.sections ?? { items: {}, tree: [] } });
  },
  reduce({ state, payload }) {
    const scene = getItem(state.scenes, payload.sceneId);
    const sections = ensureCollection(scene, 'sections');
    setOwn(sections.items, payload.sectionId, { id: payload.sectionId, name: payload.data.name, lines: newCollection() });
    insertTreeNode({ tree: sections.tree, node: { id: payload.sectionId, children: [] }, parentId: parentIdOf(payload), ...placementOf(payload) });
    return state;
  },
};

const sectionUpdate = {
  type: 'section.update',
  validatePayload({ payload }) {
    requireExactKeys(payload, ['sectionId', 'data'], 'payload');
    requireIdField(payload, 'sectionId');
    requireExactKeys(payload.data, ['name'], 'payload.data');
    ensure(isNonEmptyString(payload.data.name), 'payload.data.name must be a non-empty string');
  },
  validateAgainstState({ state, payload }) {
    requireSection(state, payload.sectionId);
  },
  reduce({ state, payload }) {
    const { scene, section } = findSection(state, payload.sectionId);
    setOwn(scene.sections.items, section.id, { ...section, name: payload.data.name });
    return state;
  },
};

const sectionDelete = {
  type: 'section.delete',
  validatePayload({ payload }) {
    requireExactKeys(payload, ['sectionIds'], 'payload');
    validateIdList(payload.sectionIds, 'payload.sectionIds');
  },
  validateAgainstState({ state, payload }) {
    for (const sectionId of payload.sectionIds) {
      ensure(findSection(state, sectionId) !== undefined, 'payload.sectionIds must reference existing sections', P, { sectionId });
    }
  },
  reduce({ state, payload }) {
    const removedByScene = new Map();
    for (const sectionId of payload.sectionIds) {
      const found = findSection(state, sectionId);
      if (!found) continue;
      const removed = removedByScene.get(found.scene) ?? [];
      appendAll(removed, removeSubtrees(found.scene.sections.tree, [sectionId]));
      removedByScene.set(found.scene, removed);
    }
    for (const [scene, ids] of removedByScene) ids.forEach((id) => delete scene.sections.items[id]);
    return state;
  },
};

const sectionMove = {
  type: 'section.move',
  validatePayload({ payload }) {
    requireAllowedKeys(payload, ['sectionId', ...PLACEMENT_KEYS], 'payload');
    requireIdField(payload, 'sectionId');
    validateOptionalParentId(payload);
    validatePlacement(payload);
  },
  validateAgainstState({ state, payload }) {
    const { scene } = requireSection(state, payload.sectionId);
    validateSectionPlacement(state, payload, scene, payload.sectionId);
  },
  reduce({ state, payload }) {
    const { scene } = findSection(state, payload.sectionId);
    const { tree } = scene.sections;
    const node = detachTreeNode(tree, payload.sectionId, 'section move target missing from tree');
    insertTreeNode({ tree, node, parentId: parentIdOf(payload), ...placementOf(payload) });
    return state;
  },
};

// Key lists of the commands a cold open checks by the many thousand, made once.
const LINE_CREATE_KEYS = ['sectionId', 'lines', 'index', 'position', 'positionTargetId'];
const LINE_UPDATE_KEYS = ['lineId', 'data', 'replace', 'preserve'];
const LINE_ENTRY_KEYS = ['lineId', 'data'];
const LINE_DATA_KEYS = ['actions'];

function validateLineEntry(entry, i, seen) {
  const path = `payload.lines[${i}]`;
  requireExactKeys(entry, LINE_ENTRY_KEYS, path);
  ensure(isNonEmptyString(entry.lineId), `${path}.lineId must be a non-empty string`);
  ensure(!seen.has(entry.lineId), `${path}.lineId must be unique`);
  requireAllowedKeys(entry.data, LINE_DATA_KEYS, `${path}.data`);
  if (hasOwn(entry.data, 'actions')) ensure(isObject(entry.data.actions), `${path}.data.actions must be an object`);
}

function hasOnlyKeys(value, allowed) {
  for (const key in value) if (hasOwn(value, key) && key !== allowed[0] && key !== allowed[1]) return false;
  return true;
}

// Whether `validateLineEntry` passes an entry whose id is new, told without building the paths its messages
// need: a cold open checks batches of many thousands of line creates.
export function isPlainLineEntry(entry) {
  if (!isObject(entry) || !hasOwn(entry, 'lineId') || !hasOwn(entry, 'data')) return false;
  const { lineId, data } = entry;
  if (!isNonEmptyString(lineId) || !isObject(data) || !hasOnlyKeys(entry, LINE_ENTRY_KEYS) || !hasOnlyKeys(data, LINE_DATA_KEYS)) return false;
  return !hasOwn(data, 'actions') || isObject(data.actions);
}

function validateLineEntries(lines) {
  ensure(Array.isArray(lines) && lines.length > 0, 'payload.lines must be a non-empty array');
  if (lines.length === 1 && isPlainLineEntry(lines[0])) return;
  const seen = new Set();
  for (let i = 0; i < lines.length; i += 1) {
    const entry = lines[i];
    if (!isPlainLineEntry(entry) || seen.has(entry.lineId)) validateLineEntry(entry, i, seen);
    seen.add(entry.lineId);
  }
}

function validateLineTarget(state, payload, section, movedId) {
  const targetId = payload.positionTargetId;
  if (targetId === undefined) return;
  if (movedId !== undefined) {
    ensure(targetId !== movedId, 'payload.positionTargetId must not reference the moved line', P, { positionTargetId: targetId });
  }
  ensure(findLine(state, targetId) !== undefined, 'payload.positionTargetId must reference an existing line', P, { positionTargetId: targetId });
  ensure(getItem(section.lines, targetId) !== undefined, 'payload.positionTargetId must reference a line in the target section', P,
    { positionTargetId: targetId, sectionId: section.id });
}

const lineCreate = {
  type: 'line.create',
  validatePayload({ payload }) {
    requireAllowedKeys(payload, LINE_CREATE_KEYS, 'payload');
    requireIdField(payload, 'sectionId');
    validateLineEntries(payload.lines);
    validatePlacement(payload);
  },
  validateAgainstState({ state, payload }) {
    const { section } = requireSection(state, payload.sectionId);
    for (const { lineId } of payload.lines) {
      ensure(findLine(state, lineId) === undefined, 'payload.lines.lineId must not already exist', P, { lineId });
    }
    validateLineTarget(state, payload, section);
  },
  reduce({ state, payload }) {
    const { section } = findSection(state, payload.sectionId);
    const lines = ensureCollection(section, 'lines');
    const { index, position, positionTargetId } = payload;
    for (let k = 0; k < payload.lines.length; k += 1) {
      const { lineId, data } = payload.lines[k];
      const actions = hasOwn(data, 'actions') ? deepCopy(data.actions) : {};
      setOwn(lines.items, lineId, { id: lineId, actions });
      const node = { id: lineId };
      if (k === 0) insertTreeNode({ tree: lines.tree, node, parentId: null, index, position, positionTargetId });
      else if (Number.isInteger(index)) insertTreeNode({ tree: lines.tree, node, parentId: null, index: index + k });
      else insertTreeNode({ tree: lines.tree, node, parentId: null, position: 'after', positionTargetId: payload.lines[k - 1].lineId });
    }
    return state;
  },
};

const PRESERVABLE_PATHS = ['dialogue.content'];

function validatePreserve(payload) {
  if (!hasOwn(payload, 'preserve')) return;
  ensure(payload.replace !== true, 'payload.preserve is only supported when payload.replace is not true');
  ensure(Array.isArray(payload.preserve), 'payload.preserve must be an array when provided');
  payload.preserve.forEach((entry, i) => {
    ensure(isNonEmptyString(entry), `payload.preserve[${i}] must be a non-empty string`);
    ensure(PRESERVABLE_PATHS.includes(entry), `payload.preserve[${i}] must be one of: ${PRESERVABLE_PATHS.join(', ')}`);
    ensure(payload.preserve.indexOf(entry) === i, `payload.preserve[${i}] must not duplicate another preserve path`);
  });
  if (payload.preserve.includes('dialogue.content')) {
    ensure(isObject(payload.data.dialogue), 'payload.data.dialogue must be an object when preserving dialogue.content');
  }
}

const lineUpdateActions = {
  type: 'line.update_actions',
  validatePayload({ payload }) {
    requireAllowedKeys(payload, LINE_UPDATE_KEYS, 'payload');
    requireIdField(payload, 'lineId');
    ensure(isObject(payload.data), 'payload.data must be an object');
    if (hasOwn(payload, 'replace')) ensure(isBoolean(payload.replace), 'payload.replace must be a boolean when provided');
    validatePreserve(payload);
  },
  validateAgainstState({ state, payload }) {
    requireLine(state, payload.lineId);
  },
  reduce({ state, payload }) {
    const { section, line } = findLine(state, payload.lineId);
    const next = deepCopy(payload.data);
    const current = isObject(line.actions) ? line.actions : {};
    const keepContent = Array.isArray(payload.preserve) && payload.preserve.includes('dialogue.content')
      && !hasOwn(next.dialogue, 'content') && isObject(current.dialogue) && hasOwn(current.dialogue, 'content');
    if (keepContent) next.dialogue.content = deepCopy(current.dialogue.content);
    const actions = payload.replace === true ? next : overlay(current, next);
    setOwn(section.lines.items, line.id, { ...line, actions });
    return state;
  },
};

const lineDelete = {
  type: 'line.delete',
  validatePayload({ payload }) {
    requireExactKeys(payload, ['lineIds'], 'payload');
    validateIdList(payload.lineIds, 'payload.lineIds');
  },
  validateAgainstState({ state, payload }) {
    for (const lineId of payload.lineIds) {
      ensure(findLine(state, lineId) !== undefined, 'payload.lineIds must reference existing lines', P, { lineId });
    }
  },
  reduce({ state, payload }) {
    for (const lineId of payload.lineIds) {
      const found = findLine(state, lineId);
      if (!found) continue;
      delete found.section.lines.items[lineId];
      removeTreeNode(found.section.lines.tree, lineId);
    }
    return state;
  },
};

const lineMove = {
  type: 'line.move',
  validatePayload({ payload }) {
    requireAllowedKeys(payload, ['lineId', 'toSectionId', 'index', 'position', 'positionTargetId'], 'payload');
    requireIdField(payload, 'lineId');
    requireIdField(payload, 'toSectionId');
    validatePlacement(payload);
  },
  validateAgainstState({ state, payload }) {
    const source = requireLine(state, payload.lineId);
    const target = findSection(state, payload.toSectionId);
    ensure(target !== undefined, 'payload.toSectionId must reference an existing section', P, { toSectionId: payload.toSectionId });
    // A line travels in its scene's partition: a move into another scene would never reach
    // the target scene's views, so such a move is issued as a delete and a create instead.
    ensure(target.scene.id === source.scene.id, 'payload.toSectionId must reference a section in the same scene', P,
      { lineId: payload.lineId, toSectionId: payload.toSectionId, sceneId: source.scene.id, targetSceneId: target.scene.id });
    validateLineTarget(state, payload, target.section, payload.lineId);
  },
  reduce({ state, payload }) {
    const { section: source, line } = findLine(state, payload.lineId);
    const { section: target } = findSection(state, payload.toSectionId);
    const node = detachTreeNode(source.lines.tree, line.id, 'line move target missing from tree');
    delete source.lines.items[line.id];
    const lines = ensureCollection(target, 'lines');
    setOwn(lines.items, line.id, line);
    insertTreeNode({ tree: lines.tree, node, parentId: null, ...placementOf(payload) });
    return state;
  },
};

export const STORY_COMMAND_DEFINITIONS = [
  projectCreate, storyUpdate,
  sceneCreate, sceneUpdate, sceneDelete, sceneMove,
  sectionCreate, sectionUpdate, sectionDelete, sectionMove,
  lineCreate, lineUpdateActions, lineDelete, lineMove,
];
