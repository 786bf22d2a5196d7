// The layout editor's side of its canvas component: the owner's elements compiled and handed to the canvas,
// the selected element's frame, and frame drags and arrow keys turned into element changes.
import { buildRuntimeProjectData } from '../../../export/index.js';
import { previewAssetMap, previewAssetsForLayouts, previewAssetsForObject } from '../../../graphics/service/previewAssets.js';
import { renderLayoutElements } from '../../../runtime/layoutRender.js';
import { compile, nestedNodes } from '../../layout/index.js';
import { arrowedElement, draggedElement, editableEdges } from './canvasGeometry.js';
import { compiledLayout } from './compiledLayoutCache.js';
import { ownerRecord } from './editorState.js';
import { projectResolution, runtimeOf } from './editorRuntime.js';
import { previewImageReferences, previewTemplateData, withPreviewBackground } from './previewRender.js';

/** The owner's elements compiled as the export does, filled in with the preview data; undefined without an owner. */
function layoutRenderState(deps, runtime) {
  const state = deps.projectService.getRepositoryState();
  const owner = ownerRecord(state, runtime.owner);
  if (!owner) return undefined;
  const { elements: items } = deps.store.getState();
  runtime.projectData ??= buildRuntimeProjectData(state);
  const movedId = runtime.drag && !runtime.drag.edge ? runtime.drag.start.id : undefined;
  const compiled = compiledLayout(runtime, { state, elements: items, movedId }, () => compile(
    nestedNodes({ items, tree: owner.elements?.tree ?? [] }), state.images, state.textStyles, state.colors, state.fonts, {
      layoutId: runtime.owner.ownerId, filesData: state.files, soundsData: state.sounds, particlesData: state.particles,
      spritesheetsData: state.spritesheets, layoutsData: state.layouts,
      layoutSchemaVersion: runtime.owner.kind === 'control' ? 1 : owner.layoutSchemaVersion,
    },
  ));
  const resources = { ...runtime.projectData.resources, textStyles: { ...runtime.projectData.resources.textStyles, ...compiled.resources.textStyles } };
  const { preview } = deps.store.getState();
  const elements = renderLayoutElements(withPreviewBackground(compiled.elements, preview, projectResolution(deps)), {
    data: previewTemplateData(preview), resources, reveal: { showWhole: true }, expandFor: true,
  });
  return { elements, animations: [], audio: [], audioEffects: [], global: {} };
}

/** Draws the page's elements on the canvas component; a newer draw supersedes an older one. */
export function drawCanvas(deps) {
  const runtime = runtimeOf(deps);
  const canvas = deps.refs.layoutCanvas;
  if (!canvas?.draw) return Promise.resolve(false);
  // The page marks new files as needed by clearing `assetsLoaded` (new elements may name new files).
  if (!runtime.assetsLoaded) canvas.invalidateFiles();
  runtime.assetsLoaded = true;
  const { elements, selectedId } = deps.store.getState();
  return canvas.draw({
    renderState: () => layoutRenderState(deps, runtime),
    assetsOf: (fileUrl) => {
      runtime.projectData ??= buildRuntimeProjectData(deps.projectService.getRepositoryState());
      const layoutFiles = previewAssetsForLayouts(runtime.projectData, [runtime.owner.ownerId]);
      const previewFiles = previewAssetsForObject(runtime.projectData, previewImageReferences(deps.store.getState().preview));
      return previewAssetMap([...layoutFiles, ...previewFiles], fileUrl);
    },
    fileUrl: async (fileId) => (await deps.projectService.getFileContent(fileId)).url,
    selected: elements[selectedId],
  });
}

/** Frames the selected element on the canvas with the edges it can be resized from. */
export function placeFrame(deps) {
  const { elements, selectedId } = deps.store.getState();
  deps.refs.layoutCanvas?.showSelection?.({ edges: editableEdges(elements[selectedId]), selected: elements[selectedId] });
}

/**
 * The page and the canvas show `element` at once; its save follows now (`immediate`) or after the debounce.
 * `renderPage` false leaves the explorer and the panels as they are (drag steps: they follow at the release).
 */
export function showElement(deps, element, { immediate = false, renderPage = true } = {}) {
  deps.store.replaceElement({ element });
  if (renderPage) deps.render();
  placeFrame(deps);
  drawCanvas(deps);
  return runtimeOf(deps).queue.request({ elementId: element.id, element }, { immediate });
}

/** Drags from the canvas frame: the selection moves or resizes with the pointer; the release saves at once. */
export function handleBorderDrag(deps, action, { targetId, x, y }) {
  const runtime = runtimeOf(deps);
  if (action === 'border-drag-start') {
    const { elements, selectedId } = deps.store.getState();
    runtime.drag = elements[selectedId] ? { start: elements[selectedId], x, y, edge: edgeOf(targetId), current: elements[selectedId] } : null;
    return;
  }
  const drag = runtime.drag;
  if (!drag) return;
  const next = draggedElement(drag.start, { edge: drag.edge, dx: x - drag.x, dy: y - drag.y });
  const changed = ['x', 'y', 'width', 'height'].some((key) => next[key] !== drag.current[key]);
  if (changed) drag.current = next;
  if (action === 'border-drag-move' && changed) showElement(deps, next, { renderPage: false });
  if (action === 'border-drag-end') {
    runtime.drag = null;
    if (drag.current !== drag.start) showElement(deps, drag.current, { immediate: true });
  }
}

const edgeOf = (targetId) => (targetId?.startsWith('selected-border-resize-') ? targetId.slice('selected-border-resize-'.length) : undefined);

/** Arrow keys from the canvas: move or resize the selection with debounced saves; the final event saves at once. */
export function handleKeyboardMove(deps, { key, shiftKey, resize, final }) {
  const { elements, selectedId } = deps.store.getState();
  const element = elements[selectedId];
  if (!element) return;
  const { queue } = runtimeOf(deps);
  if (final) {
    if (queue.pendingElement(selectedId)) queue.request({ elementId: selectedId, element }, { immediate: true });
    return;
  }
  const next = arrowedElement(element, { key, shiftKey, resize });
  if (next) showElement(deps, next);
}
