// The layout editor's canvas: the owner's elements compiled and drawn on the graphics service, the selected
// element's frame over it, and pointer drags and arrow keys that move or resize the selection.
import { buildRuntimeProjectData } from '../../../export/index.js';
import { previewAssetMap, previewAssetsForLayouts } from '../../../graphics/service/previewAssets.js';
import { renderLayoutElements } from '../../../runtime/layoutRender.js';
import { compile, nestedNodes } from '../../layout/index.js';
import { arrowedElement, draggedElement, editableEdges, elementFrame } from './canvasGeometry.js';
import { ownerRecord } from './editorState.js';
import { projectResolution, runtimeOf } from './editorRuntime.js';

async function loadAssets(deps, runtime, projectData) {
  runtime.assetsLoaded = true;
  // A file that cannot be loaded leaves its element blank; the rest of the layout is still drawn.
  const fileUrl = async (fileId) => (await deps.projectService.getFileContent(fileId)).url;
  await previewAssetMap(previewAssetsForLayouts(projectData, [runtime.owner.ownerId]), fileUrl)
    .then((assets) => deps.graphicsService.loadAssets(assets))
    .catch((error) => console.error('[layoutEditor] asset loading failed:', error));
}

/** Draws the page's elements; a newer request makes an older one stop at its next step. */
export async function drawCanvas(deps) {
  const runtime = runtimeOf(deps);
  const request = ++runtime.renderId;
  try {
    await runtime.graphicsReady;
    const state = deps.projectService.getRepositoryState();
    const owner = ownerRecord(state, runtime.owner);
    if (!owner || request !== runtime.renderId) return;
    const nodes = nestedNodes({ items: deps.store.getState().elements, tree: owner.elements?.tree ?? [] });
    const projectData = runtime.projectData ?? buildRuntimeProjectData(state);
    runtime.projectData = projectData;
    if (!runtime.assetsLoaded) await loadAssets(deps, runtime, projectData);
    if (request !== runtime.renderId) return;
    // Compiled from the project's own collections, as the export does, then filled in with the preview data
    // (every text whole at once) and resolved against the runtime resources.
    const compiled = compile(nodes, state.images, state.textStyles, state.colors, state.fonts, {
      layoutId: runtime.owner.ownerId, filesData: state.files, soundsData: state.sounds, particlesData: state.particles,
      spritesheetsData: state.spritesheets, layoutsData: state.layouts,
      layoutSchemaVersion: runtime.owner.kind === 'control' ? 1 : owner.layoutSchemaVersion,
    });
    const resources = { ...projectData.resources, textStyles: { ...projectData.resources.textStyles, ...compiled.resources.textStyles } };
    const elements = renderLayoutElements(compiled.elements, {
      data: deps.store.getState().preview, resources, reveal: { showWhole: true }, expandFor: true,
    });
    deps.graphicsService.render({ id: `layout-editor-${request}`, elements, animations: [], audio: [], audioEffects: [], global: {} });
  } catch (error) {
    console.error('[layoutEditor] render failed:', error);
  }
}

/** Places the frame over the selected element, in percentages of the project resolution. */
export function placeFrame(deps) {
  const frame = deps.refs.frame;
  const resolution = projectResolution(deps);
  if (!frame || !(resolution?.width > 0)) return;
  const { elements, parentOf, selectedId } = deps.store.getState();
  const box = elementFrame(elements, parentOf, selectedId);
  if (!box) {
    frame.style.setProperty('display', 'none');
    return;
  }
  frame.style.setProperty('display', 'block');
  frame.style.setProperty('left', `${(box.x / resolution.width) * 100}%`);
  frame.style.setProperty('top', `${(box.y / resolution.height) * 100}%`);
  frame.style.setProperty('width', `${(box.width / resolution.width) * 100}%`);
  frame.style.setProperty('height', `${(box.height / resolution.height) * 100}%`);
  const edges = editableEdges(elements[selectedId]);
  for (const handle of frame.querySelectorAll('[data-edge]')) handle.hidden = !edges.includes(handle.dataset.edge);
}

/** The page and the canvas show `element` at once; its save follows now (`immediate`) or after the debounce. */
export function showElement(deps, element, { immediate = false } = {}) {
  deps.store.replaceElement({ element });
  deps.render();
  placeFrame(deps);
  drawCanvas(deps);
  return runtimeOf(deps).queue.request({ elementId: element.id, element }, { immediate });
}

/** A drag from inside the frame moves the selection; from an edge handle it resizes from that edge. */
export function startCanvasDrag(deps, down) {
  if (down.button !== 0) return;
  const { elements, selectedId } = deps.store.getState();
  const start = elements[selectedId];
  const resolution = projectResolution(deps);
  const viewport = deps.refs.viewport?.getBoundingClientRect();
  if (!start || !viewport?.width) return;
  down.preventDefault();
  const edge = down.target?.dataset?.edge;
  const scale = resolution.width / viewport.width;
  let current = start;
  const move = (event) => {
    current = draggedElement(start, { edge, dx: (event.clientX - down.clientX) * scale, dy: (event.clientY - down.clientY) * scale });
    showElement(deps, current);
  };
  const up = () => {
    window.removeEventListener('pointermove', move);
    window.removeEventListener('pointerup', up);
    if (current !== start) showElement(deps, current, { immediate: true });
  };
  window.addEventListener('pointermove', move);
  window.addEventListener('pointerup', up);
}

const typing = (event) => event.composedPath().some((node) => ['INPUT', 'SELECT', 'TEXTAREA'].includes(node.tagName) || node.isContentEditable);

/** Arrow keys move the selection by 1 (10 with Shift); with Meta they resize it along the edges it supports. */
export function handleArrowKey(deps, event) {
  if (!event.key?.startsWith('Arrow') || typing(event)) return;
  const { elements, selectedId } = deps.store.getState();
  const next = arrowedElement(elements[selectedId], { key: event.key, shiftKey: event.shiftKey, resize: event.metaKey });
  if (!next) return;
  event.preventDefault();
  showElement(deps, next);
}
