// The layout editor's events: the page is read from the repository, every field change updates the page and
// the canvas at once and queues the element's save; the page is rebuilt from the repository only once no
// element has an unsaved change; leaving waits for the saves.
import { buildRuntimeProjectData } from '../../../export/index.js';
import { compile, nestedNodes } from '../../layout/index.js';
import { previewAssetMap, previewAssetsForLayouts } from '../../../graphics/service/previewAssets.js';
import { createAlertThrottle, createElementPersister, failureText, OWNER_KINDS } from './elementPersistence.js';
import { createElementSaveQueue } from './elementSaveQueue.js';
import { ownerOfQuery, ownerRecord } from './editorState.js';
import { applyFieldChange } from './fieldChange.js';
import { isImmediateField } from './immediateFields.js';

const runtimes = new WeakMap();

function readOwner(deps) {
  const { kind, ownerId } = runtimes.get(deps.store).owner;
  deps.store.setOwner({ kind, ownerId, owner: ownerRecord(deps.projectService.getRepositoryState(), { kind, ownerId }) });
}

async function drawCanvas(deps) {
  const runtime = runtimes.get(deps.store);
  const request = ++runtime.renderId;
  try {
    await runtime.graphicsReady;
    const state = deps.projectService.getRepositoryState();
    const { elements } = deps.store.getState();
    const owner = ownerRecord(state, runtime.owner);
    if (!owner || request !== runtime.renderId) return;
    const nodes = nestedNodes({ items: elements, tree: owner.elements?.tree ?? [] });
    const projectData = buildRuntimeProjectData(state);
    if (!runtime.assetsLoaded) {
      runtime.assetsLoaded = true;
      // A file that cannot be loaded leaves its element blank; the rest of the layout is still drawn.
      const fileUrl = async (fileId) => (await deps.projectService.getFileContent(fileId)).url;
      await previewAssetMap(previewAssetsForLayouts(projectData, [runtime.owner.ownerId]), fileUrl)
        .then((assets) => deps.graphicsService.loadAssets(assets))
        .catch((error) => console.error('[layoutEditor] asset loading failed:', error));
    }
    if (request !== runtime.renderId) return;
    const { resources } = projectData;
    const compiled = compile(nodes, resources.images, resources.textStyles, resources.colors, resources.fonts, {
      layoutId: runtime.owner.ownerId, filesData: resources.files, layoutsData: resources.layouts, layoutSchemaVersion: owner.layoutSchemaVersion,
    });
    deps.graphicsService.render({ id: `layout-editor-${request}`, elements: compiled.elements });
  } catch (error) {
    console.error('[layoutEditor] render failed:', error);
  }
}

export function handleBeforeMount(deps) {
  const owner = ownerOfQuery(deps.appService.getPayload?.() ?? {});
  const ownerKind = OWNER_KINDS[owner.kind];
  const alert = createAlertThrottle((message) => deps.appService.showAlert({ message, title: 'Error' }));
  const queue = createElementSaveQueue({
    chainOwner: deps.projectService,
    persist: createElementPersister({
      projectService: deps.projectService, kind: owner.kind, ownerId: owner.ownerId,
      storedElement: (id) => ownerRecord(deps.projectService.getRepositoryState(), owner)?.elements?.items?.[id],
    }),
    onFailure: (error, request) => {
      console.error('[layoutEditor] save failed', { [ownerKind.idKey]: owner.ownerId, elementId: request.elementId, error });
      alert(failureText(error));
    },
    onIdle: () => {
      readOwner(deps);
      deps.render();
    },
  });
  runtimes.set(deps.store, { owner, queue, renderId: 0, graphicsReady: null, assetsLoaded: false });
  readOwner(deps);
  if (!owner.ownerId) deps.appService.showAlert({ message: `${ownerKind.label} is missing.`, title: 'Error' });
  return () => queue.dispose();
}

export function handleAfterMount(deps) {
  const runtime = runtimes.get(deps.store);
  const resolution = deps.projectService.getRepositoryState()?.project?.resolution;
  if (!deps.graphicsService || !deps.refs.canvas || !(resolution?.width > 0)) return;
  runtime.graphicsReady = deps.graphicsService.init({ canvas: deps.refs.canvas, width: resolution.width, height: resolution.height });
  drawCanvas(deps);
}

export function flushPending(deps) {
  return runtimes.get(deps.store)?.queue.flush() ?? Promise.resolve(true);
}

export function handleRowClick(deps, { _event }) {
  deps.store.setSelectedElement({ elementId: _event.currentTarget.dataset.id });
  deps.render();
}

function changeField(deps, field, value) {
  const { elements, selectedId } = deps.store.getState();
  const element = elements[selectedId];
  if (!element) return;
  const images = deps.projectService.getRepositoryState()?.images;
  const next = applyFieldChange(element, field, value, { images });
  deps.store.replaceElement({ element: next });
  deps.render();
  drawCanvas(deps);
  runtimes.get(deps.store).queue.request({ elementId: selectedId, element: next }, { immediate: isImmediateField(element.type, field) });
}

export const handleFieldChange = (deps, { _event }) => changeField(deps, _event.currentTarget.dataset.field, _event.currentTarget.value);

export async function handleBackClick(deps) {
  const runtime = runtimes.get(deps.store);
  if (!(await runtime.queue.flush())) return;
  const { p } = deps.appService.getPayload?.() ?? {};
  deps.appService.navigate(runtime.owner.kind === 'control' ? '/project/controls' : '/project/layouts', p ? { p } : {});
}
