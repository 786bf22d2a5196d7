// The render state handed to the renderer: a tree of render elements, animation instances, sound nodes and
// global bindings, built from the presentation of the current line, the project's layouts and the runtime
// values. Builders run in a fixed order; each adds to the story container unless it makes its own layer.
import { admitInstances, animationInstances } from './animationInstances.js';
import { buildBgm, buildSfx } from './audioNodes.js';
import { dialogueData, dialogueHistory, historyForTemplates } from './dialogueData.js';
import { drawableAnimation } from './drawableAnimation.js';
import { formRecord } from './forms.js';
import {
  buildChoice, buildConfirmDialog, buildControl, buildDialogue, buildForm, buildLayout, buildOverlays, buildScreen,
} from './interfaceElements.js';
import { interactionEntry } from './interaction.js';
import { renderLayoutElements } from './layoutRender.js';
import { isForbiddenKey, isPlainObject } from './ownKeys.js';
import { currentLinePosition, presentationAt, previousPresentation } from './presentationSelectors.js';
import { selectCanRollback } from './rollback.js';
import { saveSlotPage } from './saveSlots.js';
import { sectionLines } from './story.js';
import { activeContext, runtimeValues } from './systemVariables.js';
import { buildBackground, buildCharacters, buildVisuals } from './stageElements.js';
import { hasEntriesAhead } from './timeline.js';
import { createVariableReader } from './variables.js';

const SAVE_SLOTS_PER_PAGE = 6;

const BUILDERS = [
  buildControl, buildBackground, buildCharacters, buildVisuals, buildDialogue, buildChoice, buildForm, buildLayout,
  buildScreen, buildBgm, buildSfx, buildOverlays, buildConfirmDialog,
];

/** A value computed on first read (and kept), so that templates that never ask for it cost nothing. */
function defineLazy(target, key, compute) {
  let done = false;
  let value;
  Object.defineProperty(target, key, {
    enumerable: true,
    configurable: true,
    get() {
      if (!done) {
        value = compute();
        done = true;
      }
      return value;
    },
  });
}

/** A copy of lazily filled data with more keys; the lazy values stay lazy and are shared. */
function withKeys(data, more) {
  const copy = Object.defineProperties({}, Object.getOwnPropertyDescriptors(data));
  for (const [key, value] of Object.entries(more)) Object.defineProperty(copy, key, { value, enumerable: true, configurable: true, writable: true });
  return copy;
}

/** The variables for templates; a computed one is evaluated when read, so one that fails breaks only what shows it. */
function lazyVariables(state) {
  const reader = createVariableReader(state);
  const ids = new Set([
    ...Object.keys(state.projectData?.resources?.variables ?? {}),
    ...Object.keys(state.global.variables ?? {}),
    ...Object.keys(activeContext(state)?.variables ?? {}),
  ]);
  const variables = {};
  for (const id of ids) if (!isForbiddenKey(id)) defineLazy(variables, id, () => reader.get(id));
  return variables;
}

function templateData(state, ctx) {
  const runtime = ctx.runtime;
  const textData = { runtime };
  defineLazy(textData, 'variables', () => lazyVariables(state));
  const data = withKeys(textData, {
    confirmDialog: state.global.confirmDialog ?? null,
    form: ctx.form,
    isFormVisible: ctx.form !== undefined,
    characters: ctx.resources.characters ?? {},
  });
  defineLazy(data, 'isChoiceVisible', () => interactionEntry(state, 'choice') !== undefined);
  defineLazy(data, 'canRollback', () => selectCanRollback({ state }));
  defineLazy(data, 'dialogue', () => dialogueData(ctx.presentation.dialogue, { characters: ctx.resources.characters, data: textData }));
  defineLazy(data, 'dialogueLines', () => data.dialogue?.lines);
  defineLazy(data, 'saveSlots', () => saveSlotPage(state, SAVE_SLOTS_PER_PAGE, runtime.saveLoadPagination));
  defineLazy(data, 'historyDialogue', () => historyOf(state, ctx, textData));
  return { data, textData };
}

function historyOf(state, ctx, textData) {
  const position = currentLinePosition(state);
  if (!position) return [];
  const entries = dialogueHistory(position.sectionId, sectionLines(position.section).slice(0, position.index + 1));
  return historyForTemplates(entries, ctx.resources.characters, textData);
}

function createContext(state, { now, active, restored, lineVisit }) {
  const position = currentLinePosition(state);
  const runtime = runtimeValues(state);
  const resources = state.projectData?.resources ?? {};
  const story = [];
  const ctx = {
    resources,
    runtime,
    screen: { width: state.projectData?.screen?.width ?? 0, height: state.projectData?.screen?.height ?? 0 },
    presentation: position ? presentationAt(position.section, position.index) : {},
    previous: previousPresentation(state),
    lineActions: isPlainObject(position?.line?.actions) ? position.line.actions : {},
    line: {
      skip: runtime.skipTransitionsAndAnimations || hasEntriesAhead(activeContext(state)?.rollback),
      completed: runtime.isLineCompleted,
      skipMode: runtime.skipMode,
      now,
      active,
      restored,
    },
    lineVisit,
    form: undefined,
    overlayStack: state.global.overlayStack ?? [],
    confirmDialog: state.global.confirmDialog,
    pendingScreenTransition: state.global.pendingScreenTransition,
    story,
    topLevel: [{ id: 'story', type: 'container', x: 0, y: 0, width: state.projectData?.screen?.width ?? 0, height: state.projectData?.screen?.height ?? 0, children: story }],
    animations: [],
    audio: [],
    global: {},
  };
  if (ctx.presentation.form) ctx.form = formRecord(state);
  let filled;
  const templates = () => {
    filled ??= templateData(state, ctx);
    return filled;
  };
  ctx.dialogueForUi = () => dialogueData(ctx.presentation.dialogue, { characters: resources.characters, data: templates().textData, forUi: true });
  const reveal = { showWhole: ctx.line.completed || ctx.line.skip, skipMode: ctx.line.skipMode };
  ctx.renderLayout = (elements, extra = {}) => {
    const { expandFor, ...more } = extra;
    return renderLayoutElements(elements, { data: withKeys(templates().data, more), resources, reveal, expandFor });
  };
  ctx.addInstance = (instance) => {
    const drawable = drawableAnimation(instance);
    if (drawable) ctx.animations.push(drawable);
  };
  ctx.animate = (reference, { authored, ...where }) => {
    const instances = animationInstances(reference, { ...where, animations: resources.animations });
    ctx.animations.push(...admitInstances(instances, { authored }, ctx.line));
  };
  return ctx;
}

/**
 * The render state of the current line. `options`: `id`; `now` (the build time) with the persistent
 * animation sessions `active` and `restored` (id -> {signature, expiresAt}); `lineVisit`, which tells line
 * entries apart.
 */
export function buildRenderState(state, { id, now = Date.now(), active, restored, lineVisit = 0 } = {}) {
  const ctx = createContext(state, { now, active, restored, lineVisit });
  for (const build of BUILDERS) build(ctx);
  return { id, elements: ctx.topLevel, animations: ctx.animations, audio: ctx.audio, audioEffects: [], global: ctx.global };
}

/** A render state without sound: no audio nodes and every video silent (a muted preview). */
export function mutedRenderState(renderState) {
  const silence = (element) => {
    if (!isPlainObject(element)) return element;
    const next = element.type === 'video' ? { ...element, volume: 0 } : element;
    return Array.isArray(next.children) ? { ...next, children: next.children.map(silence) } : next;
  };
  return { ...renderState, elements: renderState.elements.map(silence), audio: [], audioEffects: [] };
}
