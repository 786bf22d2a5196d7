// The layout editor's page state: the owner (layout or control) read from the page query and the repository,
// its elements in tree order with their parents, the selection and the preview data.
import { nestedNodes } from '../../layout/index.js';
import { getCatalogueEntryForItemType } from '../../layout/index.js';
import { layoutTypeOf } from '../pages/layoutTypes.js';
import { OWNER_KINDS } from './elementPersistence.js';
import { explorerMenu } from './explorerMenus.js';
import { previewOf } from './previewData.js';
import { DEPENDENCY_LABELS, previewDependencyOf } from './previewDependencies.js';

/** {kind, ownerId} from the page query: `c` a control, else `l` (or `layoutId`) a layout. */
export function ownerOfQuery(query = {}) {
  if (query.c) return { kind: 'control', ownerId: String(query.c) };
  const layoutId = query.l ?? query.layoutId;
  return { kind: 'layout', ownerId: layoutId ? String(layoutId) : undefined };
}

export function flatElements(elements) {
  const rows = [];
  const visit = (nodes) => nodes.forEach((node) => {
    const { children, depth, parentId, ...element } = node;
    rows.push({ element, depth, parentId: parentId ?? undefined, hasChildren: (children ?? []).length > 0 });
    visit(children ?? []);
  });
  visit(nestedNodes(elements));
  return rows;
}

export function ownerRecord(repositoryState, { kind, ownerId }) {
  return repositoryState?.[OWNER_KINDS[kind].collection]?.items?.[ownerId];
}

const holdsChildren = (element) => getCatalogueEntryForItemType(element?.type)?.isContainer === true;

export const createEditorStore = () => ({
  createInitialState: () => ({
    previewContext: { dependencies: [], sections: [], images: [], characters: [], variables: [] },
    kind: 'layout', ownerId: undefined, owner: undefined, layoutType: 'general', elements: {}, order: [],
    selectedId: undefined, missing: false, preview: undefined, measuredSize: undefined,
  }),
  setOwner({ state }, { kind, ownerId, owner }) {
    Object.assign(state, { kind, ownerId, owner, missing: !owner });
    state.layoutType = kind === 'layout' ? layoutTypeOf(owner) : owner?.layoutType;
    const rows = owner ? flatElements(owner.elements) : [];
    state.elements = Object.fromEntries(rows.map(({ element }) => [element.id, element]));
    state.order = rows.map(({ element, depth, parentId, hasChildren }) => ({ id: element.id, depth, parentId, hasChildren }));
    state.preview ??= previewOf(owner, state.layoutType);
    if (!state.elements[state.selectedId]) state.selectedId = state.order[0]?.id;
  },
  replaceElement({ state }, { element }) { state.elements = { ...state.elements, [element.id]: element }; },
  setSelectedElement({ state }, { elementId }) { state.selectedId = elementId; },
  setPreview({ state }, { preview }) { state.preview = preview; },
  setPreviewContext({ state }, { previewContext }) { state.previewContext = previewContext; },
  setMeasuredSize({ state }, { measuredSize }) { state.measuredSize = measuredSize; },
  selectViewData({ state }) {
    const selected = state.elements[state.selectedId];
    return {
      missing: state.missing,
      title: state.owner?.name ?? '',
      explorerItems: state.order.map(({ id, depth, parentId, hasChildren }) => {
        const element = state.elements[id];
        const canHoldChildren = holdsChildren(element);
        const dependency = previewDependencyOf(element?.type);
        return {
          id, name: element?.name ?? id, level: depth, parentId, hasChildren, type: element?.type,
          marker: DEPENDENCY_LABELS[dependency], markerKey: dependency,
          contextMenuItems: explorerMenu({ kind: state.kind, layoutType: state.layoutType, row: { canHoldChildren } }),
          dragOptions: { canReceiveChildren: canHoldChildren },
        };
      }),
      emptyMenuItems: explorerMenu({ kind: state.kind, layoutType: state.layoutType }),
      selectedElement: selected,
      ownerId: state.ownerId,
      measuredSize: state.measuredSize,
      preview: state.preview,
      previewSections: state.previewContext.sections,
      previewImages: state.previewContext.images,
      previewCharacters: state.previewContext.characters,
      previewVariables: state.previewContext.variables,
    };
  },
});
