// vlm-vn-preview: the full preview, playing the story of the repository from a scene, section and line with
// effects and audio (unless muted) in its own frame; "Loading preview..." until the engine runs.
import { buildRuntimeProjectData } from '../../../export/index.js';
import { composite } from '../../../ui/library/composites/composite.js';

async function startPreview(deps) {
  const { sceneId, sectionId, lineId, muted } = deps.props;
  const state = deps.projectService.getRepositoryState();
  const { width, height } = state?.project?.resolution ?? {};
  deps.refs.previewHost.style.setProperty('--scene-aspect', `${width} / ${height}`);
  await deps.graphicsService.init({ canvas: deps.refs.previewHost, width, height });
  deps.graphicsService.setEngineAudioMuted(muted === true);
  deps.graphicsService.initVelmoraEngine(buildRuntimeProjectData(state, { initialSceneId: sceneId }), { persistence: false, enableGlobalKeyboardBindings: true });
  if (sectionId && lineId) deps.graphicsService.engineHandleActions({ jumpToLine: { sectionId, lineId } }, {});
}

export const vnPreview = composite({
  name: 'vlm-vn-preview',
  props: ['sceneId', 'sectionId', 'lineId', 'muted'],
  template: [{
    'div class=preview': [
      { 'div#previewHost class=previewHost data-testid=vn-preview-canvas': [] },
      { '$if loading': [{ 'span class=loading': 'Loading preview...' }] },
    ],
  }],
  refs: { previewHost: {} },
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
    handleAfterMount: (deps) => startPreview(deps).then(() => {
      deps.store.setLoaded();
      deps.render();
    }).catch(async (error) => {
      console.error('[vnPreview] preview failed:', error);
      await deps.appService.showAlert({ title: 'Error', message: 'Failed to open preview' });
    }),
  },
});
