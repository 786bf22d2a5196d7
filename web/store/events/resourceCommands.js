// The command pattern shared by every resource collection and the files: create, update,
// move and delete, specialised by a family description (see resourceFamilies.js).
import { applyDataRules } from './dataRules.js';
import { parentIdOf, validateTreeParent, validateTreeTarget } from './placementChecks.js';
import {
  ensure, requireAllowedKeys, requireExactKeys, requireIdField, requireObject, requireUpdatableData, validateIdList,
  validateOptionalIdList, validateOptionalParentId, validatePlacement,
} from './payloadRules.js';
import { getItem } from '../model/stateReferences.js';
import { detachTreeNode, insertTreeNode, removeSubtrees } from '../model/treeOps.js';
import { PreconditionValidationError } from './validationErrors.js';
import { deepCopy, hasOwn, isNonEmptyString, isString, overlay, setOwn } from '../model/values.js';

const P = PreconditionValidationError;
const PLACEMENT_KEYS = ['parentId', 'index', 'position', 'positionTargetId'];

function isFolderData(data) {
  return data.type === 'folder';
}

function validateCommonCreateData(family, data) {
  requireObject(data, 'payload.data');
  ensure(data.type === 'folder' || data.type === family.itemType, `payload.data.type must be 'folder' or '${family.itemType}'`);
  const keys = isFolderData(data) ? ['type', 'name', 'description'] : ['type', 'name', 'description', 'tagIds', ...family.createKeys];
  requireAllowedKeys(data, keys, 'payload.data');
  ensure(isNonEmptyString(data.name), 'payload.data.name must be a non-empty string');
  if (hasOwn(data, 'description')) ensure(isString(data.description), 'payload.data.description must be a string when provided');
  if (isFolderData(data)) return;
  validateOptionalIdList(data.tagIds, 'payload.data.tagIds', undefined, !family.nonEmptyTagIds);
  applyDataRules(data, family.createRules);
  family.validateItemCreate?.(data);
}

function validateCommonUpdateData(family, data) {
  requireAllowedKeys(data, ['name', 'description', 'tagIds', ...family.updateKeys], 'payload.data');
  requireUpdatableData(data);
  if (hasOwn(data, 'name')) ensure(isNonEmptyString(data.name), 'payload.data.name must be a non-empty string when provided');
  if (hasOwn(data, 'description')) ensure(isString(data.description), 'payload.data.description must be a string when provided');
  // An empty list removes the tags in every family: without it an item's last tag could never be taken off.
  validateOptionalIdList(data.tagIds, 'payload.data.tagIds');
  applyDataRules(data, family.updateRules);
  family.validateItemUpdate?.(data);
}

function requireExisting(state, family, id) {
  const item = getItem(state[family.collection], id);
  ensure(item !== undefined, `payload.${family.idField} must reference an existing ${family.label}`, P, { [family.idField]: id });
  return item;
}

function validatePlacementAgainstState(state, family, payload, movedId) {
  const collection = state[family.collection];
  validateTreeParent(parentIdOf(payload), {
    find: (id) => getItem(collection, id),
    isParent: (item) => item.type === 'folder',
    missing: family.twoStepParent ? `payload.parentId must reference an existing ${family.label}` : undefined,
    wrong: `payload.parentId must reference a folder ${family.label}`,
    tree: collection.tree,
    movedId,
    descendant: `payload.parentId must not target the moved ${family.label} or its descendants`,
  });
  validateTreeTarget(payload, {
    tree: collection.tree,
    exists: (id) => getItem(collection, id) !== undefined,
    movedId,
    self: `payload.positionTargetId must not reference the moved ${family.label}`,
    missing: `payload.positionTargetId must reference an existing ${family.label}`,
  });
}

// The default merge: the current item overlaid with the data; an empty tagIds list removes the tags.
export function mergeItem(current, data) {
  const merged = overlay(current, deepCopy(data));
  if (Array.isArray(merged.tagIds) && merged.tagIds.length === 0) delete merged.tagIds;
  return merged;
}

function createDefinition(family) {
  const { idField } = family;
  return {
    type: `${family.family}.create`,
    validatePayload({ payload }) {
      requireAllowedKeys(payload, [idField, 'data', ...PLACEMENT_KEYS], 'payload');
      requireIdField(payload, idField);
      family.validateId?.(payload[idField]);
      validateOptionalParentId(payload);
      (family.validateCreateData ?? ((data) => validateCommonCreateData(family, data)))(payload.data);
      validatePlacement(payload);
    },
    validateAgainstState({ state, payload }) {
      const id = payload[idField];
      ensure(getItem(state[family.collection], id) === undefined, `payload.${idField} must not already exist`, P, { [idField]: id });
      validatePlacementAgainstState(state, family, payload);
      if (!isFolderData(payload.data)) family.createChecks?.(state, payload.data, id);
    },
    reduce({ state, payload }) {
      const id = payload[idField];
      const collection = state[family.collection];
      setOwn(collection.items, id, family.buildItem(id, deepCopy(payload.data), state));
      insertTreeNode({
        tree: collection.tree, node: { id, children: [] }, parentId: parentIdOf(payload),
        index: payload.index, position: payload.position, positionTargetId: payload.positionTargetId,
      });
      return state;
    },
  };
}

function updateDefinition(family) {
  const { idField } = family;
  return {
    type: `${family.family}.update`,
    validatePayload({ payload }) {
      requireExactKeys(payload, [idField, 'data'], 'payload');
      requireIdField(payload, idField);
      validateCommonUpdateData(family, payload.data);
    },
    validateAgainstState({ state, payload }) {
      const item = requireExisting(state, family, payload[idField]);
      if (item.type === 'folder') {
        const changesContent = Object.keys(payload.data).some((key) => key !== 'name' && key !== 'description');
        ensure(!changesContent, family.folderUpdateMessage, P, { [idField]: item.id });
        return;
      }
      family.updateChecks?.(state, payload.data, item);
    },
    reduce({ state, payload }) {
      const collection = state[family.collection];
      const current = getItem(collection, payload[idField]);
      setOwn(collection.items, current.id, (family.mergeUpdate ?? mergeItem)(current, payload.data));
      return state;
    },
  };
}

function deleteDefinition(family) {
  return {
    type: `${family.family}.delete`,
    validatePayload({ payload }) {
      requireExactKeys(payload, [family.listField], 'payload');
      validateIdList(payload[family.listField], `payload.${family.listField}`);
    },
    validateAgainstState({ state, payload }) {
      for (const id of payload[family.listField]) {
        ensure(getItem(state[family.collection], id) !== undefined,
          `payload.${family.idField}s must reference existing ${family.label}s`, P, { [family.deleteDetailKey]: id });
      }
      family.deleteChecks?.(state, payload[family.listField]);
    },
    reduce({ state, payload }) {
      const collection = state[family.collection];
      const removed = removeSubtrees(collection.tree, payload[family.listField]);
      for (const id of removed) delete collection.items[id];
      family.afterDelete?.(state, removed);
      return state;
    },
  };
}

function moveDefinition(family) {
  const { idField } = family;
  return {
    type: `${family.family}.move`,
    validatePayload({ payload }) {
      requireAllowedKeys(payload, [idField, ...PLACEMENT_KEYS], 'payload');
      requireIdField(payload, idField);
      validateOptionalParentId(payload);
      validatePlacement(payload);
    },
    validateAgainstState({ state, payload }) {
      requireExisting(state, family, payload[idField]);
      validatePlacementAgainstState(state, family, payload, payload[idField]);
    },
    reduce({ state, payload }) {
      const { tree } = state[family.collection];
      const id = payload[idField];
      const node = detachTreeNode(tree, id, `${family.family} move target missing from tree`);
      insertTreeNode({
        tree, node, parentId: parentIdOf(payload),
        index: payload.index, position: payload.position, positionTargetId: payload.positionTargetId,
      });
      return state;
    },
  };
}

export function resourceCommandDefinitions(family) {
  const definitions = [createDefinition(family), moveDefinition(family), deleteDefinition(family)];
  if (family.updateRules !== undefined) definitions.splice(1, 0, updateDefinition(family));
  return definitions;
}
