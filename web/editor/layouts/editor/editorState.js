// The layout editor's page state: the owner (layout or control) read from the page query and the repository,
// its elements in tree order with their depth, and the selection.
import { nestedNodes } from '../../layout/index.js';
import { OWNER_KINDS } from './elementPersistence.js';

/** {kind, ownerId} from the page query: `c` a control, else `l` (or `layoutId`) a layout. */
export function ownerOfQuery(query = {}) {
  if (query.c) return { kind: 'control', ownerId: String(query.c) };
  const layoutId = query.l ?? query.layoutId;
  return { kind: 'layout', ownerId: layoutId ? String(layoutId) : undefined };
}

export function flatElements(elements) {
  const rows = [];
  const visit = (nodes) => nodes.forEach((node) => {
    const { children, depth, parentId: _parent, ...element } = node;
    rows.push({ element, depth });
    visit(children ?? []);
  });
  visit(nestedNodes(elements));
  return rows;
}

export function ownerRecord(repositoryState, { kind, ownerId }) {
  return repositoryState?.[OWNER_KINDS[kind].collection]?.items?.[ownerId];
}

export const createEditorStore = () => ({
  createInitialState: () => ({ kind: 'layout', ownerId: undefined, owner: undefined, elements: {}, order: [], selectedId: undefined, missing: false }),
  setOwner({ state }, { kind, ownerId, owner }) {
    Object.assign(state, { kind, ownerId, owner, missing: !owner });
    const rows = owner ? flatElements(owner.elements) : [];
    state.elements = Object.fromEntries(rows.map(({ element }) => [element.id, element]));
    state.order = rows.map(({ element, depth }) => ({ id: element.id, depth }));
    if (!state.elements[state.selectedId]) state.selectedId = state.order[0]?.id;
  },
  replaceElement({ state }, { element }) { state.elements = { ...state.elements, [element.id]: element }; },
  setSelectedElement({ state }, { elementId }) { state.selectedId = elementId; },
  selectViewData({ state }) {
    const selected = state.elements[state.selectedId];
    const value = (field) => String(field.split('.').reduce((node, key) => node?.[key], selected) ?? '');
    return {
      missing: state.missing,
      title: state.owner?.name ?? '',
      rows: state.order.map(({ id, depth }) => ({
        id, name: state.elements[id]?.name ?? id, depth: String(Math.min(depth, 3)), selected: String(id === state.selectedId),
      })),
      hasSelection: Boolean(selected),
      fields: ['x', 'y', 'width', 'height'].map((field) => ({ field, value: value(field) })),
      isText: typeof selected?.type === 'string' && selected.type.startsWith('text'),
      align: value('textStyle.align'),
    };
  },
});
