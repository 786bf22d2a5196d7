// Render-tree step: the render state of one line that shows a 200-element layout and, in an overlay, a
// dialogue history of 1,000 entries, built again and again by the engine. The reference copies the finished
// render state with structuredClone: the cost of producing a tree of that size without deciding anything.
import { performance } from 'node:perf_hooks';
import { createEffectRunner } from '../../web/runtime/effectRunner.js';
import { createEngine } from '../../web/runtime/engine.js';
import { createNoopPersistence } from '../../web/runtime/persistence/noopPersistence.js';

const HISTORY_LINES = 1000;
const LAYOUT_ELEMENTS = 200;
const BUILDS = Number(process.env.RUNTIME_BENCH_RENDERS ?? 50);

const box = { x: 0, y: 0, width: 10, height: 10 };

function layoutElements() {
  const elements = [];
  for (let i = 0; i < LAYOUT_ELEMENTS / 2; i += 1) {
    elements.push({ id: `panel-${i}`, type: 'rect', ...box, x: i, colorId: 'panel', $when: 'runtime.dialogueUIHidden == false' });
    elements.push({ id: `label-${i}`, type: 'text', ...box, y: i, content: `Score \${variables.score} #${i}`, textStyleId: 'body' });
  }
  return elements;
}

const historyLayout = [{
  id: 'history', type: 'container', ...box, direction: 'vertical',
  children: [{
    id: 'history-line-instance-${i}', type: 'container', ...box, $each: 'item, i in historyDialogue',
    children: [
      { id: 'history-name-instance-${i}', type: 'text', ...box, content: '${item.characterName}', textStyleId: 'body' },
      { id: 'history-text-instance-${i}', type: 'text', ...box, content: '${item.text}', textStyleId: 'body' },
    ],
  }],
}];

function projectData() {
  const lines = Array.from({ length: HISTORY_LINES }, (_, n) => ({
    id: `line-${n}`,
    actions: { dialogue: { ui: { resourceId: 'dialogue' }, characterId: 'hero', content: [{ text: `Line ${n} says \${variables.score}` }] } },
  }));
  lines[0].actions.layout = { resourceId: 'hud' };
  return {
    screen: { width: 1920, height: 1080, backgroundColor: '#000000' },
    resources: {
      variables: { score: { type: 'number', scope: 'context', default: 7 } },
      fonts: { main: { fileId: 'font-file' } },
      colors: { white: { hex: '#ffffff' }, panel: { hex: '#203040' } },
      textStyles: { body: { fontId: 'main', colorId: 'white', fontSize: 24 } },
      characters: { hero: { name: 'Hero', variables: { name: 'Hero' } } },
      layouts: {
        hud: { id: 'hud', name: 'HUD', elements: layoutElements() },
        history: { id: 'history', name: 'History', elements: historyLayout },
        dialogue: { id: 'dialogue', name: 'Dialogue', elements: [] },
      },
    },
    story: { initialSceneId: 'scene', scenes: { scene: { name: 'Scene', initialSectionId: 'main', sections: { main: { name: 'Main', lines } } } } },
  };
}

const countElements = (elements) => elements.reduce((total, element) => total + 1 + countElements(element.children ?? []), 0);

/** Times the engine building the render state of the last line with the history overlay open. */
export function benchRenderTree() {
  let engine;
  const runner = createEffectRunner({
    getEngine: () => engine,
    velmoraGraphics: { render() {} },
    ticker: { add() {}, remove() {} },
    persistence: createNoopPersistence(),
  });
  engine = createEngine({ handlePendingEffects: runner });
  engine.init({ initialState: { global: {}, projectData: projectData() }, namespace: 'bench' });
  engine.handleActions({ jumpToLine: { lineId: `line-${HISTORY_LINES - 1}` } });
  engine.handleActions({ pushOverlay: { resourceId: 'history' } });
  let renderState = engine.prepareRenderState();
  const start = performance.now();
  for (let i = 0; i < BUILDS; i += 1) renderState = engine.prepareRenderState();
  const ms = (performance.now() - start) / BUILDS;
  const copyStart = performance.now();
  for (let i = 0; i < BUILDS; i += 1) structuredClone(renderState);
  const referenceMs = (performance.now() - copyStart) / BUILDS;
  return { ms, referenceMs, elements: countElements(renderState.elements), history: engine.selectDialogueHistory().length };
}
