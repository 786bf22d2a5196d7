// Writing in the scene editor page, in headless Chromium through the real bridge and SQLite: variable
// references typed with "/", the format buttons, the typed action editors, the save on blur after Preview
// was pressed with the editor unfocused (on Playwright's clock, paused so that no scheduled save can stand in
// for it), and what a new section's first line takes from the selected line. What is stored is read back
// from project.db with Python's sqlite3.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openStoryProject } from './storyProject.mjs';

const PROLOGUE = 'TCqgd9g8BGUq';
const PROLOGUE_FIRST_LINE = 'rnrHProq89m9';
const TITLE = 'iRTgNydNpCf2';
const TITLE_BACKGROUND = 'kvab7Hp7f9ph';

let story;
let page;
let project;
const draftsSince = (clock) => story.draftsSince(clock);
const lastClock = () => story.lastClock();

const editorPage = () => page.locator('vlm-scene-editor-lexical');
const documentEditor = () => editorPage().locator('vlm-scene-document-editor-lexical');
const paragraph = (index) => documentEditor().locator('.vlm-doc-editable p').nth(index);

async function openScene(sceneId) {
  await page.evaluate((p) => window.__velmora.appService.navigate('/project', { p }), project.id);
  await page.locator('vlm-project').waitFor({ state: 'attached' });
  await page.evaluate(([p, s]) => window.__velmora.appService.navigate('/project/scene-editor', { p, s }), [project.id, sceneId]);
  await editorPage().locator('.sectionTab').first().waitFor();
  await page.waitForFunction(() => document.querySelector('vlm-app')?.shadowRoot?.querySelector('vlm-scene-editor-lexical')?.deps?.store.getState().lines.length > 0);
}

const flush = () => editorPage().evaluate((element) => element.flushPending());
const storedLine = (lineId) => page.evaluate((id) => Object.values(window.__velmora.projectService.getRepositoryState().scenes.items)
  .flatMap((scene) => Object.values(scene.sections?.items ?? {})).flatMap((section) => Object.values(section.lines?.items ?? {}))
  .find((line) => line.id === id), lineId);

before(async () => {
  story = await openStoryProject({ prefix: 'vlm-scene-writing-', clock: true });
  ({ page, project } = story);
  await page.evaluate(async () => {
    const { projectService } = window.__velmora;
    await projectService.ensureRepository();
    const variable = (name, variableType, value, extra = {}) => ({ type: 'variable', name, description: '', scope: 'context', variableType, default: value, value, ...extra });
    await projectService.createVariable({ variableId: 'hpVar', data: variable('hp', 'number', 10), parentId: null, position: 'last' });
    await projectService.createVariable({ variableId: 'braveVar', data: variable('brave', 'boolean', false), parentId: null, position: 'last' });
    await projectService.createVariable({
      variableId: 'moodVar', data: variable('mood', 'string', 'calm', { isEnum: true, enumValues: ['calm', 'angry'] }), parentId: null, position: 'last',
    });
  });
});
after(() => story?.close());

describe('variable references', () => {
  test('"/" lists the variables by name and type; the chosen one is stored as a reference shown by name after a reload', async () => {
    await openScene(PROLOGUE);
    const since = lastClock();
    await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: -1 }), PROLOGUE_FIRST_LINE);
    await page.keyboard.type(' /');
    const menu = documentEditor().locator('.vlm-doc-menu');
    await menu.locator('.vlm-doc-menu-item').first().waitFor();
    const listed = () => menu.locator('.vlm-doc-menu-item').evaluateAll((rows) => rows.map((row) => [row.firstChild.textContent, row.querySelector('.vlm-doc-menu-suffix')?.textContent]));
    assert.deepEqual(await listed(), [['hp', 'number'], ['brave', 'boolean'], ['mood', 'string']]);
    // The menu opens under the typed "/", inside the document: not at the window's corner behind the sidebar.
    const [lineBox, menuBox] = [await paragraph(0).boundingBox(), await menu.boundingBox()];
    assert.ok(menuBox.y > lineBox.y + lineBox.height / 2 && menuBox.y <= lineBox.y + lineBox.height + 4, JSON.stringify({ lineBox, menuBox }));
    assert.ok(menuBox.x >= lineBox.x && menuBox.x < lineBox.x + lineBox.width, JSON.stringify({ lineBox, menuBox }));
    await page.keyboard.type('h');
    assert.deepEqual(await listed(), [['hp', 'number']]);
    await menu.locator('.vlm-doc-menu-item').first().dispatchEvent('mousedown');
    await page.keyboard.type('left');
    await flush();

    const stored = draftsSince(since).map((row) => JSON.stringify(row.payload)).join('\n');
    assert.ok(stored.includes('{"reference":{"resourceId":"hpVar"}}'), stored);
    const content = (await storedLine(PROLOGUE_FIRST_LINE)).actions.dialogue.content;
    const at = content.findIndex((item) => item.reference);
    assert.deepEqual(content.slice(at), [{ reference: { resourceId: 'hpVar' } }, { text: ' left' }]);

    await page.reload();
    await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
    await openScene(PROLOGUE);
    const chip = paragraph(0).locator('.mention-chip');
    assert.deepEqual(await chip.evaluate((node) => [node.textContent, node.dataset.vlmReferenceResourceId]), ['hp', 'hpVar']);
  });
});

describe('format buttons', () => {
  /** Types `word` and a blank at the start of the line and selects the word. */
  async function selectNewWord(lineId, word) {
    await documentEditor().evaluate((element, id) => element.focusLine({ lineId: id, cursorPosition: 0 }), lineId);
    await page.keyboard.type(`${word} `);
    await documentEditor().evaluate((element, id) => element.focusLine({ lineId: id, cursorPosition: 0 }), lineId);
    for (let i = 0; i < word.length; i += 1) await page.keyboard.press('Shift+ArrowRight');
  }

  // `look` is the drawn run's computed style that shows the format.
  const table = [
    { format: 'bold', style: { fontWeight: 'bold' }, look: ['weight', '700'] },
    { format: 'italic', style: { fontStyle: 'italic' }, look: ['fontStyle', 'italic'] },
    { format: 'underline', style: { textDecoration: 'underline' }, look: ['decoration', 'underline'] },
    { format: 'accent', style: { fill: '#b45309' }, look: ['color', 'rgb(180, 83, 9)'] },
  ];
  for (const { format, style, look } of table) {
    test(`${format} on a selection is stored on that run and shown`, async () => {
      await openScene(PROLOGUE);
      const lineId = PROLOGUE_FIRST_LINE;
      await selectNewWord(lineId, format);
      await editorPage().locator(`.formatButton[data-format="${format}"]`).dispatchEvent('pointerdown');
      await page.waitForFunction(([id, key]) => document.querySelector('vlm-app').shadowRoot.querySelector('vlm-scene-editor-lexical')
        .deps.store.getState().lines.find((line) => line.id === id).actions.dialogue.content.some((item) => item.textStyle?.[key]), [lineId, Object.keys(style)[0]]);
      await flush();
      const content = (await storedLine(lineId)).actions.dialogue.content;
      assert.deepEqual(content[0], { text: format, textStyle: style });
      const shown = await paragraph(0).locator('[data-lexical-text]').first().evaluate((node) => {
        const computed = getComputedStyle(node);
        return { text: node.textContent, color: computed.color, weight: computed.fontWeight, fontStyle: computed.fontStyle, decoration: computed.textDecorationLine };
      });
      assert.equal(shown.text, format);
      assert.equal(shown[look[0]], look[1], JSON.stringify(shown));
    });
  }
});

describe('action editors', () => {
  const actionsDialog = () => editorPage().locator('vlm-system-actions#actionsDialog');
  /** Opens the select of `field` in `form` and picks the option labelled `label`; returns both boxes. */
  async function pick(form, field, label) {
    const select = form.locator(`[data-field="${field}"]`);
    await select.locator('#trigger').click();
    const option = select.locator('.option', { hasText: label }).first();
    await option.waitFor();
    const boxes = { field: await select.locator('#trigger').boundingBox(), option: await select.locator('.option').first().boundingBox() };
    await option.click();
    return boxes;
  }
  const isUnder = ({ field, option }) => option.y >= field.y + field.height - 1 && option.y - (field.y + field.height) < 60
    && option.x >= field.x - 4 && option.x < field.x + field.width;

  test('update variable: a number, a switch and one of an enumeration\'s values are stored typed; each select opens under its field', async () => {
    await openScene(PROLOGUE);
    const since = lastClock();
    await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: 0 }), PROLOGUE_FIRST_LINE);
    await editorPage().locator('#addActionsButton').click();
    await actionsDialog().locator('vlm-command-line-actions .pick[data-id="17"]').click();
    const editor = actionsDialog().locator('vlm-command-line-update-variable');
    const item = editor.locator('#itemForm');
    const placements = [];
    // The operation list follows the chosen variable once the form has drawn again: it is read until it settles.
    const operationLabels = async (wanted) => {
      const read = () => item.locator('[data-field="op"] .option').evaluateAll((nodes) => nodes.map((node) => node.textContent));
      for (let i = 0; i < 40 && JSON.stringify(await read()) !== JSON.stringify(wanted); i += 1) await page.waitForTimeout(50);
      return read();
    };
    const operations = [
      async () => {
        placements.push(await pick(item, 'variableId', 'hp'));
        const numberOperations = ['Set to', 'Increment by', 'Decrement by', 'Multiply by', 'Divide by'];
        assert.deepEqual(await operationLabels(numberOperations), numberOperations);
        placements.push(await pick(item, 'op', 'Increment by'));
        await item.locator('[data-field="value"] input').fill('5');
      },
      async () => {
        placements.push(await pick(item, 'variableId', 'brave'));
        assert.deepEqual(await operationLabels(['Set to', 'Toggle']), ['Set to', 'Toggle']);
        await item.locator('[data-field="value"] input[type="checkbox"]').waitFor();
        assert.equal(await item.locator('[data-field="value"] input').isChecked(), true);
        await item.locator('[data-field="value"] input').click();
      },
      async () => {
        placements.push(await pick(item, 'variableId', 'mood'));
        placements.push(await pick(item, 'value', 'angry'));
      },
    ];
    for (const fill of operations) {
      await editor.locator('#addItem').click();
      await fill();
      await item.getByText('Save', { exact: true }).click();
      await item.waitFor({ state: 'detached' });
    }
    await editor.locator('#form').getByText('Submit', { exact: true }).click();
    const rows = await story.waitForDrafts(since, (list) => list.some((row) => row.type === 'line.update_actions'));
    const written = rows.find((row) => row.type === 'line.update_actions').payload.data.updateVariable.operations;
    assert.deepEqual(written, [
      { variableId: 'hpVar', op: 'increment', value: 5 },
      { variableId: 'braveVar', op: 'set', value: false },
      { variableId: 'moodVar', op: 'set', value: 'angry' },
    ]);
    for (const placement of placements) assert.ok(isUnder(placement), JSON.stringify(placement));
  });

  // Every change in a list editor reaches what the page hands to the canvas, and what the canvas draws, before
  // anything is saved; a cancelled item gives back the list as saved (the stored line while nothing was saved).
  const BLACK = 'YbmmjFaRCzhA';
  const [BOTTOM_LEFT, BOTTOM_CENTER] = ['wvkVsGYaiACT', '8To6ttrVysVB'];
  const LIST_EDITORS = [
    {
      kind: 'visual', pickId: '8', tag: 'vlm-command-line-visual',
      shown: (presentation) => presentation && presentation.visual.items.map((entry) => [entry.resourceId, entry.transformId]),
      steps: [
        ['a new item placed, no picture yet', async ({ editor, item }) => {
          await editor.locator('#addItem').click();
          await pick(item, 'transformId', 'Bottom Center');
        }, null],
        ['its picture chosen', ({ item }) => pick(item, 'resourceId', 'options_black_bg'), [[BLACK, BOTTOM_CENTER]]],
        ['placed elsewhere', ({ item }) => pick(item, 'transformId', 'Bottom Left'), [[BLACK, BOTTOM_LEFT]]],
        ['cancelled', ({ item }) => item.locator('[data-testid="cancel"]').click(), null],
        ['added again and saved', async ({ editor, item }) => {
          await editor.locator('#addItem').click();
          await pick(item, 'transformId', 'Bottom Center');
          await pick(item, 'resourceId', 'options_black_bg');
          await item.locator('[data-testid="save"]').click();
        }, [[BLACK, BOTTOM_CENTER]]],
        ['deleted', ({ editor }) => editor.locator('.deleteItem').first().click(), []],
      ],
    },
    {
      kind: 'choice', pickId: '3', tag: 'vlm-command-line-choices',
      shown: (presentation) => presentation && presentation.choice.items.map((entry) => entry.content),
      steps: [
        ['an item added', ({ editor }) => editor.locator('#addItem').click(), ['Choice 1', 'Choice 2', 'Choice 3']],
        ['the first one reworded', async ({ editor, item }) => {
          await editor.locator('.editItem').first().click();
          await item.locator('[data-field="content"] input').fill('Run');
        }, ['Run', 'Choice 2', 'Choice 3']],
        ['the rewording cancelled', ({ item }) => item.locator('[data-testid="cancel"]').click(), ['Choice 1', 'Choice 2', 'Choice 3']],
        ['the first one deleted', ({ editor }) => editor.locator('.deleteItem').first().click(), ['Choice 2', 'Choice 3']],
      ],
    },
  ];
  const pagePresentation = () => editorPage().evaluate((element) => element.deps.store.getState().presentation ?? null);
  // What the live canvas draws: the engine's presentation at the selected line, the editor's state laid over it.
  const canvasPresentation = () => page.evaluate(() => window.__velmora.graphicsService.engineSelectPresentationState() ?? null);
  /** Polls `read` until `shown` of it equals `expected`; returns the last value shown. */
  async function seenAs(read, shown, expected) {
    let seen;
    for (let i = 0; i < 100; i += 1) {
      seen = shown(await read());
      if (JSON.stringify(seen) === JSON.stringify(expected)) break;
      await new Promise((resolve) => { setTimeout(resolve, 50); });
    }
    return seen;
  }
  const itemsOrNull = (items) => (items?.length ? items : null);

  for (const { kind, pickId, tag, shown, steps } of LIST_EDITORS) {
    test(`the ${kind} editor: each change reaches the live canvas before it is saved`, async () => {
      await openScene(PROLOGUE);
      const since = lastClock();
      await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: 0 }), PROLOGUE_FIRST_LINE);
      await editorPage().locator('#addActionsButton').click();
      await actionsDialog().locator(`vlm-command-line-actions .pick[data-id="${pickId}"]`).click();
      const editor = actionsDialog().locator(tag);
      const parts = { editor, item: editor.locator('#itemForm') };
      for (const [step, act, expected] of steps) {
        await act(parts);
        assert.deepEqual(await seenAs(pagePresentation, shown, expected), expected, step);
        const drawn = (presentation) => itemsOrNull(presentation?.[kind] && shown(presentation));
        assert.deepEqual(await seenAs(canvasPresentation, drawn, itemsOrNull(expected)), itemsOrNull(expected), `${step}: on the canvas`);
      }
      await actionsDialog().locator('#closeButton').click();
      assert.equal(await pagePresentation(), null);
      assert.deepEqual(story.draftsSince(since).filter((row) => row.type.startsWith('line.')), []);
    });
  }
});

describe('dialogs', () => {
  test('each select of the Settings dialog opens under its field', async () => {
    await openScene(PROLOGUE);
    await editorPage().locator('#settingsButton').click();
    for (const field of ['showLineNumbers', 'isMuted']) {
      const select = page.locator(`lmcr-global-ui [data-field="${field}"]`);
      await select.locator('#trigger').click();
      const option = select.locator('.option').first();
      await option.waitFor();
      const [fieldBox, optionBox] = [await select.locator('#trigger').boundingBox(), await option.boundingBox()];
      assert.ok(optionBox.y >= fieldBox.y + fieldBox.height - 1 && optionBox.y - (fieldBox.y + fieldBox.height) < 60, JSON.stringify({ fieldBox, optionBox }));
      assert.ok(optionBox.x >= fieldBox.x - 4 && optionBox.x < fieldBox.x + fieldBox.width, JSON.stringify({ fieldBox, optionBox }));
      await page.keyboard.press('Escape');
    }
    await page.evaluate(() => window.__velmora.appService.closeAll());
  });

  test('each select of every action editor, and of its item form, opens under its field', async () => {
    const KINDS = [
      'dialogue', 'screen', 'background', 'character', 'visual', 'bgm', 'sfx', 'choice', 'setNextLineConfig', 'sectionTransition',
      'resetStoryAtSection', 'control', 'conditional', 'updateVariable', 'pushOverlay', 'showConfirmDialog', 'saveSlot', 'loadSlot',
      'setDialogueTextSpeed', 'setMuteAll', 'setMenuPage',
    ];
    const LISTS = new Set(['character', 'visual', 'sfx', 'choice', 'conditional', 'updateVariable']);
    await openScene(PROLOGUE);
    const dialog = editorPage().locator('vlm-system-actions#actionsDialog');
    const misplaced = [];
    const checked = [];
    for (const kind of KINDS) {
      await dialog.evaluate((element, mode) => element.open({ mode, actions: {} }), kind);
      const editor = dialog.locator('#editorHost > *');
      await editor.locator('#back').waitFor();
      if (LISTS.has(kind)) await editor.locator('#addItem').click();
      const selects = editor.locator('lmcr-select');
      for (let i = 0; i < await selects.count(); i += 1) {
        const select = selects.nth(i);
        if (!(await select.locator('#trigger').isVisible())) continue;
        const name = `${kind} ${await select.evaluate((element) => element.closest('[data-field]')?.dataset.field ?? element.dataset.field ?? i)}`;
        await select.locator('#trigger').click();
        const option = select.locator('.option').first();
        if (await select.locator('.option').count() === 0) {
          await page.keyboard.press('Escape');
          continue;
        }
        await option.waitFor();
        const boxes = { field: await select.locator('#trigger').boundingBox(), option: await option.boundingBox() };
        const under = boxes.option.y >= boxes.field.y + boxes.field.height - 1 && boxes.option.y - (boxes.field.y + boxes.field.height) < 60
          && boxes.option.x >= boxes.field.x - 4 && boxes.option.x < boxes.field.x + boxes.field.width;
        if (!under) misplaced.push(`${name}: ${JSON.stringify(boxes)}`);
        checked.push(name);
        await page.keyboard.press('Escape');
        await option.waitFor({ state: 'hidden' });
      }
    }
    await dialog.locator('#closeButton').click();
    assert.deepEqual(misplaced, []);
    // The long lists (every picture, video and layout) are among those opened.
    for (const name of ['dialogue resourceId', 'background resourceId', 'visual resourceId', 'choice resourceId']) assert.ok(checked.includes(name), `${name} in ${checked}`);
  });
});

describe('saving on blur', () => {
  /** A click on the empty foot of the side panel: the document editor loses the focus. */
  async function clickAside() {
    const side = editorPage().locator('.side');
    await side.click({ position: { x: 20, y: (await side.boundingBox()).height - 20 } });
  }

  test('Preview pressed while the editor has no focus leaves the next blur after an edit to save it', async () => {
    await openScene(PROLOGUE);
    await clickAside();
    assert.equal(await documentEditor().evaluate((element) => element.matches(':focus-within')), false);
    await editorPage().locator('#previewButton').click();
    await editorPage().locator('#previewClose').click();
    await editorPage().locator('#previewOverlay').waitFor({ state: 'detached' });

    const since = lastClock();
    await page.clock.pauseAt(await page.evaluate(() => Date.now() + 3600000));
    await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: -1 }), PROLOGUE_FIRST_LINE);
    // Past the editor's grace after a programmatic focus, then an edit whose scheduled save is 2 s away.
    await page.clock.runFor(1000);
    await page.keyboard.type(' blurred');
    await page.clock.runFor(100);
    await clickAside();
    await page.clock.runFor(100);
    const rows = await story.waitForDrafts(since, (list) => JSON.stringify(list).includes('blurred'));
    await page.clock.resume();
    assert.ok(JSON.stringify(rows).includes('blurred'), JSON.stringify(rows.map((row) => row.type)));
  });
});

describe('moving lines by keys', () => {
  const mode = () => documentEditor().evaluate((element) => element.querySelector('vlm-lexical-scene-document-editor')?.dataset.mode
    ?? element.shadowRoot?.querySelector('vlm-lexical-scene-document-editor')?.dataset.mode);
  const storedOrder = () => page.evaluate((sceneId) => {
    const section = Object.values(window.__velmora.projectService.getRepositoryState().scenes.items[sceneId].sections.items)[0];
    return section.lines.tree.map((node) => node.id);
  }, PROLOGUE);

  test('Alt with arrows, j or k moves the selected line again and again, staying in block mode', async () => {
    await openScene(PROLOGUE);
    const ids = (await editorPage().evaluate((element) => element.deps.store.getState().lines)).map((line) => line.id);
    const moving = ids[3];
    await documentEditor().evaluate((element) => element.focusContainer());
    for (const key of ['j', 'j', 'j']) await page.keyboard.press(key);
    const steps = [
      ['Alt+ArrowUp', 2], ['Alt+ArrowUp', 1], ['Alt+k', 0], ['Alt+k', 0], ['Alt+j', 1], ['Alt+ArrowDown', 2],
    ];
    for (const [key, at] of steps) {
      await page.keyboard.press(key);
      await page.waitForFunction(([id, index]) => document.querySelector('vlm-app').shadowRoot.querySelector('vlm-scene-editor-lexical')
        .deps.store.getState().lines[index]?.id === id, [moving, at]);
      await page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(resolve)); }));
      assert.equal(await mode(), 'block', key);
      assert.equal(await editorPage().evaluate((element) => element.deps.store.getState().selectedLineId), moving, key);
    }
    // Still in block mode: "x" types nothing and "k" selects the line above the moved one.
    await page.keyboard.press('x');
    await page.keyboard.press('k');
    await flush();
    const expected = ids.filter((id) => id !== moving);
    expected.splice(2, 0, moving);
    assert.deepEqual(await storedOrder(), expected);
    assert.equal(await editorPage().evaluate((element) => element.deps.store.getState().selectedLineId), expected[1]);
    const texts = await editorPage().evaluate((element) => element.deps.store.getState().lines.map((line) => (line.actions?.dialogue?.content ?? []).map((item) => item.text ?? '').join('')));
    assert.ok(texts.every((text) => !text.includes('x')), JSON.stringify(texts));
  });
});

// A click on a tab, a panel's button or a dialog leaves the focus there; once done the writer is back on the
// document, where the line keys work at once.
describe('the line keys after the header, the actions panel and dialogs', () => {
  test('a section chosen by its tab or in the overview, the actions panel closed and Settings cancelled', async () => {
    const second = await page.evaluate(async (sceneId) => {
      const service = window.__velmora.projectService;
      const sectionId = await service.createSectionItem({ sceneId, name: 'Keys', position: 'last' });
      for (const text of ['one', 'two', 'three']) await service.createLineItem({ sectionId, data: { actions: { dialogue: { content: [{ text }] } } } });
      return sectionId;
    }, PROLOGUE);
    await openScene(PROLOGUE);
    const view = () => editorPage().evaluate((element) => {
      const { selectedSectionId, selectedLineId, lines } = element.deps.store.getState();
      return { section: selectedSectionId, line: lines.findIndex((line) => line.id === selectedLineId) };
    });
    const first = await editorPage().evaluate((element) => element.deps.store.getState().sections[0].id);
    const panel = () => editorPage().locator('vlm-system-actions');
    const cases = [
      ['the tab', () => editorPage().locator(`.sectionTab[data-section-id="${second}"]`).click(), second],
      ['the overview row', async () => {
        await editorPage().locator('#overviewButton').click();
        await editorPage().locator('.overviewRow').first().click();
      }, first],
      ['the actions panel\'s Close', async () => {
        await editorPage().locator('#addActionsButton').click();
        await panel().getByText('Close', { exact: true }).click();
      }],
      ['the actions panel closed by Escape', async () => {
        await editorPage().locator('#addActionsButton').click();
        await panel().getByText('Background', { exact: true }).waitFor();
        await page.keyboard.press('Escape');
      }],
      ['Settings cancelled', async () => {
        await editorPage().locator('#settingsButton').click();
        await page.locator('lmcr-global-ui [data-testid="cancel"]').click();
      }],
    ];
    for (const [name, leave, section] of cases) {
      const before = await view();
      await leave();
      const expected = section ? { section, line: 0 } : before;
      await page.waitForFunction((id) => document.querySelector('vlm-app').shadowRoot.querySelector('vlm-scene-editor-lexical')
        .deps.store.getState().selectedSectionId === id, expected.section);
      assert.deepEqual(await view(), expected, name);
      await page.keyboard.press('j');
      await page.keyboard.press('j');
      assert.deepEqual(await view(), { section: expected.section, line: expected.line + 2 }, name);
      await page.keyboard.press('k');
      await page.keyboard.press('k');
    }
  });
});

describe('new sections', () => {
  const cases = [
    {
      inherit: true, name: 'Inherited',
      check: (actions) => {
        assert.equal(actions.background?.resourceId, TITLE_BACKGROUND);
        assert.deepEqual(actions.dialogue.content, [{ text: '' }]);
      },
    },
    {
      inherit: false, name: 'Fresh',
      check: (actions) => {
        assert.equal(actions.background, undefined);
        assert.deepEqual(Object.keys(actions).sort(), ['control', 'dialogue']);
        assert.deepEqual({ ...actions.dialogue, ui: undefined }, { ui: undefined, mode: 'adv', content: [{ text: '' }] });
        assert.equal(actions.control.resourceType, 'control');
      },
    },
  ];
  for (const { inherit, name, check } of cases) {
    test(`the inheritance switch ${inherit ? 'on' : 'off'}: the new section's first line ${inherit ? 'starts from' : 'ignores'} the selected line's background`, async () => {
      await openScene(TITLE);
      await page.waitForFunction((id) => window.__velmora.graphicsService.engineSelectPresentationState()?.background?.resourceId === id, TITLE_BACKGROUND);
      const since = lastClock();
      await editorPage().locator('#addSectionButton').click();
      const dialog = page.locator('lmcr-global-ui');
      await dialog.locator('[data-field="name"] input').fill(name);
      const inheritBox = dialog.locator('[data-field="inherit"] input');
      assert.equal(await inheritBox.isChecked(), true);
      if (!inherit) await inheritBox.click();
      await dialog.locator('[data-testid="submit"]').click();
      const rows = await story.waitForDrafts(since, (list) => list.some((row) => row.type === 'line.create'));
      const section = rows.find((row) => row.type === 'section.create');
      const line = rows.find((row) => row.type === 'line.create');
      assert.equal(section?.payload.data?.name, name, JSON.stringify(section));
      check(line.payload.lines[0].data.actions);
      await editorPage().locator('.sectionTab[data-selected="true"]', { hasText: name }).waitFor();
    });
  }
});

// A click on the plain part of a dialog leaves the focus on the page's body, where the document's single-key
// commands are also taken: while a dialog covers the document they must reach nothing behind it.
describe('keys while a dialog covers the document', () => {
  const actionsDialog = () => editorPage().locator('vlm-system-actions#actionsDialog');
  const focusedPath = () => page.evaluate(() => {
    const path = [];
    for (let at = document.activeElement; at; at = at.shadowRoot?.activeElement) path.push(at.tagName.toLowerCase());
    return path.join(' > ');
  });
  const blockState = () => editorPage().evaluate((element) => {
    const { lines, selectedLineId } = element.deps.store.getState();
    return { ids: lines.map((line) => line.id), selectedLineId };
  });

  const SURFACES = [
    {
      name: 'the actions dialog',
      open: async () => {
        await editorPage().locator('#addActionsButton').click();
        await actionsDialog().locator('.dialogTitle').click();
      },
      close: () => actionsDialog().locator('#closeButton').click(),
    },
    {
      name: 'the Settings dialog',
      open: async () => {
        await editorPage().locator('#settingsButton').click();
        await page.locator('lmcr-global-ui').getByText('Settings', { exact: true }).click();
      },
      close: () => page.locator('lmcr-global-ui [data-testid="cancel"]').click(),
    },
  ];
  for (const { name, open, close } of SURFACES) {
    test(`with ${name} open, "o", "dd" and "j" change nothing behind it; closed, "j" selects the next line again`, async () => {
      await openScene(PROLOGUE);
      await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: 0 }), PROLOGUE_FIRST_LINE);
      await page.keyboard.press('Escape');
      await flush();
      const since = lastClock();
      const before = await blockState();
      assert.equal(before.selectedLineId, PROLOGUE_FIRST_LINE);
      await open();
      assert.equal(await focusedPath(), 'body');
      for (const key of ['o', 'd', 'd', 'j']) await page.keyboard.press(key);
      assert.deepEqual(await blockState(), before);
      await close();
      await flush();
      assert.deepEqual(story.draftsSince(since).filter((row) => row.type.startsWith('line.')), []);
      // Closing gives the focus back to the document.
      assert.match(await focusedPath(), /vlm-scene-document-editor-lexical/);
      await page.keyboard.press('j');
      assert.deepEqual(await blockState(), { ids: before.ids, selectedLineId: before.ids[1] });
    });
  }
});
