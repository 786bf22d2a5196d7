// vlm-vn-preview: the full preview, playing the story of the repository from a scene, section and line with
// effects and audio (unless muted) in its own frame; "Loading preview..." until the engine runs. Each time the
// story moves to another line it sends "current-line-changed" {sectionId, lineId}. A render that fails shows its
// message over the canvas until a render succeeds, and its line is not reported. Escape asks its owner to close
// it ("close-request" {}).
import { buildRuntimeProjectData } from '../../../export/index.js';
import { previewAssetMap, previewAssetsForScene } from '../../../graphics/service/previewAssets.js';
import { composite, send } from '../../../ui/library/composites/composite.js';
import { isTyping } from '../../../graphics/input/keyboardManager.js';
import { renderErrorText } from '../../previews/renderErrorOverlay.js';

/** Loads the files of the scene and of every scene it can reach; a failure warns and the story still plays. */
async function loadAssets(deps, projectData, sceneId) {
  const fileUrl = async (fileId) => (await deps.projectService.getFileContent(fileId)).url;
  try {
    await deps.graphicsService.loadAssets(await previewAssetMap(previewAssetsForScene(projectData, sceneId), fileUrl));
  } catch (error) {
    console.error('[vnPreview] asset loading failed:', error);
    deps.appService.showAlert({ title: 'Warning', message: 'Failed to load some preview assets' });
  }
}

// A preview closed while it was still loading neither takes the renderer nor starts a story: the renderer has
// gone back to its owner, so each step after a wait first asks whether the preview is still open.
const closed = new WeakSet();
const reported = new WeakMap();

function reportCurrentLine(deps) {
  const line = deps.graphicsService.engineSelectCurrentLine();
  const last = reported.get(deps.store);
  if (!line || closed.has(deps.store) || (last?.sectionId === line.sectionId && last?.lineId === line.lineId)) return;
  reported.set(deps.store, line);
  send(deps, 'current-line-changed', line);
}

/** The whole story to play: the main state holds only the lines of the scene being edited, the full history all. */
async function storyState(deps) {
  return (await deps.projectService.loadRepositoryState()) ?? deps.projectService.getRepositoryState();
}

function showRenderError(deps, message) {
  if (!closed.has(deps.store) && deps.refs.renderError) deps.refs.renderError.message = message;
}

async function startPreview(deps) {
  const { sceneId, sectionId, lineId, muted } = deps.props;
  const state = await storyState(deps);
  if (closed.has(deps.store)) return;
  const { width, height } = state?.project?.resolution ?? {};
  deps.refs.previewHost.style.setProperty('--scene-aspect', `${width} / ${height}`);
  await deps.graphicsService.init({ canvas: deps.refs.previewHost, width, height });
  if (closed.has(deps.store)) return;
  const projectData = buildRuntimeProjectData(state, { initialSceneId: sceneId });
  await loadAssets(deps, projectData, sceneId);
  if (closed.has(deps.store)) return;
  deps.graphicsService.setEngineAudioMuted(muted === true);
  deps.graphicsService.initVelmoraEngine(projectData, {
    persistence: false,
    enableGlobalKeyboardBindings: true,
    onRenderState: () => {
      showRenderError(deps, '');
      reportCurrentLine(deps);
    },
    onRenderError: (error) => showRenderError(deps, renderErrorText(error)),
  });
  if (sectionId && lineId) deps.graphicsService.engineHandleActions({ jumpToLine: { sectionId, lineId } }, {});
  reportCurrentLine(deps);
}

/** Whether the story's control binds Escape: the writer is then testing that key, not closing the preview. */
function storyTakesEscape(deps) {
  const keyboard = deps.graphicsService.engineSelectRenderState()?.global?.keyboard;
  return Boolean(keyboard?.escape ?? keyboard?.esc);
}

// Escape in one of the story's text fields only leaves the field (the renderer's own rule). Heard last, on the
// window: a dialog or menu over the preview (an alert about its assets) has used that Escape up by then.
function listenForEscape(deps) {
  const onKeyDown = (event) => {
    if (event.key !== 'Escape' || event.defaultPrevented || isTyping(event) || storyTakesEscape(deps)) return;
    send(deps, 'close-request', {});
  };
  window.addEventListener('keydown', onKeyDown);
  return () => window.removeEventListener('keydown', onKeyDown);
}

export const vnPreview = composite({
  name: 'vlm-vn-preview',
  props: ['sceneId', 'sectionId', 'lineId', 'muted'],
  template: [{
    'div class=preview': [
      { 'div#previewHost class=previewHost data-testid=vn-preview-canvas': [] },
      { '$if loading': [{ 'span class=loading': 'Loading preview...' }] },
      { 'vlm-render-error-overlay#renderError': [] },
    ],
  }],
  refs: { previewHost: {}, renderError: {} },
  styles: {
    '.preview': { position: 'relative', width: '100%' },
    '.previewHost': { width: '100%', 'aspect-ratio': 'var(--scene-aspect, 16 / 9)', background: '#000' },
    '.loading': { position: 'absolute', inset: '0', display: 'flex', 'align-items': 'center', 'justify-content': 'center', color: '#fff' },
  },
  store: {
    createInitialState: () => ({ loading: true }),
    selectViewData: ({ state }) => ({ loading: state.loading }),
    setLoaded: ({ state }) => { state.loading = false; },
  },
  handlers: {
    handleBeforeMount: (deps) => {
      const stopListening = listenForEscape(deps);
      return () => {
        closed.add(deps.store);
        stopListening();
      };
    },
    handleAfterMount: (deps) => startPreview(deps).then(() => {
      deps.store.setLoaded();
      deps.render();
    }).catch(async (error) => {
      console.error('[vnPreview] preview failed:', error);
      await deps.appService.showAlert({ title: 'Error', message: 'Failed to open preview' });
    }),
  },
});
