// The canvas beside the document: the game screen at the selected line, drawn by the graphics service
// from project data built with the draft's lines in place of the stored ones.
import { buildRuntimeProjectData, normalizeDialogues } from '../../../export/index.js';
import { previewAssetMap, previewAssetsForObject } from '../../../graphics/service/previewAssets.js';
import { frozenCopy } from '../../../runtime/index.js';
import { renderErrorText } from '../../previews/renderErrorOverlay.js';

export const RESOLUTION_MESSAGE = 'Project is missing required resolution settings.';
export const ASSETS_MESSAGE = 'Failed to load some scene assets';

export function hasResolution(state) {
  const { width, height } = state?.project?.resolution ?? {};
  return Number.isFinite(width) && Number.isFinite(height) && width > 0 && height > 0;
}

export const aspectRatioOf = (state) => (hasResolution(state) ? `${state.project.resolution.width} / ${state.project.resolution.height}` : '16 / 9');

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

/** A draft line as the runtime plays it: dialogues normalised, an NVL layout's dialogue in "nvl" mode. */
function runtimeLine(line, layouts) {
  const actions = normalizeDialogues(isObject(line.actions) ? line.actions : {});
  if (layouts[actions.dialogue?.ui?.resourceId]?.layoutType === 'dialogue-nvl') actions.dialogue.mode = 'nvl';
  return frozenCopy({ id: line.id, actions });
}

/**
 * The runtime project data of a repository state with one section's lines taken from the draft. The data
 * of the state is built once; of the draft, only lines not seen before are built (typing changes one).
 */
function createRuntimeData() {
  let base = null;
  let lineCache = new WeakMap();
  return ({ state, sceneId, sectionId, lines }) => {
    if (base?.state !== state || base.sceneId !== sceneId) {
      base = { state, sceneId, data: frozenCopy(buildRuntimeProjectData(state, { initialSceneId: sceneId })) };
      lineCache = new WeakMap();
    }
    const { data } = base;
    const scene = data.story.scenes[sceneId];
    const section = scene?.sections?.[sectionId];
    if (!section) return { data, base };
    const runtimeLines = lines.map((line) => {
      let built = lineCache.get(line);
      if (!built) {
        built = runtimeLine(line, data.resources.layouts ?? {});
        lineCache.set(line, built);
      }
      return built;
    });
    const sections = { ...scene.sections, [sectionId]: { ...section, lines: runtimeLines } };
    return { data: { ...data, story: { ...data.story, scenes: { ...data.story.scenes, [sceneId]: { ...scene, sections } } } }, base, lines: runtimeLines };
  };
}

/** The line's actions without its words: what the gutters' decorations depend on. */
const shapeOf = (line) => JSON.stringify({ ...line.actions, dialogue: line.actions.dialogue ? { ...line.actions.dialogue, content: undefined } : undefined });

/** Whether two runtime line lists differ only in their words. */
function sameShape(before, after) {
  if (!before || !after || before.length !== after.length) return false;
  return after.every((line, i) => line === before[i] || (line.id === before[i].id && shapeOf(line) === shapeOf(before[i])));
}

/**
 * One canvas for one page: `init(container, resolution)` once, then `show(...)` on every change; shows run
 * one after another and a show asked for while one runs replaces any other waiting one. The running story
 * is kept while the repository state is the same and is only handed the changed lines; it starts afresh
 * when the state changes (after a save) or when another view (the full preview) took the engine. The files
 * a state needs are loaded before it is drawn, so resources added while the scene is open show at once.
 * Each draw hands `showRenderError` the message of its failed render, or "" when it drew.
 */
export function createLiveCanvas({ graphicsService, fileUrl, warn, showRenderError }) {
  let ready = null;
  // Bumped whenever the canvas takes the renderer or gives it up: a draw begun under an older lease stops
  // before it touches the story, which by then belongs to the full preview or to a newer mount.
  let lease = 0;
  let owned = false;
  let running = null;
  let waiting = null;
  const requested = new Set();
  const runtimeData = createRuntimeData();
  let shown = { data: null, base: null, lines: null, changes: null, sectionId: null, overlaid: false };

  /** Loads the files of the scene (and of an open editor's unsaved state) not asked for before. */
  async function loadFiles(projectData, sceneId, presentation) {
    const entries = previewAssetsForObject(projectData, [projectData.story.scenes[sceneId], presentation])
      .filter((entry) => !requested.has(entry.url));
    if (!entries.length) return;
    entries.forEach((entry) => requested.add(entry.url));
    await previewAssetMap(entries, fileUrl).then((assets) => graphicsService.loadAssets(assets)).catch((error) => {
      console.error('[sceneEditor] asset loading failed:', error);
      warn(ASSETS_MESSAGE);
    });
  }

  // An open action editor's unsaved state was played into the story: the next draw starts afresh.
  function start(data, base) {
    const ours = shown.data !== null && !shown.overlaid && graphicsService.getProjectData() === shown.data && shown.base === base;
    if (ours) graphicsService.engineHandleActions({ updateProjectData: { projectData: data } }, {}, { suppressRenderEffects: true });
    else graphicsService.initVelmoraEngine(data, { persistence: false, suppressRenderEffects: true, enableGlobalKeyboardBindings: false });
  }

  function renderCurrentState() {
    try {
      graphicsService.engineRenderCurrentState({ skipAudio: true, skipAnimations: true });
      showRenderError('');
    } catch (error) {
      console.error('[sceneEditor] canvas render failed:', error);
      showRenderError(renderErrorText(error));
    }
  }

  async function draw({ state, sceneId, sectionId, lineId, lines, presentation }) {
    // A mount begun while waiting for the last one is waited for too.
    for (let mounting = null; mounting !== ready;) {
      mounting = ready;
      await mounting;
    }
    const drawLease = lease;
    if (!owned) return undefined;
    // An open action editor's unsaved payload stands in the selected line's actions, as it will once saved.
    const drawnLines = presentation && lineId ? lines.map((line) => (line.id === lineId ? { ...line, actions: { ...line.actions, ...presentation } } : line)) : lines;
    const { data, base, lines: runtimeLines } = runtimeData({ state, sceneId, sectionId, lines: drawnLines });
    // Only words changed: the files and the per-line changes (for the gutters) stay those shown.
    const same = shown.data !== null && shown.sectionId === sectionId && shown.base === base && !presentation && !shown.overlaid && sameShape(shown.lines, runtimeLines);
    if (!same) await loadFiles(data, sceneId, presentation);
    if (drawLease !== lease) return undefined;
    start(data, base);
    if (lineId) graphicsService.engineHandleActions({ jumpToLine: { sectionId, lineId } }, {}, { suppressRenderEffects: true });
    renderCurrentState();
    const changes = same ? shown.changes : graphicsService.engineSelectSectionLineChanges({ sectionId, includePresentationState: true }) ?? [];
    shown = { data: graphicsService.getProjectData(), base, lines: runtimeLines, changes, sectionId, overlaid: Boolean(presentation) };
    return changes;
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
    /** `mount()` starts the graphics service in the canvas's frame; the story and its files start afresh on it. */
    init(mount) {
      lease += 1;
      owned = true;
      requested.clear();
      shown = { ...shown, data: null };
      ready = mount();
      return ready;
    },
    /** The full preview takes the renderer: draws stop until `init` gives it back. */
    release() {
      lease += 1;
      owned = false;
    },
    /** Resolves with the section's per-line changes once this (or a newer) show is drawn; undefined when not drawn. */
    show(input) {
      return new Promise((resolve, reject) => {
        waiting?.resolve(undefined);
        waiting = { input, resolve, reject };
        running ??= pump();
      });
    },
  };
}
