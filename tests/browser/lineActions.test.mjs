// The line-action pickers, editors and dialog in headless Chromium with the real component kit: which
// actions each picker lists, what each editor writes for given input (and refuses with which warning),
// the dialog adding background music, and the editor of a nested list of system actions.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { build } from 'esbuild';
import { launchBrowser } from './browser.mjs';
import { DOCS_BASE_URL } from '../../web/editor/shell/addresses.js';

const ORIGIN = 'http://vlm.test';
const ENTRY = `
import { createComponentElement } from './web/ui/framework/createComponentElement.js';
import { createGlobalUIManager, defineComponentLibrary } from './web/ui/index.js';
import { LINE_ACTION_COMPONENTS } from './web/editor/scenes/actions/index.js';
defineComponentLibrary();
const globalUI = createGlobalUIManager(document.body.appendChild(document.createElement('lmcr-global-ui')));
window.alerts = [];
window.opened = [];
window.ui = globalUI;
const appService = {
  showAlert: (options) => { window.alerts.push(options); return globalUI.showAlert(options); },
  openUrl: (url) => { window.opened.push(url); },
};
for (const definition of Object.values(LINE_ACTION_COMPONENTS)) {
  customElements.define(definition.schema.componentName, createComponentElement(definition, { appService }));
}
window.frames2 = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
window.mount = async (tag, props) => {
  const element = document.createElement(tag);
  Object.assign(element, props);
  window.events = [];
  for (const type of ['submit', 'actions-change', 'action-delete', 'close', 'temporary-presentation-state-change', 'action-select']) {
    element.addEventListener(type, (event) => window.events.push({ type, detail: event.detail }));
  }
  document.body.append(element);
  await window.frames2();
  return element;
};
window.ready = true;
`;

let browser;
let bundle;
before(async () => {
  const result = await build({
    stdin: { contents: ENTRY, resolveDir: new URL('../..', import.meta.url).pathname, loader: 'js' },
    bundle: true, format: 'esm', write: false, logLevel: 'error',
  });
  bundle = result.outputFiles[0].text;
  browser = await launchBrowser();
});
after(() => browser?.close());

async function openPage() {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.route(`${ORIGIN}/**`, (route) => (route.request().url().endsWith('/bundle.js')
    ? route.fulfill({ contentType: 'text/javascript', body: bundle })
    : route.fulfill({ contentType: 'text/html', body: '<!doctype html><meta charset="utf-8"><body></body><script type="module" src="/bundle.js"></script>' })));
  await page.goto(`${ORIGIN}/`);
  await page.waitForFunction(() => window.ready);
  return { page, errors };
}

let shared;
const page = async () => {
  shared ??= await openPage();
  return shared.page;
};

describe('pickers', () => {
  test('each picker lists its groups and ids; hidden, allowed and the never-offered conditional', async () => {
    const p = await page();
    const cases = [
      { props: {}, rows: ['Dialogue', '2', 'Visual', '28', '4', '7', '8', 'Audio', '5', '6', 'Navigation', '3', '9', '10', '24', '11', 'Logic', '17'] },
      { props: { allowedModes: ['bgm'] }, rows: ['Audio', '5'] },
      { props: { allowedModes: ['conditional', 'bgm'], hiddenModes: ['bgm'] }, rows: [] },
      {
        props: { actionsType: 'system', hiddenModes: ['toggleAutoMode', 'toggleSkipMode', 'startSkipMode', 'stopSkipMode', 'toggleDialogueUI', 'setDialogueTextSpeed'] },
        rows: ['Story', '12', '10', '24', '19', 'Layers', '15', '16', 'Logic', '17', 'Confirm Dialog', '20', '21', 'Save / Load', '22', '23',
          'runtime-08', 'runtime-09', 'runtime-10', 'Sound', 'runtime-05', 'runtime-06', 'Menu', 'runtime-11', 'runtime-12'],
      },
    ];
    for (const { props, rows } of cases) {
      const listed = await p.evaluate(async (given) => {
        const picker = await window.mount('vlm-command-line-actions', given);
        const out = [...picker.shadowRoot.querySelectorAll('.groupHeader, .pick')].map((node) => (node.classList.contains('pick') ? node.dataset.id : node.textContent));
        picker.remove();
        return out;
      }, props);
      assert.deepEqual(listed, rows, JSON.stringify(props));
    }
    const labels = await p.evaluate(async () => {
      const picker = await window.mount('vlm-command-line-actions', { actionsType: 'system', allowedModes: ['rollbackByOffset', 'setMusicVolume'] });
      picker.shadowRoot.querySelector('.pick[data-id="runtime-06"]').click();
      const out = [[...picker.shadowRoot.querySelectorAll('.pick')].map((node) => node.textContent), window.events];
      picker.remove();
      return out;
    });
    assert.deepEqual(labels, [['Rollback', 'Set Music Volume'], [{ type: 'action-select', detail: { id: 'runtime-06', actionType: 'setMusicVolume' } }]]);
  });
});

const VARIABLES = {
  hp: { type: 'variable', name: 'HP', variableType: 'number' },
  flag: { type: 'variable', name: 'Flag', variableType: 'boolean' },
  mood: { type: 'variable', name: 'Mood', variableType: 'string', isEnum: true, enumValues: ['calm', 'angry'] },
};

const SPEAKERS = {
  c1: { name: 'Aki', spriteGroups: [{ id: 'g1', name: 'Face' }], sprites: { items: { sp1: { type: 'image', name: 'Calm' }, sp2: { type: 'image', name: 'Smile' } } } },
  c2: { name: 'Ren', sprites: { items: { x1: { type: 'image', name: 'Plain' } } } },
};

/** Mounts an editor, sends its forms' actions in turn, returns what it emitted and the warnings shown. */
async function runEditor(p, tag, props, steps) {
  return p.evaluate(async ([name, given, actions]) => {
    window.alerts = [];
    const editor = await window.mount(name, given);
    for (const step of actions) {
      const root = editor.shadowRoot;
      if (step.click) root.querySelectorAll(step.click)[step.index ?? 0].click();
      else {
        root.querySelector(step.form).dispatchEvent(new CustomEvent('form-action', {
          detail: { actionId: step.actionId ?? 'submit', values: step.values, valid: true }, bubbles: true, composed: true,
        }));
      }
      await window.frames2();
    }
    await Promise.resolve();
    const labels = [...editor.shadowRoot.querySelectorAll('.itemLabel')].map((node) => node.textContent);
    const fields = [...(editor.shadowRoot.querySelector('#form')?.shadowRoot ?? editor.shadowRoot).querySelectorAll('[data-field]')].map((node) => node.dataset.field);
    editor.remove();
    return {
      submitted: window.events.filter((event) => event.type === 'submit').map((event) => event.detail),
      alerts: window.alerts.map((alert) => [alert.title, alert.message]),
      labels,
      fields,
      presented: window.events.filter((event) => event.type === 'temporary-presentation-state-change').map((event) => event.detail.presentationState),
    };
  }, [tag, props, steps]);
}

const submit = (values) => ({ form: '#form', values });
const saveItem = (values) => ({ form: '#itemForm', actionId: 'save', values });

describe('editors', () => {
  test('editor input to payload, and the refusals with their warnings', async () => {
    const p = await page();
    const cases = [
      { name: 'rollback 0 is written as -1', tag: 'vlm-command-line-rollback-by-offset', steps: [submit({ offset: 0 })], submitted: [{ rollbackByOffset: { offset: -1 } }] },
      ...[['n1', ['clearPage'], ['append']], ['a1', ['append'], ['clearPage']], ['', ['append'], ['clearPage']]].map(([resourceId, shown, hidden]) => ({
        name: `a dialogue on layout "${resourceId}" asks only what its mode takes`, tag: 'vlm-command-line-dialogue-box',
        props: {
          layouts: { a1: { name: 'Adv', layoutType: 'dialogue-adv' }, n1: { name: 'Nvl', layoutType: 'dialogue-nvl' } },
          dialogue: { ui: { resourceId }, content: [{ text: 'Hi' }] },
        },
        steps: [], shown: [...shown, 'persistCharacter'], hidden,
      })),
      { name: 'a blank slot is left out', tag: 'vlm-command-line-save-slot', props: { saveSlot: { slot: 'old' } }, steps: [submit({ slotId: '  ' })], submitted: [{ saveSlot: {} }] },
      {
        name: 'a runtime setting taking the event value', tag: 'vlm-command-line-runtime-action', props: { actionType: 'setSoundVolume' },
        steps: [submit({ source: 'current' })], submitted: [{ setSoundVolume: { value: '_event.value' } }],
      },
      {
        name: 'a setting without input', tag: 'vlm-command-line-runtime-action', props: { actionType: 'incrementSaveLoadPagination' },
        steps: [submit({})], submitted: [{ incrementSaveLoadPagination: {} }],
      },
      {
        name: 'divide with roundTo 13 is refused', tag: 'vlm-command-line-update-variable', props: { variables: VARIABLES },
        steps: [{ click: '#addItem' }, saveItem({ variableId: 'hp', op: 'divide', value: '3', roundTo: 13 })],
        alerts: [['Warning', 'Variable operation value is invalid.']],
      },
      {
        name: 'divide by 0 is refused', tag: 'vlm-command-line-update-variable', props: { variables: VARIABLES },
        steps: [{ click: '#addItem' }, saveItem({ variableId: 'hp', op: 'divide', value: '0' })],
        alerts: [['Warning', 'Variable operation value is invalid.']],
      },
      {
        name: 'no operation left', tag: 'vlm-command-line-update-variable', props: { variables: VARIABLES },
        steps: [submit({})], alerts: [['Warning', 'Please add at least one valid variable operation.']],
      },
      {
        name: 'an increment without value, a divide with its default rounding', tag: 'vlm-command-line-update-variable',
        props: { variables: VARIABLES, updateVariable: { id: 'u1', operations: [] } },
        steps: [
          { click: '#addItem' }, saveItem({ variableId: 'hp', op: 'increment', value: '' }),
          { click: '#addItem' }, saveItem({ variableId: 'hp', op: 'divide', value: '4', roundTo: '' }),
          submit({}),
        ],
        submitted: [{ updateVariable: { id: 'u1', operations: [{ variableId: 'hp', op: 'increment' }, { variableId: 'hp', op: 'divide', value: 4, roundTo: 2 }] } }],
      },
      {
        name: 'the default branch stays last', tag: 'vlm-command-line-conditional',
        props: {
          variables: VARIABLES,
          conditional: { branches: [{ when: { eq: [{ var: 'variables.hp' }, 1] }, actions: { nextLine: {}, updateVariable: { id: 'x', operations: [] } } }, { when: { neq: [{ var: 'variables.flag' }, true] }, actions: {} }] },
        },
        steps: [
          { click: '.editItem', index: 0 }, saveItem({ isDefault: true }),
          { click: '#addItem' }, saveItem({ isDefault: false, variableId: 'mood', operator: 'eq', value: 'calm' }),
          { click: '#addItem' }, saveItem({ isDefault: false, variableId: 'mood', operator: 'eq', value: 'sad' }),
          submit({}),
        ],
        alerts: [['Warning', 'Please complete the condition']],
        labels: ['Flag Does Not Equal true · No actions', 'Mood Equals calm · No actions', 'Default · 1 action'],
        submitted: [{ conditional: { branches: [
          { when: { neq: [{ var: 'variables.flag' }, true] }, actions: {} },
          { when: { eq: [{ var: 'variables.mood' }, 'calm'] }, actions: {} },
          { actions: { updateVariable: { id: 'x', operations: [] } } },
        ] } }],
      },
      {
        name: 'a second default branch is refused; the first keeps its actions', tag: 'vlm-command-line-conditional',
        props: {
          variables: VARIABLES,
          conditional: { branches: [{ when: { eq: [{ var: 'variables.hp' }, 1] }, actions: {} }, { actions: { updateVariable: { id: 'x', operations: [] } } }] },
        },
        steps: [{ click: '.editItem', index: 0 }, saveItem({ isDefault: true }), { click: '#addItem' }, saveItem({ isDefault: true }), submit({})],
        alerts: [['Warning', 'There is already a default branch: edit that one instead.'], ['Warning', 'There is already a default branch: edit that one instead.']],
        labels: ['HP Equals 1 · No actions', 'Default · 1 action'],
        submitted: [{ conditional: { branches: [
          { when: { eq: [{ var: 'variables.hp' }, 1] }, actions: {} }, { actions: { updateVariable: { id: 'x', operations: [] } } },
        ] } }],
      },
      {
        name: 'a condition compares with a value of its variable\'s type; a number that is none is refused', tag: 'vlm-command-line-conditional',
        props: { variables: VARIABLES, conditional: { branches: [] } },
        steps: [
          { click: '#addItem' }, saveItem({ isDefault: false, variableId: 'hp', operator: 'eq', value: '' }),
          saveItem({ isDefault: false, variableId: 'hp', operator: 'eq', value: 'many' }),
          saveItem({ isDefault: false, variableId: 'hp', operator: 'neq', value: '7' }),
          { click: '#addItem' }, saveItem({ isDefault: false, variableId: 'flag', operator: 'eq', value: true }),
          { click: '#addItem' }, saveItem({ isDefault: false, variableId: 'mood', operator: 'eq', value: 'angry' }),
          submit({}),
        ],
        alerts: [['Warning', 'Please complete the condition'], ['Warning', 'Please complete the condition']],
        labels: ['HP Does Not Equal 7 · No actions', 'Flag Equals true · No actions', 'Mood Equals angry · No actions'],
        submitted: [{ conditional: { branches: [
          { when: { neq: [{ var: 'variables.hp' }, 7] }, actions: {} },
          { when: { eq: [{ var: 'variables.flag' }, true] }, actions: {} },
          { when: { eq: [{ var: 'variables.mood' }, 'angry'] }, actions: {} },
        ] } }],
      },
      {
        name: 'choices: the last item is never deleted; a section target needs a scene', tag: 'vlm-command-line-choices',
        props: { layouts: { c1: { name: 'Choice', layoutType: 'choice' } } },
        steps: [
          { click: '.deleteItem', index: 0 }, { click: '.deleteItem', index: 0 },
          { click: '.editItem', index: 0 }, saveItem({ content: 'Go', target: 'section', sceneId: '' }),
          submit({ resourceId: '' }), submit({ resourceId: 'c1' }),
        ],
        alerts: [['Warning', 'Please select a scene'], ['Warning', 'Please select a choice layout']],
        labels: ['Choice 2'],
        submitted: [{ choice: { resourceId: 'c1', items: [{ content: 'Choice 2', events: { click: { actions: { nextLine: {} } } } }] } }],
      },
      {
        name: 'a character with the sprite of its group, shown in the preview before saving', tag: 'vlm-command-line-characters',
        props: { characters: { c1: { name: 'Aki', spriteGroups: [{ id: 'g1', name: 'Face', tags: ['t'] }], sprites: { items: { sp1: { type: 'image', name: 'Smile' } } } } } },
        steps: [{ click: '#addItem' }, saveItem({ id: 'c1', 'sprite:c1:g1': 'sp1', transformId: 't1', spriteName: 'smile', animationId: 'in' }), submit({})],
        labels: ['Aki'],
        presented: [{ character: { items: [{ id: 'c1', transformId: 't1', sprites: [{ id: 'g1', resourceId: 'sp1' }], spriteName: 'smile', animations: { resourceId: 'in' } }] } }],
        submitted: [{ character: { items: [{ id: 'c1', transformId: 't1', sprites: [{ id: 'g1', resourceId: 'sp1' }], spriteName: 'smile', animations: { resourceId: 'in' } }] } }],
      },
      {
        name: "the speaker's sprite, picked from that character's sprites; another speaker drops it", tag: 'vlm-command-line-dialogue-box',
        props: {
          characters: SPEAKERS, layouts: { d1: { name: 'ADV', layoutType: 'dialogue-adv' } },
          dialogue: { mode: 'adv', ui: { resourceId: 'd1' }, characterId: 'c1', character: { sprite: { transformId: 't0', items: [{ id: 'g1', resourceId: 'sp1' }] } }, content: [{ text: 'Hi' }] },
        },
        steps: [
          submit({ resourceId: 'd1', characterId: 'c1', 'sprite:c1:g1': 'sp2', 'sprite:c2:default': 'x1', spriteTransformId: 't1', spriteAnimationId: 'in', persistCharacter: true }),
          submit({ resourceId: 'd1', characterId: 'c2', 'sprite:c1:g1': 'sp2', customName: ' Boss ' }),
        ],
        shown: ['sprite:c1:g1', 'spriteTransformId', 'spriteAnimationId'], hidden: ['sprite:c2:default'],
        submitted: [
          { dialogue: { mode: 'adv', ui: { resourceId: 'd1' }, characterId: 'c1', character: { sprite: { transformId: 't1', items: [{ id: 'g1', resourceId: 'sp2' }], animations: { resourceId: 'in' } } }, persistCharacter: true, content: [{ text: 'Hi' }] } },
          { dialogue: { mode: 'adv', ui: { resourceId: 'd1' }, characterId: 'c2', character: { name: 'Boss' }, persistCharacter: false, content: [{ text: 'Hi' }] } },
        ],
      },
      {
        name: 'choices: an item going to a section with its transition animation', tag: 'vlm-command-line-choices',
        props: {
          layouts: { c1: { name: 'Choice', layoutType: 'choice' } }, scenes: { a: { name: 'A', sections: { items: { s1: { name: 'One' } } } } },
          choice: { resourceId: 'c1', items: [{ content: 'Stay', events: { click: { actions: { nextLine: {} } } } }] },
        },
        steps: [
          { click: '#addItem' }, { click: '.editItem', index: 1 }, saveItem({ content: 'Leave', target: 'section', sceneId: 'a', sectionId: '' }),
          saveItem({ content: 'Leave', target: 'section', sceneId: 'a', sectionId: 's1', animationId: 'fade' }), submit({ resourceId: 'c1' }),
        ],
        alerts: [['Warning', 'Please select a section']],
        labels: ['Stay', 'Leave'],
        submitted: [{ choice: { resourceId: 'c1', items: [
          { content: 'Stay', events: { click: { actions: { nextLine: {} } } } },
          { content: 'Leave', events: { click: { actions: { sectionTransition: { sceneId: 'a', sectionId: 's1', screen: { animations: { resourceId: 'fade' } } } } } } },
        ] } }],
      },
      {
        name: 'a visual without a transform is refused', tag: 'vlm-command-line-visual',
        props: {
          images: { i1: { type: 'image', name: 'Sky' } }, transforms: { t1: { type: 'transform', name: 'Centre' } },
          visual: { items: [{ id: 'v1', resourceId: 'i1', transformId: '' }] },
        },
        steps: [
          submit({}), { click: '.editItem' }, saveItem({ resourceId: 'i1', transformId: '' }), saveItem({ resourceId: 'i1', transformId: 't1' }), submit({}),
        ],
        alerts: [['Warning', 'Transform is required.'], ['Warning', 'Transform is required.']],
        submitted: [{ visual: { items: [{ id: 'v1', resourceId: 'i1', transformId: 't1' }] } }],
      },
      {
        name: 'reset story at a section of another scene', tag: 'vlm-command-line-reset-story-at-section',
        props: { scenes: { a: { name: 'A', sections: { items: { s1: { name: 'One' } } } }, b: { name: 'B', sections: { items: { s2: {} } } } } },
        steps: [submit({ sceneId: 'a', sectionId: 's2' }), submit({ sceneId: 'b', sectionId: 's2', animationId: 'fade' })],
        alerts: [['Warning', 'Please select a valid section for selected scene']],
        submitted: [{ resetStoryAtSection: { sectionId: 's2', screen: { animations: { resourceId: 'fade' } } } }],
      },
    ];
    for (const { name, tag, props = {}, steps, submitted = [], alerts = [], labels, presented, shown, hidden = [] } of cases) {
      const result = await runEditor(p, tag, props, steps);
      if (shown) assert.deepEqual(shown.filter((field) => !result.fields.includes(field)), [], name);
      assert.deepEqual(hidden.filter((field) => result.fields.includes(field)), [], name);
      if (presented) assert.deepEqual(result.presented, presented, name);
      assert.deepEqual(result.submitted, submitted, name);
      assert.deepEqual(result.alerts, alerts, name);
      if (labels) assert.deepEqual(result.labels, labels, name);
    }
  });
});

describe('actions dialog', () => {
  test('adding background music through "+" and the picker emits its actions-change; Delete on right click', async () => {
    const p = await page();
    const result = await p.evaluate(async () => {
      const dialog = await window.mount('vlm-system-actions', {
        actions: { background: { resourceId: 'img1', loop: false } },
        ui: { sounds: { s1: { type: 'sound', name: 'Theme' } }, images: { img1: { name: 'Park' } } },
      });
      dialog.open({ mode: 'list', actions: dialog.actions });
      await window.frames2();
      const root = dialog.shadowRoot;
      const before = [...root.querySelectorAll('.actionRow')].map((row) => row.textContent);
      root.querySelector('#add').click();
      await window.frames2();
      root.querySelector('vlm-command-line-actions').shadowRoot.querySelector('.pick[data-id="5"]').click();
      await window.frames2();
      const editor = root.querySelector('vlm-command-line-bgm');
      const title = editor.shadowRoot.querySelector('.title').textContent;
      root.querySelector('#help').click();
      editor.shadowRoot.querySelector('#form').dispatchEvent(new CustomEvent('form-action', {
        detail: { actionId: 'submit', values: { resourceId: 's1', loop: true, volume: 80, startDelayMs: '' } }, bubbles: true, composed: true,
      }));
      await window.frames2();
      const changes = window.events.filter((event) => event.type === 'actions-change').map((event) => event.detail);
      dialog.open({ mode: 'list', actions: { background: {}, bgm: changes[0].bgm } });
      await window.frames2();
      const after = [...root.querySelectorAll('.actionRow')].map((row) => row.textContent);
      root.querySelectorAll('.actionRow')[1].dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
      await window.frames2();
      root.querySelector('#deleteAction').click();
      await window.frames2();
      const left = [...root.querySelectorAll('.actionRow')].map((row) => row.textContent);
      dialog.remove();
      return { before, title, opened: window.opened, changes, after, deletes: window.events.filter((event) => event.type === 'action-delete').map((event) => event.detail), left };
    });
    assert.deepEqual(result.before, ['BackgroundPark']);
    assert.equal(result.title, 'BGM');
    assert.deepEqual(result.opened, [`${DOCS_BASE_URL}/actions/#bgm`]);
    assert.deepEqual(result.changes, [{ bgm: { resourceId: 's1', loop: true, volume: 80, startDelayMs: 0 } }]);
    assert.deepEqual(result.after, ['BackgroundClear', 'BGMTheme']);
    assert.deepEqual(result.deletes, [{ actionType: 'bgm' }]);
    assert.deepEqual(result.left, ['BackgroundClear']);
    assert.deepEqual(shared.errors, []);
  });

  test('a condition\'s value field follows the chosen variable: a number, a switch, the enumeration\'s values', async () => {
    const p = await page();
    const shown = await p.evaluate(async (variables) => {
      const editor = await window.mount('vlm-command-line-conditional', { variables, conditional: { branches: [] } });
      editor.shadowRoot.querySelector('#addItem').click();
      await window.frames2();
      const out = {};
      for (const variableId of ['hp', 'flag', 'mood']) {
        const form = editor.shadowRoot.querySelector('#itemForm');
        form.dispatchEvent(new CustomEvent('form-change', {
          detail: { name: 'variableId', values: { isDefault: false, variableId, operator: 'eq', value: 'left over' } }, bubbles: true, composed: true,
        }));
        await window.frames2();
        const field = editor.shadowRoot.querySelector('#itemForm').shadowRoot.querySelector('[data-field="value"]');
        out[variableId] = { tag: field.localName, options: (field.options ?? []).map((option) => option.label), value: editor.deps.store.getState().draftValues.value };
      }
      editor.remove();
      return out;
    }, VARIABLES);
    assert.deepEqual(shown, {
      hp: { tag: 'lmcr-input-number', options: [], value: '' },
      flag: { tag: 'lmcr-checkbox', options: [], value: false },
      mood: { tag: 'lmcr-select', options: ['calm', 'angry'], value: 'calm' },
    });
  });

  test('Escape closes what lies on top first: a warning or a select\'s list, then the dialog', async () => {
    const p = await page();
    await p.evaluate(async () => {
      const dialog = await window.mount('vlm-system-actions', { ui: { sounds: { s1: { type: 'sound', name: 'Theme' } } } });
      dialog.open({ mode: 'bgm', actions: {} });
      await window.frames2();
    });
    const closes = () => p.evaluate(() => window.events.filter((event) => event.type === 'close').length);
    const steps = [
      ['a warning', () => p.evaluate(() => { window.alertShown = window.ui.showAlert({ title: 'Warning', message: 'Please select a scene' }); }), () => p.locator('lmcr-global-ui .message').waitFor({ state: 'detached' })],
      ['a select\'s list', () => p.locator('vlm-command-line-bgm [data-field="resourceId"] #trigger').click(), () => p.locator('vlm-command-line-bgm [data-field="resourceId"] .option').first().waitFor({ state: 'hidden' })],
    ];
    for (const [what, show, gone] of steps) {
      await show();
      await p.keyboard.press('Escape');
      await gone();
      assert.equal(await closes(), 0, what);
      assert.equal(await p.locator('vlm-system-actions vlm-command-line-bgm').count(), 1, what);
    }
    await p.keyboard.press('Escape');
    assert.equal(await closes(), 1);
    await p.evaluate(() => document.querySelector('vlm-system-actions').remove());
  });

  test('each editor opened from either picker is titled as the picker names it', async () => {
    const p = await page();
    const mismatches = await p.evaluate(async () => {
      const found = [];
      for (const actionsType of ['line', 'system']) {
        const dialog = await window.mount('vlm-system-actions', { actionsType });
        const root = dialog.shadowRoot;
        dialog.open({ mode: 'picker', actions: {} });
        await window.frames2();
        const picks = [...root.querySelector('vlm-command-line-actions').shadowRoot.querySelectorAll('.pick')].map((node) => [node.dataset.id, node.textContent]);
        for (const [id, label] of picks) {
          dialog.open({ mode: 'picker', actions: {} });
          await window.frames2();
          root.querySelector('vlm-command-line-actions').shadowRoot.querySelector(`.pick[data-id="${id}"]`).click();
          await window.frames2();
          const titles = [root.querySelector('.dialogTitle').textContent, root.querySelector('#editorHost > *').shadowRoot.querySelector('.title').textContent];
          if (titles.some((title) => title !== label)) found.push({ actionsType, label, titles });
        }
        dialog.remove();
      }
      return found;
    });
    assert.deepEqual(mismatches, []);
  });

  test('a confirm dialog gets its confirm actions from a nested system picker; cancel actions only when given', async () => {
    const p = await page();
    const result = await p.evaluate(async () => {
      window.alerts = [];
      const editor = await window.mount('vlm-command-line-show-confirm-dialog', { layouts: { d1: { name: 'Ask', layoutType: 'confirmDialog' } } });
      const [confirm] = editor.shadowRoot.querySelectorAll('vlm-system-actions');
      confirm.shadowRoot.querySelector('#add').click();
      await window.frames2();
      const picker = confirm.shadowRoot.querySelector('vlm-command-line-actions');
      const offered = [...picker.shadowRoot.querySelectorAll('.groupHeader')].map((node) => node.textContent);
      picker.shadowRoot.querySelector('.pick[data-id="12"]').click();
      await window.frames2();
      confirm.shadowRoot.querySelector('vlm-command-line-next-line').shadowRoot.querySelector('#form').dispatchEvent(new CustomEvent('form-action', {
        detail: { actionId: 'submit', values: {} }, bubbles: true, composed: true,
      }));
      await window.frames2();
      const form = editor.shadowRoot.querySelector('#form');
      for (const resourceId of ['', 'd1']) {
        form.dispatchEvent(new CustomEvent('form-action', { detail: { actionId: 'submit', values: { resourceId } }, bubbles: true, composed: true }));
        await window.frames2();
      }
      editor.remove();
      return { offered, alerts: window.alerts.map((alert) => alert.message), submitted: window.events.filter((event) => event.type === 'submit').map((event) => event.detail) };
    });
    assert.deepEqual(result.offered, ['Story', 'Dialogue', 'Layers', 'Logic', 'Confirm Dialog', 'Save / Load', 'Sound', 'Menu']);
    assert.deepEqual(result.alerts, ['Please select a layout']);
    assert.deepEqual(result.submitted, [{ showConfirmDialog: { resourceId: 'd1', confirmActions: { nextLine: {} } } }]);
  });

  test('a conditional branch takes only section transitions, resets and variable updates as its actions', async () => {
    const p = await page();
    const result = await p.evaluate(async (variables) => {
      const scenes = { a: { name: 'A', sections: { items: { s1: { name: 'One' } } } } };
      const editor = await window.mount('vlm-command-line-conditional', { variables, scenes });
      const root = editor.shadowRoot;
      root.querySelector('#addItem').click();
      await window.frames2();
      const nested = root.querySelector('#draftActions');
      nested.shadowRoot.querySelector('#add').click();
      await window.frames2();
      const picker = nested.shadowRoot.querySelector('vlm-command-line-actions');
      const offered = [...picker.shadowRoot.querySelectorAll('.pick')].map((node) => node.dataset.id);
      picker.shadowRoot.querySelector('.pick[data-id="10"]').click();
      await window.frames2();
      nested.shadowRoot.querySelector('vlm-command-line-section-transition').shadowRoot.querySelector('#form').dispatchEvent(new CustomEvent('form-action', {
        detail: { actionId: 'submit', values: { sceneId: 'a', sectionId: 's1' } }, bubbles: true, composed: true,
      }));
      await window.frames2();
      const send = (selector, detail) => root.querySelector(selector).dispatchEvent(new CustomEvent('form-action', { detail, bubbles: true, composed: true }));
      send('#itemForm', { actionId: 'save', values: { isDefault: false, variableId: 'hp', operator: 'neq', value: '3' } });
      await window.frames2();
      send('#form', { actionId: 'submit', values: {} });
      await window.frames2();
      editor.remove();
      return { offered, submitted: window.events.filter((event) => event.type === 'submit').map((event) => event.detail) };
    }, VARIABLES);
    assert.deepEqual(result.offered, ['10', '24', '17']);
    assert.deepEqual(result.submitted, [{ conditional: { branches: [
      { when: { neq: [{ var: 'variables.hp' }, 3] }, actions: { sectionTransition: { sceneId: 'a', sectionId: 's1' } } },
    ] } }]);
  });

  test('the surface: centred 800 by 80vh, or along the left at 50vw; Escape closes', async () => {
    const p = await page();
    const sizes = await p.evaluate(async () => {
      const measure = async (variant) => {
        const dialog = await window.mount('vlm-system-actions', { actions: {}, variant });
        dialog.open({ mode: 'list', actions: {} });
        await window.frames2();
        const panel = dialog.shadowRoot.querySelector('vlm-system-actions-dialog-surface').shadowRoot.querySelector('#panel');
        const box = panel.getBoundingClientRect();
        const centred = Math.abs(box.left + box.width / 2 - innerWidth / 2) < 1 && Math.abs(box.top + box.height / 2 - innerHeight / 2) < 1;
        const out = [panel.style.width, panel.style.height, centred ? 'centred' : `${box.left}px`];
        window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
        await window.frames2();
        out.push(window.events.map((event) => event.type).join(','));
        dialog.remove();
        return out;
      };
      return [await measure(undefined), await measure('scene-editor-left')];
    });
    assert.deepEqual(sizes, [['800px', '80vh', 'centred', 'close'], ['50vw', '100vh', '0px', 'close']]);
  });
});

describe('system actions editor', () => {
  test('lists the given actions with their summaries; "+" offers only system actions; Submit emits the whole list', async () => {
    const p = await page();
    const result = await p.evaluate(async () => {
      const rows = (editor) => [...editor.shadowRoot.querySelector('#actions').shadowRoot.querySelectorAll('.actionRow')].map((row) => row.textContent);
      const editor = await window.mount('vlm-command-line-system-actions', {
        actions: { rollbackByOffset: { offset: -2 }, pushOverlay: { resourceId: 'l1' } },
        layouts: { l1: { name: 'Pause' } },
      });
      const shown = rows(editor);
      const inline = editor.shadowRoot.querySelector('#actions');
      inline.shadowRoot.querySelector('#add').click();
      await window.frames2();
      const picker = inline.shadowRoot.querySelector('vlm-command-line-actions').shadowRoot;
      const headers = [...picker.querySelectorAll('.groupHeader')].map((node) => node.textContent);
      const lineKinds = ['dialogue', 'background', 'character', 'bgm', 'choice'].filter((kind) => picker.querySelector(`.pick[data-kind="${kind}"]`));
      picker.querySelector('.pick[data-id="12"]').click();
      await window.frames2();
      inline.shadowRoot.querySelector('vlm-command-line-next-line').shadowRoot.querySelector('#form').dispatchEvent(new CustomEvent('form-action', {
        detail: { actionId: 'submit', values: {} }, bubbles: true, composed: true,
      }));
      await window.frames2();
      const added = rows(editor);
      inline.shadowRoot.querySelectorAll('.actionRow')[0].dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
      await window.frames2();
      inline.shadowRoot.querySelector('#deleteAction').click();
      await window.frames2();
      editor.shadowRoot.querySelector('#form').shadowRoot.querySelector('[data-testid="submit"]').click();
      await window.frames2();
      editor.remove();
      return { shown, headers, lineKinds, added, events: window.events.map((event) => [event.type, event.detail]) };
    });
    assert.deepEqual(result.shown, ['Rollback-2', 'Push OverlayPause']);
    assert.deepEqual(result.headers, ['Story', 'Dialogue', 'Layers', 'Logic', 'Confirm Dialog', 'Save / Load', 'Sound', 'Menu']);
    assert.deepEqual(result.lineKinds, []);
    assert.deepEqual(result.added, ['Rollback-2', 'Push OverlayPause', 'Next Line']);
    assert.deepEqual(result.events, [['submit', { actions: { pushOverlay: { resourceId: 'l1' }, nextLine: {} } }]]);
  });

  test('"Actions" in the breadcrumb goes back; a preview change from a nested editor reaches the page', async () => {
    const p = await page();
    const events = await p.evaluate(async () => {
      const editor = await window.mount('vlm-command-line-system-actions', { actions: {} });
      editor.addEventListener('back-to-actions', (event) => window.events.push({ type: event.type, detail: event.detail }));
      const presentationState = { background: { resourceId: 'img1' } };
      editor.shadowRoot.querySelector('#actions').shadowRoot.querySelector('#editorHost').dispatchEvent(
        new CustomEvent('temporary-presentation-state-change', { detail: { presentationState }, bubbles: true, composed: true }),
      );
      editor.shadowRoot.querySelector('#back').click();
      editor.remove();
      return window.events.map((event) => [event.type, event.detail]);
    });
    assert.deepEqual(events, [
      ['temporary-presentation-state-change', { presentationState: { background: { resourceId: 'img1' } } }],
      ['back-to-actions', {}],
    ]);
    assert.deepEqual(shared.errors, []);
  });
});

describe('section pickers', () => {
  const SCENES = {
    title: { name: 'Title', sections: { items: { t1: { name: 'Section 1' } } } },
    prologue: { name: 'Prologue', sections: { items: { p1: { name: 'Section 1' }, p2: { name: 'Cliffs' } } } },
  };

  test('the section list offers only the chosen scene\'s sections', async () => {
    // A page of its own: the warnings other tests leave open would cover the fields.
    const { page: p } = await openPage();
    const cases = [
      { tag: 'vlm-command-line-section-transition', props: { scenes: SCENES } },
      { tag: 'vlm-command-line-reset-story-at-section', props: { scenes: SCENES } },
      {
        tag: 'vlm-command-line-choices', open: ['#addItem', '.editItem'], form: '#itemForm', choose: { target: 'Section Transition' },
        props: { scenes: SCENES, choice: { items: [{ content: 'Stay', events: { click: { actions: { nextLine: {} } } } }] } },
      },
    ];
    for (const { tag, props, open = [], form = '#form', choose = {} } of cases) {
      const editor = await p.evaluateHandle(([name, given]) => window.mount(name, given), [tag, props]);
      for (const selector of open) await editor.evaluate((element, s) => [...element.shadowRoot.querySelectorAll(s)].at(-1).click(), selector);
      const fields = p.locator(`${tag} ${form}`);
      const pick = async (field, label) => {
        await fields.locator(`[data-field="${field}"] #trigger`).click();
        await fields.locator(`[data-field="${field}"] .option`, { hasText: label }).click();
      };
      for (const [field, label] of Object.entries(choose)) await pick(field, label);
      const offered = () => fields.locator('[data-field="sectionId"]').evaluateAll((nodes) => nodes.map((node) => (node.options ?? []).map((option) => option.label)));
      assert.deepEqual(await offered(), [], `${tag}: no section before a scene`);
      await pick('sceneId', 'Prologue');
      assert.deepEqual(await offered(), [['Section 1', 'Cliffs']], tag);
      await pick('sceneId', 'Title');
      assert.deepEqual(await offered(), [['Section 1']], tag);
      await editor.evaluate((element) => element.remove());
    }
    await p.close();
  });
});
