// Runtime benchmark: plays a generated story of 100,000 lines (dialogue, variable updates, conditional
// branches, section transitions) through the engine and its effect runner, completing each line as the
// renderer would, then rolls back across 10,000 read lines. Reports lines per second, rollback time and
// peak memory. The reference on the same machine walks the same lines with a plain loop that applies the
// same variable updates and branches to one mutable object, with no engine, immutability or timeline.
// A second story chains 10,000 one-line sections by immediate transitions, each marking a new section read.
// The render-tree step builds one render state with a 200-element layout and 1,000 history entries.
import { performance } from 'node:perf_hooks';
import { createEffectRunner } from '../../web/runtime/effectRunner.js';
import { createEngine } from '../../web/runtime/engine.js';
import { createNoopPersistence } from '../../web/runtime/persistence/noopPersistence.js';
import { benchRenderTree } from './renderTree.mjs';

const TOTAL_LINES = Number(process.env.RUNTIME_BENCH_LINES ?? 100_000);
const ROLLBACK_LINES = Number(process.env.RUNTIME_BENCH_ROLLBACK ?? 10_000);
const CHAIN_SECTIONS = Number(process.env.RUNTIME_BENCH_CHAIN ?? 10_000);
const LINES_PER_SECTION = 100;

const sectionId = (s) => `section-${s}`;

function lineActions(n, s, lastOfSection, sectionCount) {
  const actions = { dialogue: { ui: { resourceId: 'dialogue' }, content: [{ text: `Line ${n} says \${variables.score}` }] } };
  if (n % 10 === 3) actions.updateVariable = { id: 'tick', operations: [{ variableId: 'score', op: 'increment', value: 1 }] };
  if (n % 50 === 7) {
    actions.conditional = {
      branches: [
        { when: { gte: [{ var: 'variables.score' }, 5] }, actions: { updateVariable: { id: 'bonus', operations: [{ variableId: 'bonus', op: 'increment' }] } } },
        { actions: { updateVariable: { id: 'miss', operations: [{ variableId: 'misses', op: 'increment' }] } } },
      ],
    };
  }
  if (lastOfSection && s + 1 < sectionCount) actions.sectionTransition = { sectionId: sectionId(s + 1) };
  return actions;
}

function generateStory(totalLines) {
  const sectionCount = Math.ceil(totalLines / LINES_PER_SECTION);
  const sections = {};
  for (let s = 0; s < sectionCount; s += 1) {
    const lines = [];
    for (let k = 0; k < LINES_PER_SECTION && s * LINES_PER_SECTION + k < totalLines; k += 1) {
      const n = s * LINES_PER_SECTION + k;
      lines.push({ id: `line-${n}`, actions: lineActions(n, s, k === LINES_PER_SECTION - 1, sectionCount) });
    }
    sections[sectionId(s)] = { name: `Section ${s}`, lines };
  }
  return {
    screen: { width: 1920, height: 1080, backgroundColor: '#000000' },
    resources: {
      variables: {
        score: { type: 'number', scope: 'context', default: 0 },
        bonus: { type: 'number', scope: 'context', default: 0 },
        misses: { type: 'number', scope: 'context', default: 0 },
        coins: { type: 'number', scope: 'device', default: 0 },
      },
    },
    story: { initialSceneId: 'scene', scenes: { scene: { name: 'Scene', initialSectionId: sectionId(0), sections } } },
  };
}

/** Sections chain-0 ... chain-{count-1} of one line each; every line but the last moves on to the next section. */
function generateChain(count) {
  const sections = {};
  for (let s = 0; s < count; s += 1) {
    const actions = s + 1 < count ? { sectionTransition: { sectionId: `chain-${s + 1}` } } : { dialogue: { content: [{ text: 'End' }] } };
    sections[`chain-${s}`] = { name: `Chain ${s}`, lines: [{ id: `chain-line-${s}`, actions }] };
  }
  return { resources: {}, story: { initialSceneId: 'scene', scenes: { scene: { name: 'Scene', initialSectionId: 'chain-0', sections } } } };
}

let peakRss = 0;
const sample = () => {
  peakRss = Math.max(peakRss, process.memoryUsage().rss);
};

function createPlayer(projectData) {
  let engine;
  let lastRender;
  const runner = createEffectRunner({
    getEngine: () => engine,
    velmoraGraphics: { render: (renderState) => { lastRender = renderState; } },
    ticker: { add() {}, remove() {} },
    persistence: createNoopPersistence(),
  });
  engine = createEngine({ handlePendingEffects: runner });
  engine.init({ initialState: { global: {}, projectData }, namespace: 'bench' });
  const complete = () => runner.handleVelmoraGraphicsEvent('renderComplete', { id: lastRender.id });
  return { engine, complete };
}

function playEngine(projectData) {
  const initStart = performance.now();
  const { engine, complete } = createPlayer(projectData);
  const initMs = performance.now() - initStart;
  let lines = 1;
  const start = performance.now();
  for (;;) {
    const before = engine.selectCurrentPointer().pointer.lineId;
    complete();
    engine.handleActions({ nextLine: {} });
    const after = engine.selectCurrentPointer().pointer.lineId;
    if (after === before) break;
    lines = Number(after.slice('line-'.length)) + 1;
    if (lines % 1000 === 0) sample();
  }
  return { engine, lines, initMs, ms: performance.now() - start };
}

function playReference(projectData) {
  const start = performance.now();
  const variables = { score: 0, bonus: 0, misses: 0 };
  let lines = 0;
  for (const section of Object.values(projectData.story.scenes.scene.sections)) {
    for (const line of section.lines) {
      lines += 1;
      const { updateVariable, conditional } = line.actions;
      if (updateVariable) variables.score += 1;
      if (conditional) {
        if (variables.score >= 5) variables.bonus += 1;
        else variables.misses += 1;
      }
    }
  }
  return { lines, ms: performance.now() - start, variables };
}

/** Starting the engine runs the whole chain up to its last line. */
function playChain(projectData) {
  const start = performance.now();
  const { engine } = createPlayer(projectData);
  return { ms: performance.now() - start, sectionId: engine.selectCurrentPointer().pointer.sectionId };
}

function walkChainReference(projectData) {
  const start = performance.now();
  const { sections } = projectData.story.scenes.scene;
  const viewed = [];
  let sectionId = projectData.story.scenes.scene.initialSectionId;
  for (;;) {
    const next = sections[sectionId].lines[0].actions.sectionTransition?.sectionId;
    if (!next) break;
    viewed.push({ sectionId, lastLineId: sections[sectionId].lines[0].id });
    sectionId = next;
  }
  return { ms: performance.now() - start, sectionId };
}

function rollback(engine) {
  const start = performance.now();
  engine.handleActions({ rollbackByOffset: { offset: -ROLLBACK_LINES } });
  const ms = performance.now() - start;
  sample();
  return { ms, pointer: engine.selectCurrentPointer().pointer, variables: engine.selectAllVariables() };
}

const projectData = generateStory(TOTAL_LINES);
sample();
const reference = playReference(projectData);
const played = playEngine(projectData);
const variablesAtEnd = played.engine.selectAllVariables();
const rolledBack = rollback(played.engine);

const chainData = generateChain(CHAIN_SECTIONS);
const chainReference = walkChainReference(chainData);
const chain = playChain(chainData);
const renderTree = benchRenderTree();

const rate = (lines, ms) => Math.round((lines / ms) * 1000).toLocaleString('en-US');
console.log(`story: ${TOTAL_LINES.toLocaleString('en-US')} lines in ${Math.ceil(TOTAL_LINES / LINES_PER_SECTION)} sections`);
console.log(`engine start (state from the project data): ${played.initMs.toFixed(0)} ms`);
console.log(`engine:    ${played.lines.toLocaleString('en-US')} lines in ${played.ms.toFixed(0)} ms = ${rate(played.lines, played.ms)} lines/s`);
console.log(`reference: ${reference.lines.toLocaleString('en-US')} lines in ${reference.ms.toFixed(1)} ms = ${rate(reference.lines, reference.ms)} lines/s (plain loop)`);
console.log(`rollback across ${ROLLBACK_LINES.toLocaleString('en-US')} read lines: ${rolledBack.ms.toFixed(0)} ms (replays the timeline up to ${rolledBack.pointer.lineId})`);
console.log(`variables at the end: ${JSON.stringify(variablesAtEnd)} (reference ${JSON.stringify(reference.variables)})`);
console.log(`variables after rollback: ${JSON.stringify(rolledBack.variables)}`);
console.log(`chain of ${CHAIN_SECTIONS.toLocaleString('en-US')} one-line sections: ${chain.ms.toFixed(0)} ms to ${chain.sectionId} (reference ${chainReference.ms.toFixed(1)} ms to ${chainReference.sectionId}, plain loop)`);
console.log(`render tree: ${renderTree.ms.toFixed(1)} ms per render state of ${renderTree.elements.toLocaleString('en-US')} elements `
  + `(a 200-element layout, ${renderTree.history.toLocaleString('en-US')} history entries); reference ${renderTree.referenceMs.toFixed(1)} ms `
  + `(structuredClone of that render state), ratio ${(renderTree.ms / renderTree.referenceMs).toFixed(1)}; `
  + `engine ${(played.ms / played.lines).toFixed(2)} ms per line`);
console.log(`peak memory (resident set): ${(peakRss / 2 ** 20).toFixed(0)} MiB`);
if (played.lines !== TOTAL_LINES || variablesAtEnd.score !== reference.variables.score) {
  console.error('benchmark story did not play to its end as the reference did');
  process.exitCode = 1;
}
if (chain.sectionId !== chainReference.sectionId) {
  console.error('benchmark chain did not reach its last section');
  process.exitCode = 1;
}
