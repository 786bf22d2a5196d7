// Model benchmark: applies 100,000 story events (scenes, sections, lines) to a project
// state through the validated batch pipeline, in batches grouped as a scene's replay groups
// them (or in pages of a fixed size), each starting from the state the previous one returned,
// and reports events per second and peak memory. The reference on the same machine runs the
// same events through the reducers alone, without any validation.
// Run: node bench/model/run.mjs [--section-lines N] [--page-size P] (N: about how many lines each section
// ends with; the default spreads the lines over 1,000 sections, about 90 each. P: fixed pages of P events).
// MODEL_BENCH_EVENTS sets the history's length.
import { performance } from 'node:perf_hooks';
import { parseArgs } from 'node:util';
import { applyCommands } from '../../web/store/events/commandPipeline.js';
import { COMMAND_DEFINITIONS } from '../../web/store/events/commandDefinitions.js';
import { createEmptyRepositoryState } from '../../web/store/model/projectState.js';
import { replayGroupSize } from '../../web/store/repository/sceneProjection.js';
import { deepCopy } from '../../web/store/model/values.js';

const TOTAL_EVENTS = Number(process.env.MODEL_BENCH_EVENTS ?? 100_000);
const SAMPLE_EVERY = 256;
const SECTIONS_PER_SCENE = 10;
const { values: options } = parseArgs({ options: { 'section-lines': { type: 'string' }, 'page-size': { type: 'string' } } });
const fixedPage = options['page-size'] === undefined ? undefined : Math.max(1, Number(options['page-size']));
// Nine events in ten create a line; the rest update one.
const lineCount = TOTAL_EVENTS * 0.9;
const SCENES = options['section-lines'] === undefined ? 100
  : Math.max(1, Math.round(lineCount / Number(options['section-lines']) / SECTIONS_PER_SCENE));

function* storyEvents() {
  let count = 0;
  const lineIds = [];
  for (let s = 0; s < SCENES; s += 1) {
    yield { type: 'scene.create', payload: { sceneId: `scene-${s}`, data: { name: `Scene ${s}` } } };
    for (let k = 0; k < SECTIONS_PER_SCENE; k += 1) {
      yield { type: 'section.create', payload: { sectionId: `section-${s}-${k}`, sceneId: `scene-${s}`, data: { name: `Section ${k}` } } };
    }
  }
  count += SCENES * (1 + SECTIONS_PER_SCENE);
  for (let n = 0; count < TOTAL_EVENTS; n += 1, count += 1) {
    const section = `section-${n % SCENES}-${Math.floor(n / SCENES) % SECTIONS_PER_SCENE}`;
    if (n % 10 === 9) {
      const lineId = lineIds[n % lineIds.length];
      yield { type: 'line.update_actions', payload: { lineId, data: { dialogue: { characterId: 'narrator' } }, preserve: ['dialogue.content'] } };
    } else {
      const lineId = `line-${n}`;
      lineIds.push(lineId);
      yield {
        type: 'line.create',
        payload: { sectionId: section, lines: [{ lineId, data: { actions: { dialogue: { content: [{ text: `Line ${n}` }] } } } }], position: 'last' },
      };
    }
  }
}

function pages(events) {
  const result = [];
  for (let i = 0; i < events.length;) {
    const size = fixedPage ?? replayGroupSize(i);
    result.push(events.slice(i, i + size));
    i += size;
  }
  return result;
}

// Heap is sampled between pages; the process-wide peak comes from the resident set.
function runValidated(events, sample) {
  let state = createEmptyRepositoryState();
  for (const page of pages(events)) {
    const result = applyCommands({ state, commands: page });
    if (!result.valid) throw new Error(`benchmark batch failed: ${result.error.message}`);
    state = result.state;
    sample();
  }
  return state;
}

function runReducersOnly(events, sample) {
  let state = deepCopy(createEmptyRepositoryState());
  events.forEach(({ type, payload }, i) => {
    state = COMMAND_DEFINITIONS[type].reduce({ state, payload }) ?? state;
    if (i % SAMPLE_EVERY === 0) sample();
  });
  return state;
}

function countLines(state) {
  let lines = 0;
  for (const scene of Object.values(state.scenes.items)) {
    for (const section of Object.values(scene.sections.items)) lines += section.lines.tree.length;
  }
  return lines;
}

function measure(label, run, events) {
  let peakHeap = process.memoryUsage().heapUsed;
  const sample = () => { peakHeap = Math.max(peakHeap, process.memoryUsage().heapUsed); };
  const start = performance.now();
  const state = run(events, sample);
  const seconds = (performance.now() - start) / 1000;
  sample();
  return { label, seconds, rate: events.length / seconds, peakHeapMiB: peakHeap / 2 ** 20, lines: countLines(state) };
}

const events = [...storyEvents()];
const results = [measure(fixedPage ? `validated pipeline (pages of ${fixedPage})` : 'validated pipeline (replay groups)', runValidated, events), measure('reducers only (reference)', runReducersOnly, events)];
const sections = SCENES * SECTIONS_PER_SCENE;
console.log(`model benchmark: ${events.length} story events (${SCENES} scenes, ${sections} sections of about ${Math.round(results[0].lines / sections)} lines, line creates and updates)`);
for (const { label, seconds, rate, peakHeapMiB, lines } of results) {
  console.log(`${label.padEnd(36)} ${Math.round(rate).toLocaleString('en-US').padStart(10)} events/s  ${seconds.toFixed(2).padStart(7)} s  peak heap ${peakHeapMiB.toFixed(1)} MiB  lines ${lines}`);
}
console.log(`validated / reducers only: ${(results[1].rate / results[0].rate).toFixed(2)}x the time`);
console.log(`peak resident memory of the process: ${(process.resourceUsage().maxRSS / 1024).toFixed(1)} MiB`);
