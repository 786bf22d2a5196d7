// Layouts and controls, and the elements inside them. Deleting a layout or control runs the same guard as any
// resource; upgrading old layouts is one command for all of them.
import { MAIN_PARTITION } from '../../store/events/partitions.js';
import { deepCopy, getOwn, isNonEmptyString, isObject } from '../../store/model/values.js';
import { findParentId } from '../../store/model/treeOps.js';
import { checkCollectionDeletion } from './deletionGuard.js';
import { ensureFilesExist } from './fileRecords.js';
import { buildPlacementPayload } from './placement.js';
import { withoutUndefined } from './resourceOperations.js';

export const LAYOUT_SCHEMA_VERSION = 2;
const m = MAIN_PARTITION;
const placementOf = ({ parentId, index, position, positionTargetId }) => ({ parentId, index, position, positionTargetId });
const emptyElements = () => ({ items: {}, tree: [] });

export function schemaVersionOf(layout) {
  const version = layout?.layoutSchemaVersion;
  return Number.isInteger(version) && version >= 1 ? version : 1;
}

// Every element gets a new id; the tree is rewritten to match.
function withNewElementIds(elements, newId) {
  const ids = new Map(Object.keys(elements?.items ?? {}).map((id) => [id, newId()]));
  const items = Object.fromEntries(Object.entries(elements?.items ?? {}).map(([id, element]) => [ids.get(id), { ...deepCopy(element), id: ids.get(id) }]));
  const rewrite = (nodes) => (nodes ?? []).filter((node) => ids.has(node.id)).map((node) => ({
    id: ids.get(node.id), ...(Array.isArray(node.children) ? { children: rewrite(node.children) } : {}),
  }));
  return { items, tree: rewrite(elements?.tree) };
}

function ownerOperations(kind, run) {
  const collection = `${kind}s`;
  const idKey = `${kind}Id`;
  const idsKey = `${kind}Ids`;
  const name = kind === 'layout' ? 'Layout' : 'Control';
  const onCurrent = (build) => run(undefined, {}, build);
  const tree = (context) => context.state[collection].tree;
  const elementsTree = (context, ownerId) => getOwn(context.state[collection].items, ownerId)?.elements?.tree ?? [];

  async function createIn(context, id, data, placement) {
    const payload = { [idKey]: id, data, ...buildPlacementPayload(tree(context), placement) };
    const result = await context.submitOne(context.command(`${kind}.create`, payload, m));
    return result.valid ? id : result;
  }

  const operations = {
    [`rename${name}Item`]: ({ [idKey]: id, name: newName } = {}) => onCurrent((context) => context.submitOne(context.command(`${kind}.update`, { [idKey]: id, data: { name: newName } }, m))),
    [`update${name}Item`]: ({ [idKey]: id, data, fileRecords } = {}) => onCurrent(async (context) => {
      const failed = await ensureFilesExist(context, fileRecords);
      return failed ?? context.submitOne(context.command(`${kind}.update`, { [idKey]: id, data: withoutUndefined(deepCopy(data)) }, m));
    }),
    [`delete${name}Item`]: ({ [idsKey]: ids = [] } = {}) => onCurrent(async (context) => {
      const refused = await checkCollectionDeletion(context, collection, ids);
      return refused ?? context.submitOne(context.command(`${kind}.delete`, { [idsKey]: ids }, m));
    }),
    [`reorder${name}Item`]: (options = {}) => onCurrent((context) => context.submitOne(context.command(`${kind}.move`, {
      [idKey]: options[idKey], ...buildPlacementPayload(tree(context), { ...placementOf(options), movingId: options[idKey] }),
    }, m))),
    [`create${name}Element`]: (options = {}) => onCurrent(async (context) => {
      const elementId = isNonEmptyString(options.elementId) ? options.elementId : context.newId();
      const payload = { [idKey]: options[idKey], elementId, data: deepCopy(options.data), ...buildPlacementPayload(elementsTree(context, options[idKey]), placementOf(options)) };
      const result = await context.submitOne(context.command(`${kind}.element.create`, payload, m));
      return result.valid ? elementId : result;
    }),
    [`update${name}Element`]: ({ [idKey]: id, elementId, data, replace } = {}) => onCurrent((context) => context.submitOne(context.command(`${kind}.element.update`, {
      [idKey]: id, elementId, data: deepCopy(data), replace: replace !== false,
    }, m))),
    [`move${name}Element`]: (options = {}) => onCurrent((context) => context.submitOne(context.command(`${kind}.element.move`, {
      [idKey]: options[idKey], elementId: options.elementId,
      ...buildPlacementPayload(elementsTree(context, options[idKey]), { ...placementOf(options), movingId: options.elementId }),
    }, m))),
    [`delete${name}Element`]: ({ [idKey]: id, elementIds } = {}) => onCurrent((context) => context.submitOne(context.command(`${kind}.element.delete`, { [idKey]: id, elementIds }, m))),
  };
  return { operations, createIn, onCurrent, idKey, collection, tree };
}

export function createLayoutOperations({ run }) {
  const layouts = ownerOperations('layout', run);
  const controls = ownerOperations('control', run);

  function createLayoutItem(options = {}) {
    const { name, layoutType = 'general', elements = emptyElements(), position = 'last', positionTargetId, parentId, data = {} } = options;
    return layouts.onCurrent((context) => {
      const id = isNonEmptyString(options.layoutId) ? options.layoutId : context.newId();
      const folder = data.type === 'folder';
      const built = folder
        ? { ...deepCopy(data), type: 'folder', name }
        : { ...deepCopy(data), type: 'layout', name, layoutSchemaVersion: data.layoutSchemaVersion ?? LAYOUT_SCHEMA_VERSION, layoutType, elements: deepCopy(elements) };
      return layouts.createIn(context, id, withoutUndefined(built), { parentId, position, positionTargetId });
    });
  }

  function duplicateLayoutItem({ layoutId } = {}) {
    return layouts.onCurrent((context) => {
      const source = getOwn(context.state.layouts.items, layoutId);
      if (source?.type !== 'layout') return { valid: false, error: { message: 'Layout not found.' } };
      const { id: _id, parentId, ...copy } = deepCopy(source);
      copy.elements = withNewElementIds(source.elements, context.newId);
      const parent = parentId ?? findParentId(context.state.layouts.tree, layoutId);
      return layouts.createIn(context, context.newId(), copy, { parentId: parent, position: 'after', positionTargetId: layoutId });
    });
  }

  function upgradeLayoutSchemaVersion({ layoutIds, targetSchemaVersion = LAYOUT_SCHEMA_VERSION } = {}) {
    return layouts.onCurrent(async (context) => {
      const items = context.state.layouts.items;
      const candidates = Array.isArray(layoutIds) ? layoutIds : Object.keys(items);
      const outdated = candidates.filter((id) => getOwn(items, id)?.type === 'layout' && schemaVersionOf(items[id]) < targetSchemaVersion);
      if (outdated.length === 0) return { valid: true, migratedCount: 0 };
      const result = await context.submitOne(context.command('layout.schema.upgrade', { layoutIds: outdated, targetSchemaVersion }, m));
      return result.valid ? { ...result, migratedCount: outdated.length } : result;
    });
  }

  function createControlItem(options = {}) {
    const { name, elements = emptyElements(), parentId, position, positionTargetId, data = {} } = options;
    return controls.onCurrent((context) => {
      const id = isNonEmptyString(options.controlId) ? options.controlId : context.newId();
      const built = { ...deepCopy(data), type: isObject(data) && data.type ? data.type : 'control', name, elements: deepCopy(elements) };
      if (built.type === 'folder') delete built.elements;
      return controls.createIn(context, id, withoutUndefined(built), { parentId, position, positionTargetId });
    });
  }

  return { ...layouts.operations, ...controls.operations, createLayoutItem, duplicateLayoutItem, upgradeLayoutSchemaVersion, createControlItem };
}
