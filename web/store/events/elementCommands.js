// Element commands of layouts and controls, and the layout element-tree upgrade.
import { isContainerElement, LAYOUT_SCHEMA_VERSION, validateElementData, validateElementReferences } from './elementRules.js';
import { parentIdOf, validateTreeParent, validateTreeTarget } from './placementChecks.js';
import {
  ensure, requireAllowedKeys, requireExactKeys, requireIdField, requireObject, requireUpdatableData, validateIdList,
  validateOptionalParentId, validatePlacement,
} from './payloadRules.js';
import { getItem } from '../model/stateReferences.js';
import { detachTreeNode, insertTreeNode, removeSubtrees } from '../model/treeOps.js';
import { PreconditionValidationError } from './validationErrors.js';
import { deepCopy, hasOwn, isBoolean, isObject, overlay, setOwn } from '../model/values.js';

const P = PreconditionValidationError;
const PLACEMENT_KEYS = ['parentId', 'index', 'position', 'positionTargetId'];

const OWNERS = {
  layout: { owner: 'layout', ownerIdField: 'layoutId', collection: 'layouts' },
  control: { owner: 'control', ownerIdField: 'controlId', collection: 'controls' },
};

function requireOwner(state, spec, payload) {
  const id = payload[spec.ownerIdField];
  const item = getItem(state[spec.collection], id);
  ensure(item?.type === spec.owner, `payload.${spec.ownerIdField} must reference an existing ${spec.owner}`, P, { [spec.ownerIdField]: id });
  return item;
}

function requireElement(owner, spec, elementId) {
  const element = getItem(owner.elements, elementId);
  ensure(element !== undefined, `payload.elementId must reference an existing ${spec.owner} element`, P, { elementId });
  return element;
}

function checkReferences(state, spec, ownerId, elementId, element) {
  validateElementReferences(state, element, {
    label: (field) => `${spec.owner} element ${field}`,
    fail: (message, field, targetId) => {
      throw new P(message, { [spec.ownerIdField]: ownerId, elementId, field, targetId });
    },
  });
}

function validateElementPlacement(owner, spec, payload, movedId) {
  const { elements } = owner;
  validateTreeParent(parentIdOf(payload), {
    find: (id) => getItem(elements, id),
    isParent: isContainerElement,
    wrong: `payload.parentId must reference a folder or container ${spec.owner} element`,
    tree: elements.tree,
    movedId,
    descendant: `payload.parentId must not target the moved ${spec.owner} element or its descendants`,
  });
  validateTreeTarget(payload, {
    tree: elements.tree,
    exists: (id) => getItem(elements, id) !== undefined,
    movedId,
    self: `payload.positionTargetId must not reference the moved ${spec.owner} element`,
    missing: `payload.positionTargetId must reference an existing ${spec.owner} element`,
  });
}

function validateIds(spec, payload) {
  requireIdField(payload, spec.ownerIdField);
  requireIdField(payload, 'elementId');
}

function placementOf(payload) {
  return { parentId: parentIdOf(payload), index: payload.index, position: payload.position, positionTargetId: payload.positionTargetId };
}

function elementDefinitions(spec) {
  const { owner, ownerIdField } = spec;
  const create = {
    type: `${owner}.element.create`,
    validatePayload({ payload }) {
      requireAllowedKeys(payload, [ownerIdField, 'elementId', 'data', ...PLACEMENT_KEYS], 'payload');
      validateIds(spec, payload);
      validateOptionalParentId(payload);
      validateElementData(payload.data, 'payload.data');
      validatePlacement(payload);
    },
    validateAgainstState({ state, payload }) {
      const item = requireOwner(state, spec, payload);
      ensure(getItem(item.elements, payload.elementId) === undefined, 'payload.elementId must not already exist', P, { elementId: payload.elementId });
      validateElementPlacement(item, spec, payload);
      checkReferences(state, spec, item.id, payload.elementId, payload.data);
    },
    reduce({ state, payload }) {
      const { elements } = requireOwner(state, spec, payload);
      setOwn(elements.items, payload.elementId, { id: payload.elementId, ...deepCopy(payload.data) });
      insertTreeNode({ tree: elements.tree, node: { id: payload.elementId, children: [] }, ...placementOf(payload) });
      return state;
    },
  };

  const resultingElement = (current, payload) => (payload.replace === true
    ? { id: current.id, ...deepCopy(payload.data) }
    : overlay(current, deepCopy(payload.data)));

  const update = {
    type: `${owner}.element.update`,
    validatePayload({ payload }) {
      requireAllowedKeys(payload, [ownerIdField, 'elementId', 'data', 'replace'], 'payload');
      validateIds(spec, payload);
      if (hasOwn(payload, 'replace')) ensure(isBoolean(payload.replace), 'payload.replace must be a boolean when provided');
      if (payload.replace === true) {
        validateElementData(payload.data, 'payload.data');
        return;
      }
      requireObject(payload.data, 'payload.data');
      requireUpdatableData(payload.data);
      validateElementData(payload.data, 'payload.data', undefined, { partial: true });
    },
    validateAgainstState({ state, payload }) {
      const item = requireOwner(state, spec, payload);
      const element = requireElement(item, spec, payload.elementId);
      const { data } = payload;
      ensure(!hasOwn(data, 'type') || data.type === element.type, `${owner} element type cannot be changed`, P,
        { [ownerIdField]: item.id, elementId: element.id });
      if (element.type === 'folder') {
        // The type may be restated unchanged (a replace must name it); anything but the name is content.
        const changesContent = Object.keys(data).some((key) => key !== 'name' && key !== 'type');
        ensure(!changesContent, `folder ${owner} elements cannot update non-name fields`, P, { [ownerIdField]: item.id, elementId: element.id });
        return;
      }
      checkReferences(state, spec, item.id, element.id, resultingElement(element, payload));
    },
    reduce({ state, payload }) {
      const { elements } = requireOwner(state, spec, payload);
      setOwn(elements.items, payload.elementId, resultingElement(getItem(elements, payload.elementId), payload));
      return state;
    },
  };

  const remove = {
    type: `${owner}.element.delete`,
    validatePayload({ payload }) {
      requireExactKeys(payload, [ownerIdField, 'elementIds'], 'payload');
      requireIdField(payload, ownerIdField);
      validateIdList(payload.elementIds, 'payload.elementIds');
    },
    validateAgainstState({ state, payload }) {
      const item = requireOwner(state, spec, payload);
      for (const elementId of payload.elementIds) {
        ensure(getItem(item.elements, elementId) !== undefined, `payload.elementIds must reference existing ${owner} elements`, P, { elementId });
      }
    },
    reduce({ state, payload }) {
      const { elements } = requireOwner(state, spec, payload);
      for (const id of removeSubtrees(elements.tree, payload.elementIds)) delete elements.items[id];
      return state;
    },
  };

  const move = {
    type: `${owner}.element.move`,
    validatePayload({ payload }) {
      requireAllowedKeys(payload, [ownerIdField, 'elementId', ...PLACEMENT_KEYS], 'payload');
      validateIds(spec, payload);
      validateOptionalParentId(payload);
      validatePlacement(payload);
    },
    validateAgainstState({ state, payload }) {
      const item = requireOwner(state, spec, payload);
      requireElement(item, spec, payload.elementId);
      validateElementPlacement(item, spec, payload, payload.elementId);
    },
    reduce({ state, payload }) {
      const { elements } = requireOwner(state, spec, payload);
      const node = detachTreeNode(elements.tree, payload.elementId, `${owner} element move target missing from tree`);
      insertTreeNode({ tree: elements.tree, node, ...placementOf(payload) });
      return state;
    },
  };

  return [create, update, move, remove];
}

// A layout without a valid version counts as version 1.
export function layoutSchemaVersionOf(layout) {
  const version = layout.layoutSchemaVersion;
  return Number.isInteger(version) && version >= 1 ? version : 1;
}

// Version 1 to 2: flow containers (horizontal, vertical) keep their children's order; every
// other sibling list, the top level included, is reversed.
export function upgradeElementTree(tree, items, owner = undefined) {
  const keepsOrder = owner?.direction === 'horizontal' || owner?.direction === 'vertical';
  const nodes = tree.map((node) => {
    const copy = { ...node };
    if (Array.isArray(node.children) && node.children.length > 0) {
      copy.children = upgradeElementTree(node.children, items, getItem({ items }, node.id));
    }
    return copy;
  });
  return keepsOrder ? nodes : nodes.reverse();
}

const schemaUpgrade = {
  type: 'layout.schema.upgrade',
  validatePayload({ payload }) {
    requireExactKeys(payload, ['layoutIds', 'targetSchemaVersion'], 'payload');
    validateIdList(payload.layoutIds, 'payload.layoutIds');
    ensure(payload.targetSchemaVersion === LAYOUT_SCHEMA_VERSION, `payload.targetSchemaVersion must be ${LAYOUT_SCHEMA_VERSION}`);
  },
  validateAgainstState({ state, payload }) {
    for (const layoutId of payload.layoutIds) {
      ensure(getItem(state.layouts, layoutId)?.type === 'layout', 'payload.layoutIds must reference existing layouts', P, { layoutId });
    }
  },
  reduce({ state, payload }) {
    for (const layoutId of payload.layoutIds) {
      const layout = getItem(state.layouts, layoutId);
      if (layoutSchemaVersionOf(layout) >= payload.targetSchemaVersion) continue;
      const { elements } = layout;
      if (isObject(elements) && Array.isArray(elements.tree)) elements.tree = upgradeElementTree(elements.tree, elements.items);
      layout.layoutSchemaVersion = payload.targetSchemaVersion;
    }
    return state;
  },
};

export const ELEMENT_COMMAND_DEFINITIONS = [schemaUpgrade, ...elementDefinitions(OWNERS.layout), ...elementDefinitions(OWNERS.control)];
