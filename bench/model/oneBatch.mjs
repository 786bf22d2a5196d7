// One validated batch of 100,000 story commands from the empty state, as a cold open checks its drafts:
// scenes, sections, then line creates with every tenth command a line update. Prints wall and CPU time
// beside the bare reducers applying the same commands (the reference) and the ratio.
// Run: node bench/model/oneBatch.mjs (MODEL_BENCH_EVENTS sets the number of commands).
import { performance } from 'node:perf_hooks';
import { applyCommands } from '../../web/store/events/commandPipeline.js';
import { COMMAND_DEFINITIONS } from '../../web/store/events/commandDefinitions.js';
import { createEmptyRepositoryState } from '../../web/store/model/projectState.js';
import { deepCopy } from '../../web/store/model/values.js';

const TOTAL = Number(process.env.MODEL_BENCH_EVENTS ?? 100_000);
const SCENES = 100;
const SECTIONS = 10;

function storyCommands() {
  const commands = [];
  const lineIds = [];
  for (let s = 0; s < SCENES; s += 1) {
    commands.push({ type: 'scene.create', payload: { sceneId: `scene-${s}`, data: { name: `Scene ${s}` } } });
    for (let k = 0; k < SECTIONS; k += 1) {
      commands.push({ type: 'section.create', payload: { sectionId: `section-${s}-${k}`, sceneId: `scene-${s}`, data: { name: `Section ${k}` } } });
    }
  }
  for (let n = 0; commands.length < TOTAL; n += 1) {
    const sectionId = `section-${n % SCENES}-${Math.floor(n / SCENES) % SECTIONS}`;
    if (n % 10 === 9) {
      const lineId = lineIds[n % lineIds.length];
      commands.push({ type: 'line.update_actions', payload: { lineId, data: { dialogue: { characterId: 'narrator' } }, preserve: ['dialogue.content'] } });
    } else {
      lineIds.push(`line-${n}`);
      const lines = [{ lineId: `line-${n}`, data: { actions: { dialogue: { content: [{ text: `Line ${n}` }] } } } }];
      commands.push({ type: 'line.create', payload: { sectionId, lines, position: 'last' } });
    }
  }
  return commands;
}

function timed(run) {
  const cpu = process.cpuUsage();
  const start = performance.now();
  run();
  const used = process.cpuUsage(cpu);
  return { wall: performance.now() - start, cpu: (used.user + used.system) / 1000 };
}

const commands = storyCommands();
const validated = timed(() => {
  const result = applyCommands({ state: createEmptyRepositoryState(), commands });
  if (!result.valid) throw new Error(`benchmark batch failed: ${result.error.message}`);
});
const reducers = timed(() => {
  let state = deepCopy(createEmptyRepositoryState());
  for (const { type, payload } of commands) state = COMMAND_DEFINITIONS[type].reduce({ state, payload }) ?? state;
});
const ms = (value) => `${Math.round(value).toLocaleString('en-US').padStart(6)} ms`;
console.log(`one batch of ${commands.length.toLocaleString('en-US')} story commands from the empty state`);
console.log(`validated batch            wall ${ms(validated.wall)}  cpu ${ms(validated.cpu)}`);
console.log(`reducers only (reference)  wall ${ms(reducers.wall)}  cpu ${ms(reducers.cpu)}`);
console.log(`validated / reducers only: ${(validated.wall / reducers.wall).toFixed(2)}x the time`);
