// The canvas beside the document: the game screen at the selected line, drawn by the graphics service
// from project data built with the draft's lines in place of the stored ones.
import { buildRuntimeProjectData } from '../../../export/index.js';
import { previewAssetMap, previewAssetsForScene } from '../../../graphics/service/previewAssets.js';

export const RESOLUTION_MESSAGE = 'Project is missing required resolution settings.';
export const ASSETS_MESSAGE = 'Failed to load some scene assets';

/** The state with the section's lines replaced by the draft's. */
export function withDraftLines(state, { sceneId, sectionId, lines }) {
  const section = state?.scenes?.items?.[sceneId]?.sections?.items?.[sectionId];
  if (!section) return state;
  const items = Object.fromEntries(lines.map((line) => [line.id, line]));
  const tree = lines.map((line) => ({ id: line.id }));
  const scene = state.scenes.items[sceneId];
  return {
    ...state,
    scenes: { ...state.scenes, items: { ...state.scenes.items, [sceneId]: {
      ...scene, sections: { ...scene.sections, items: { ...scene.sections.items, [sectionId]: { ...section, lines: { items, tree } } } },
    } } },
  };
}

export function hasResolution(state) {
  const { width, height } = state?.project?.resolution ?? {};
  return Number.isFinite(width) && Number.isFinite(height) && width > 0 && height > 0;
}

export const aspectRatioOf = (state) => (hasResolution(state) ? `${state.project.resolution.width} / ${state.project.resolution.height}` : '16 / 9');

/**
 * One canvas for one page: `init(container, resolution)` once, then `show(...)` on every change; shows run
 * one after another and a show asked for while one runs replaces any other waiting one.
 */
export function createLiveCanvas({ graphicsService, fileUrl, warn }) {
  let ready = null;
  let running = null;
  let waiting = null;
  const loadedScenes = new Set();

  async function draw({ state, sceneId, sectionId, lineId, lines, presentation }) {
    await ready;
    const projectData = buildRuntimeProjectData(withDraftLines(state, { sceneId, sectionId, lines }), { initialSceneId: sceneId });
    if (!loadedScenes.has(sceneId)) {
      loadedScenes.add(sceneId);
      await previewAssetMap(previewAssetsForScene(projectData, sceneId), fileUrl).then((assets) => graphicsService.loadAssets(assets)).catch((error) => {
        console.error('[sceneEditor] asset loading failed:', error);
        warn(ASSETS_MESSAGE);
      });
    }
    graphicsService.initVelmoraEngine(projectData, { persistence: false, suppressRenderEffects: true, enableGlobalKeyboardBindings: false });
    if (lineId) graphicsService.engineHandleActions({ jumpToLine: { sectionId, lineId } }, {}, { suppressRenderEffects: true });
    if (presentation) graphicsService.engineHandleActions(presentation, {}, { suppressRenderEffects: true });
    graphicsService.engineRenderCurrentState({ skipAudio: true, skipAnimations: true });
    return graphicsService.engineSelectSectionLineChanges({ sectionId, includePresentationState: true }) ?? [];
  }

  async function pump() {
    while (waiting) {
      const request = waiting;
      waiting = null;
      try {
        request.resolve(await draw(request.input));
      } catch (error) {
        request.reject(error);
      }
    }
    running = null;
  }

  return {
    init(container, { width, height }) {
      ready = graphicsService.init({ canvas: container, width, height });
      return ready;
    },
    /** Resolves with the section's per-line changes once this (or a newer) show is drawn. */
    show(input) {
      return new Promise((resolve, reject) => {
        waiting?.resolve(undefined);
        waiting = { input, resolve, reject };
        running ??= pump();
      });
    },
    forgetAssets: () => loadedScenes.clear(),
  };
}
