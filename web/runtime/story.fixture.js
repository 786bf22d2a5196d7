// One small story shared by the runtime tests: two scenes, a few sections, a choice, a conditional branch,
// a form and variables of each scope.
import { createEffectRunner } from './effectRunner.js';
import { createEngine } from './engine.js';

const line = (id, actions = {}) => ({ id, actions });
const say = (text) => ({ dialogue: { ui: { resourceId: 'lay-dialogue' }, content: [{ text }] } });
const update = (id, ...operations) => ({ updateVariable: { id, operations } });

export const STORY_VARIABLES = {
  score: { type: 'number', scope: 'context', default: 0 },
  name: { type: 'string', scope: 'context', default: '' },
  visited: { type: 'boolean', scope: 'context' },
  coins: { type: 'number', scope: 'device', default: 5 },
  badge: { type: 'string', scope: 'account' },
  locked: { type: 'number', scope: 'context', default: 7, readonly: true },
  doubled: { type: 'number', scope: 'context', computed: { expr: { mul: [{ var: 'variables.score' }, 2] } } },
  rank: {
    type: 'string',
    scope: 'context',
    computed: { branches: [{ when: { gte: [{ var: 'variables.score' }, 10] }, value: 'hero' }], default: { value: 'novice' } },
  },
};

const chapterOne = {
  name: 'Chapter One',
  initialSectionId: 'intro',
  sections: {
    intro: {
      name: 'Intro',
      lines: [
        line('i1', { ...say('Welcome'), ...update('arrive', { variableId: 'visited', op: 'set', value: true }) }),
        line('i2', say('Score is ${variables.score}')),
        line('i3', {
          choice: {
            resourceId: 'lay-choice',
            items: [
              { content: 'Train', events: { click: { actions: { sectionTransition: { sectionId: 'training' } } } } },
              { content: 'Rest', events: { click: { actions: { nextLine: {} } } } },
            ],
          },
        }),
        line('i4', {
          conditional: {
            branches: [
              { when: { gte: [{ var: 'variables.score' }, 10] }, actions: { sectionTransition: { sectionId: 'victory' } } },
              { actions: { sectionTransition: { sectionId: 'defeat' } } },
            ],
          },
        }),
      ],
    },
    training: {
      name: 'Training',
      lines: [
        line('t1', { ...say('Training'), ...update('train', { variableId: 'score', op: 'increment', value: 10 }) }),
        line('t2', say('Done')),
        line('t3', { sectionTransition: { sectionId: 'victory' } }),
      ],
    },
  },
};

const chapterTwo = {
  name: 'Chapter Two',
  initialSectionId: 'victory',
  sections: {
    victory: { name: 'Victory', lines: [line('v1', say('You won')), line('v2', say('The end'))] },
    defeat: { name: 'Defeat', lines: [line('d1', say('You lost'))] },
    signup: {
      name: 'Sign-up',
      lines: [
        line('f1', {
          form: {
            resourceId: 'lay-form',
            id: 'profile',
            fields: { playerName: { variableId: 'name', required: true, trim: true }, playerBadge: { variableId: 'badge' } },
            submitActions: { nextLine: {} },
          },
        }),
        line('f2', say('Hello ${variables.name}')),
      ],
    },
  },
};

/** A fresh copy of the story's runtime project data. */
export function createStoryProjectData() {
  return structuredClone({
    screen: { width: 1280, height: 720, backgroundColor: '#000000' },
    resources: { variables: STORY_VARIABLES, layouts: { menu: { id: 'menu', name: 'Menu', elements: [] } } },
    story: { initialSceneId: 'chapter-1', scenes: { 'chapter-1': chapterOne, 'chapter-2': chapterTwo } },
  });
}

/** A frame ticker advanced by hand. */
export function createManualTicker() {
  const callbacks = new Set();
  return {
    add: (callback) => callbacks.add(callback),
    remove: (callback) => callbacks.delete(callback),
    tick(deltaMS, frames = 1) {
      for (let i = 0; i < frames; i += 1) [...callbacks].forEach((callback) => callback({ deltaMS }));
    },
    size: () => callbacks.size,
  };
}

/** A persistence adapter that records every call in order. */
export function createRecordingPersistence() {
  const calls = [];
  const record = (method) => async (value) => {
    calls.push({ method, value: structuredClone(value) });
  };
  return {
    calls,
    namespace: 'test',
    load: async () => ({}),
    clear: record('clear'),
    saveSlots: record('saveSlots'),
    saveGlobalDeviceVariables: record('saveGlobalDeviceVariables'),
    saveGlobalAccountVariables: record('saveGlobalAccountVariables'),
    saveGlobalRuntime: record('saveGlobalRuntime'),
    applyScopedDataUpdates: record('applyScopedDataUpdates'),
  };
}

/**
 * An engine with its effect runner, a recording renderer, a manual ticker and a recording adapter.
 * `complete()` reports that the latest render finished.
 */
export function createTestPlayer({ projectData = createStoryProjectData(), global = {}, persistence = createRecordingPersistence(), runnerOptions = {} } = {}) {
  const renders = [];
  const ticker = createManualTicker();
  let engine;
  const runner = createEffectRunner({
    getEngine: () => engine,
    velmoraGraphics: { render: (renderState) => renders.push(renderState) },
    ticker,
    persistence,
    ...runnerOptions,
  });
  engine = createEngine({ handlePendingEffects: runner });
  engine.init({ initialState: { global, projectData }, namespace: 'test' });
  const complete = () => runner.handleVelmoraGraphicsEvent('renderComplete', { id: renders.at(-1).id });
  const lineId = () => engine.selectCurrentPointer().pointer.lineId;
  const variables = () => engine.selectAllVariables();
  return { engine, runner, renders, ticker, persistence, complete, lineId, variables };
}

/** A story of one section of plain lines p0, p1, ... */
export function createPlainStoryProjectData(lines = 6) {
  const projectData = createStoryProjectData();
  projectData.story.scenes['chapter-1'].sections.intro.lines = Array.from({ length: lines }, (_, i) => ({ id: `p${i}`, actions: {} }));
  return projectData;
}
