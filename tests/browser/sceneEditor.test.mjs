// The scene editor page in headless Chromium through the real bridge and SQLite, with a fake clock for the
// save schedule: typing is stored in few batches and no later than 10 s, Enter stores the new line within
// about a second, "dd" on a section's only line does nothing, and leaving the page right after typing
// stores the text; text typed straight after Enter stays in order. What is stored is read back from project.db with Python's sqlite3.
// The sections overview's graph; the full preview taking the renderer and giving it back, its story moving
// the selected line; the gutters of a scene with a cast, and the settings' mute reaching the preview's sound.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startHttpHost } from './browser.mjs';

const TITLE = 'iRTgNydNpCf2';
const PROLOGUE = 'TCqgd9g8BGUq';
const PROLOGUE_FIRST_LINE = 'rnrHProq89m9';

let browser;
let served;
let root;
let page;
let project;

/** Local drafts after `sinceClock`: [{clock, type, payload}]. */
function draftsSince(sinceClock) {
  const script = `
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
rows = db.execute('SELECT draft_clock, type, payload FROM local_drafts WHERE draft_clock > ? ORDER BY draft_clock', (int(sys.argv[2]),)).fetchall()
print(json.dumps([{'clock': c, 'type': t, 'payload': json.loads(bytes(p).decode()) if isinstance(p, (bytes, memoryview)) else json.loads(p)} for c, t, p in rows]))`;
  return JSON.parse(execFileSync('python3', ['-c', script, path.join(root, 'story', 'project.db'), String(sinceClock)], { encoding: 'utf8' }));
}

const lastClock = () => draftsSince(0).at(-1)?.clock ?? 0;

async function waitForDrafts(since, check) {
  for (let i = 0; i < 100; i += 1) {
    const rows = draftsSince(since);
    if (check(rows)) return rows;
    await new Promise((resolve) => { setTimeout(resolve, 50); });
  }
  return draftsSince(since);
}

const editorPage = () => page.locator('vlm-scene-editor-lexical');
const documentEditor = () => editorPage().locator('vlm-scene-document-editor-lexical');

async function openScene(sceneId) {
  await page.evaluate((p) => window.__velmora.appService.navigate('/project', { p }), project.id);
  await page.locator('vlm-project').waitFor({ state: 'attached' });
  await page.evaluate(([p, s]) => window.__velmora.appService.navigate('/project/scene-editor', { p, s }), [project.id, sceneId]);
  await editorPage().locator('.sectionTab').first().waitFor();
  await page.waitForFunction(() => document.querySelector('vlm-app')?.shadowRoot?.querySelector('vlm-scene-editor-lexical')?.deps?.store.getState().lines.length > 0);
}

/** Picks each field's option by its label in the "Settings" dialog and saves. */
async function saveSettings(choices) {
  await editorPage().locator('#settingsButton').click();
  for (const [field, label] of Object.entries(choices)) {
    await page.locator(`lmcr-global-ui [data-field="${field}"] #trigger`).click();
    await page.locator(`lmcr-global-ui [data-field="${field}"] .option`, { hasText: label }).click();
  }
  await page.locator('lmcr-global-ui [data-testid="save"]').click();
}

const pageLines = () => editorPage().evaluate((element) => element.deps.store.getState().lines);

/** Records the fake time of every draft save the page starts. */
async function recordSaves() {
  await page.evaluate(() => {
    const service = window.__velmora.projectService;
    window.saveTimes = [];
    if (service.originalSync) return;
    service.originalSync = service.syncSectionLinesSnapshot;
    service.syncSectionLinesSnapshot = (options) => {
      window.saveTimes.push(Date.now());
      return service.originalSync(options);
    };
  });
}

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-scene-editor-'));
  fs.mkdirSync(path.join(root, 'story'));
  served = await startHttpHost({ grants: [root] });
  browser = await launchBrowser();
  page = await browser.newPage();
  await page.clock.install({ time: new Date('2030-01-01T00:00:00Z') });
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  project = await page.evaluate((projectPath) => window.__velmora.appService.createNewProject({
    name: 'Story', description: '', projectPath, template: 'default',
  }), path.join(root, 'story'));
  await page.goto(`${served.origin}/project?p=${project.id}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await recordSaves();
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(root, { recursive: true, force: true });
});

describe('save schedule', () => {
  test('typing in one line stores that line only: lines without words keep having no dialogue', async () => {
    await openScene(PROLOGUE);
    const since = lastClock();
    const stored = await page.evaluate((id) => {
      const { sections } = window.__velmora.projectService.getRepositoryState().scenes.items[id];
      return Object.values(sections.items).flatMap((section) => Object.values(section.lines.items)).map((line) => Boolean(line.actions?.dialogue));
    }, PROLOGUE);
    assert.ok(stored.includes(false), 'the template has lines without dialogue');
    await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: -1 }), PROLOGUE_FIRST_LINE);
    await page.keyboard.type('!');
    await editorPage().evaluate((element) => element.flushPending());
    const rows = await waitForDrafts(since, (list) => list.length > 0);
    assert.deepEqual(rows.map((row) => [row.type, row.payload.lineId]), [['line.update_actions', PROLOGUE_FIRST_LINE]]);
  });

  test('12 s of typing is stored in at most 3 batches, the first within 10 s', async () => {
    await openScene(PROLOGUE);
    await recordSaves();
    const since = lastClock();
    await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: -1 }), PROLOGUE_FIRST_LINE);
    await page.clock.pauseAt(new Date('2030-01-01T01:00:00Z'));
    const start = await page.evaluate(() => Date.now());
    for (let i = 0; i < 120; i += 1) {
      await page.keyboard.type('a');
      await page.clock.runFor(100);
    }
    const times = await page.evaluate(() => window.saveTimes);
    assert.ok(times.length >= 1 && times.length <= 3, `saves at ${times.map((t) => t - start)}`);
    assert.ok(times[0] - start <= 10000, `first save after ${times[0] - start} ms`);
    await page.clock.runFor(10000);
    const rows = await waitForDrafts(since, (list) => JSON.stringify(list).includes('a'.repeat(120)));
    assert.ok(JSON.stringify(rows).includes('a'.repeat(120)));
    await page.clock.resume();
  });

  test('Enter stores the new line within about a second', async () => {
    await openScene(PROLOGUE);
    const since = lastClock();
    await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: -1 }), PROLOGUE_FIRST_LINE);
    await page.clock.pauseAt(new Date('2030-01-01T02:00:00Z'));
    await page.keyboard.press('Enter');
    await page.clock.runFor(1100);
    const rows = await waitForDrafts(since, (list) => list.some((row) => row.type === 'line.create'));
    assert.ok(rows.some((row) => row.type === 'line.create'), JSON.stringify(rows.map((row) => row.type)));
    await page.clock.resume();
  });

  test('text typed straight after Enter, before the next frame, stays in order in the new line', async () => {
    await openScene(PROLOGUE);
    await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: -1 }), PROLOGUE_FIRST_LINE);
    const before = (await pageLines()).map((line) => line.id);
    // The paused clock holds the frames back: Enter and the first keys all land before the next one.
    await page.clock.pauseAt(new Date('2030-01-01T03:00:00Z'));
    await page.keyboard.press('Enter');
    await page.keyboard.type('Hel');
    await page.clock.runFor(100);
    await page.keyboard.type('lo');
    await page.clock.resume();
    const lines = await pageLines();
    const created = lines.find((line) => !before.includes(line.id));
    assert.deepEqual(created.actions.dialogue.content, [{ text: 'Hello' }]);
    assert.equal(lines[lines.indexOf(created) - 1].id, PROLOGUE_FIRST_LINE);
  });

  test('"dd" on the only line of a section does nothing', async () => {
    await openScene(TITLE);
    const since = lastClock();
    const before = await pageLines();
    assert.equal(before.length, 1);
    await documentEditor().evaluate((element) => element.focusContainer());
    await page.keyboard.press('d');
    await page.keyboard.press('d');
    await page.clock.runFor(4000);
    assert.deepEqual((await pageLines()).map((line) => line.id), before.map((line) => line.id));
    await new Promise((resolve) => { setTimeout(resolve, 300); });
    assert.deepEqual(draftsSince(since).filter((row) => row.type === 'line.delete'), []);
  });

  test('leaving the page right after typing stores the text', async () => {
    await openScene(PROLOGUE);
    const since = lastClock();
    await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: -1 }), PROLOGUE_FIRST_LINE);
    await page.keyboard.type('left in a hurry');
    await page.evaluate((p) => window.__velmora.appService.navigate('/project', { p }), project.id);
    await page.locator('vlm-project').waitFor({ state: 'attached' });
    const rows = draftsSince(since);
    assert.ok(JSON.stringify(rows).includes('left in a hurry'), JSON.stringify(rows.map((row) => row.type)));
  });
});

describe('line actions and menus', () => {
  const actionsDialog = () => editorPage().locator('vlm-system-actions#actionsDialog');
  const lineActionKinds = () => editorPage().evaluate((element) => {
    const { lines, selectedLineId } = element.deps.store.getState();
    return Object.keys(lines.find((line) => line.id === selectedLineId)?.actions ?? {});
  });

  test('an action added through the dialog is stored on the selected line; the line menu deletes it', async () => {
    await openScene(PROLOGUE);
    await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: 0 }), PROLOGUE_FIRST_LINE);
    const since = lastClock();
    await editorPage().locator('#addActionsButton').click();
    await actionsDialog().locator('vlm-command-line-actions .pick[data-id="9"]').click();
    const form = actionsDialog().locator('vlm-command-line-set-next-line-config #form');
    await form.locator('[data-field="delay"] input').fill('2500');
    await form.getByText('Submit', { exact: true }).click();
    const added = await waitForDrafts(since, (rows) => rows.some((row) => row.type === 'line.update_actions'));
    const update = added.find((row) => row.type === 'line.update_actions');
    assert.equal(update.payload.lineId, PROLOGUE_FIRST_LINE);
    assert.equal(update.payload.replace, undefined);
    assert.deepEqual(update.payload.data, { setNextLineConfig: {
      applyMode: 'singleLine', manual: { enabled: true, requireLineCompleted: false }, auto: { enabled: false, trigger: 'fromComplete', delay: 2500 },
    } });
    await editorPage().locator('.side .actionRow[data-kind="setNextLineConfig"]').waitFor();
    assert.ok((await lineActionKinds()).includes('setNextLineConfig'));

    const beforeDelete = lastClock();
    await documentEditor().evaluate((element, lineId) => element.dispatchEvent(new CustomEvent('line-context-menu-request', {
      detail: { lineId, position: { x: 200, y: 200 } }, bubbles: true,
    })), PROLOGUE_FIRST_LINE);
    await page.locator('lmcr-global-ui lmcr-dropdown-menu').getByText('Delete Next Line Config', { exact: true }).click();
    const removed = await waitForDrafts(beforeDelete, (rows) => rows.some((row) => row.type === 'line.update_actions'));
    const replace = removed.find((row) => row.type === 'line.update_actions');
    assert.equal(replace.payload.replace, true);
    assert.equal('setNextLineConfig' in replace.payload.data, false);
    assert.ok('dialogue' in replace.payload.data);
  });

  test('a refused submit alerts its message and stores nothing', async () => {
    await openScene(PROLOGUE);
    const since = lastClock();
    await editorPage().evaluate((element) => element.shadowRoot.querySelector('#actionsDialog')
      .dispatchEvent(new CustomEvent('actions-change', { detail: {}, bubbles: true, composed: true })));
    await page.locator('lmcr-global-ui .message', { hasText: 'Invalid action payload (non-serializable data)' }).waitFor();
    await page.locator('lmcr-global-ui').getByText('OK', { exact: true }).click();
    assert.deepEqual(draftsSince(since), []);
  });

  test('the settings dialog hides the line numbers and mutes the preview, kept in the user settings', async () => {
    await openScene(PROLOGUE);
    await saveSettings({ showLineNumbers: 'Hide', isMuted: 'Muted' });
    await page.waitForFunction(() => document.querySelector('vlm-app')?.shadowRoot?.querySelector('vlm-scene-editor-lexical')?.deps?.store.getState().showLineNumbers === false);
    const stored = await page.evaluate(() => [window.__velmora.appService.getUserConfig('sceneEditor.showLineNumbers'), window.__velmora.appService.getUserConfig('sceneEditor.isMuted')]);
    assert.deepEqual(stored, [false, true]);
    await page.evaluate(() => window.__velmora.appService.setUserConfig('sceneEditor.showLineNumbers', true));
  });

  test('another scene in the address is shown in the same page', async () => {
    await openScene(PROLOGUE);
    const before = await editorPage().evaluate((element) => element);
    assert.ok(before);
    await page.evaluate(([p, s]) => window.__velmora.appService.navigate('/project/scene-editor', { p, s }), [project.id, TITLE]);
    await page.waitForFunction((title) => document.querySelector('vlm-app')?.shadowRoot?.querySelector('vlm-scene-editor-lexical')?.deps?.store.getState().sceneId === title, TITLE);
    const lines = await pageLines();
    assert.equal(lines.length, 1);
    const state = await editorPage().evaluate((element) => element.deps.store.getState().sceneName);
    assert.equal(state, 'Title');
  });
});

describe('sections overview', () => {
  /** A scene whose first section branches two ways that meet again, and a section nothing leads to. */
  function branchingScene() {
    return page.evaluate(async () => {
      const service = window.__velmora.projectService;
      const say = (text) => ({ dialogue: { content: [{ text }] } });
      const scene = await service.createSceneWithInitialContent({ name: 'Branches', sectionName: 'Start', lineData: { actions: say('start') } });
      const sections = { start: scene.sectionId };
      for (const name of ['Left', 'Right', 'End', 'Lost']) {
        sections[name.toLowerCase()] = await service.createSectionItem({ sceneId: scene.sceneId, name, position: 'last' });
      }
      const lines = [['start', 'left'], ['start', 'right'], ['left', 'end'], ['right', 'end'], ['end', null], ['lost', 'end']];
      for (const [from, to] of lines) {
        const actions = to ? { ...say(`to ${to}`), sectionTransition: { sectionId: sections[to] } } : say('the end');
        await service.createLineItem({ sectionId: sections[from], data: { actions }, position: 'last' });
      }
      return { sceneId: scene.sceneId, ...sections };
    });
  }

  const overview = () => editorPage().locator('.overview');
  const graphView = () => editorPage().evaluate((element) => {
    const svg = element.shadowRoot.querySelector('#sectionsGraph');
    const nodes = [...svg.querySelectorAll('.graphNode')].map((node) => ({
      id: node.dataset.sectionId, text: [...node.querySelectorAll('text')].map((text) => text.textContent).join(' | '),
      at: node.getAttribute('transform'), size: [node.querySelector('rect').getBBox().width, node.querySelector('rect').getBBox().height], selected: node.dataset.selected, deadEnd: node.dataset.deadEnd, warning: node.querySelector('title')?.textContent ?? '',
    }));
    const arrows = [...svg.querySelectorAll('.graphEdge')].map((edge) => `${edge.dataset.from}>${edge.dataset.to}`);
    return { nodes, arrows, svg: svg.namespaceURI, drawn: svg.getBoundingClientRect().width > 0 };
  });

  async function openGraph() {
    await editorPage().locator('#overviewButton').click();
    await overview().locator('#overviewGraphToggle').click();
    await editorPage().locator('#sectionsGraph .graphNode').first().waitFor();
  }

  test('opening, switching and closing the overview keeps the live canvas and the document as they are', async () => {
    await openScene(TITLE);
    await editorPage().locator('vlm-scene-editor-preview-canvas #canvasHost canvas').waitFor();
    const kept = () => editorPage().evaluate((element) => {
      const root = element.shadowRoot;
      const canvasElement = root.querySelector('vlm-scene-editor-preview-canvas');
      window.firstSeen ??= { canvasElement, documentElement: root.querySelector('vlm-scene-document-editor-lexical') };
      const canvas = canvasElement.shadowRoot.querySelector('#canvasHost canvas');
      return {
        sameCanvas: canvasElement === window.firstSeen.canvasElement,
        sameDocument: root.querySelector('vlm-scene-document-editor-lexical') === window.firstSeen.documentElement,
        drawn: Boolean(canvas) && canvas.getBoundingClientRect().width > 0,
      };
    });
    await page.evaluate(() => { delete window.firstSeen; });
    await kept();
    const steps = [
      ['opened', () => editorPage().locator('#overviewButton').click()],
      ['the graph', () => overview().locator('#overviewGraphToggle').click()],
      ['the list', () => overview().locator('#overviewGraphToggle').click()],
      ['closed', () => editorPage().locator('#overviewButton').click()],
    ];
    for (const [name, step] of steps) {
      await step();
      assert.deepEqual(await kept(), { sameCanvas: true, sameDocument: true, drawn: true }, name);
    }
  });

  test('the template scene is one node with its statistics; the toggle goes back to the list', async () => {
    await openScene(PROLOGUE);
    await openGraph();
    const { nodes, arrows, svg, drawn } = await graphView();
    assert.equal(svg, 'http://www.w3.org/2000/svg');
    assert.ok(drawn);
    assert.deepEqual(arrows, []);
    assert.equal(nodes.length, 1);
    assert.match(nodes[0].text, /^1\. Section 1 \| \d+ lines, 0 choices, \d+ outgoing$/);
    assert.equal(nodes[0].selected, 'true');
    await overview().locator('#overviewGraphToggle').click();
    await overview().locator('.overviewRow').first().waitFor();
    assert.equal(await editorPage().locator('#sectionsGraph').count(), 0);
    await editorPage().locator('#overviewButton').click();
  });

  test('branching sections: columns by distance, arrows for the transitions, the dead end warned; a click opens the section', async () => {
    const ids = await branchingScene();
    await openScene(ids.sceneId);
    await openGraph();
    const { nodes, arrows } = await graphView();
    const byId = Object.fromEntries(nodes.map((node) => [node.id, node]));
    assert.deepEqual(arrows.sort(), [`${ids.left}>${ids.end}`, `${ids.lost}>${ids.end}`, `${ids.right}>${ids.end}`, `${ids.start}>${ids.left}`, `${ids.start}>${ids.right}`].sort());
    assert.deepEqual([ids.start, ids.left, ids.right, ids.end, ids.lost].map((id) => byId[id].at), [
      'translate(16,16)', 'translate(276,16)', 'translate(276,104)', 'translate(536,16)', 'translate(796,16)',
    ]);
    assert.equal(byId[ids.start].text, '1. Start | 3 lines, 0 choices, 2 outgoing');
    assert.deepEqual(byId[ids.start].size, [180, 64], 'the box the arrows are drawn to');
    assert.deepEqual([byId[ids.end].deadEnd, byId[ids.end].warning], ['true', 'This section has no transition to another section.']);
    assert.equal(byId[ids.left].deadEnd, 'false');
    // The list and the tabs carry the same warning as their tooltip.
    assert.deepEqual(await editorPage().evaluate((element, end) => [
      element.shadowRoot.querySelector(`.sectionTab[data-section-id="${end}"]`).title,
      element.shadowRoot.querySelector('.graphEdge .edgeLine').getAttribute('d').split(' ').length,
    ], ids.end), ['This section has no transition to another section.', 4]);
    await editorPage().locator(`#sectionsGraph .graphNode[data-section-id="${ids.right}"]`).click();
    await page.waitForFunction((right) => document.querySelector('vlm-app').shadowRoot.querySelector('vlm-scene-editor-lexical').deps.store.getState().selectedSectionId === right, ids.right);
    assert.equal((await graphView()).nodes.find((node) => node.id === ids.right).selected, 'true');
    const lines = await pageLines();
    assert.equal(lines.at(-1).actions.sectionTransition.sectionId, ids.end);
    await editorPage().locator('#overviewButton').click();
  });
});

describe('full preview', () => {
  const liveCanvas = () => editorPage().locator('vlm-scene-editor-preview-canvas #canvasHost canvas');
  const preview = () => editorPage().locator('vlm-vn-preview');

  async function openPreview() {
    await editorPage().locator('#previewButton').click();
    await preview().locator('#previewHost canvas').waitFor();
    await page.waitForFunction(() => {
      const element = document.querySelector('vlm-app').shadowRoot.querySelector('vlm-scene-editor-lexical').shadowRoot.querySelector('vlm-vn-preview');
      return element && !element.shadowRoot.textContent.includes('Loading preview...');
    });
  }

  test('the preview takes the renderer from the live canvas and gives it back when closed', async () => {
    await openScene(TITLE);
    await liveCanvas().waitFor();
    await openPreview();
    assert.equal(await liveCanvas().count(), 0, 'the renderer left the live canvas');
    await page.evaluate(() => { window.previewData = window.__velmora.graphicsService.getProjectData(); });
    await editorPage().locator('#previewClose').click();
    await liveCanvas().waitFor();
    await page.waitForFunction(() => {
      const service = window.__velmora.graphicsService;
      return service.getProjectData() !== window.previewData && service.engineSelectPresentationState()?.background?.resourceId === 'kvab7Hp7f9ph';
    });
    assert.equal(await preview().count(), 0);
    assert.ok(await liveCanvas().evaluate((canvas) => canvas.width > 0 && canvas.getBoundingClientRect().width > 0));
  });

  /**
   * Holds the calls of `service[method]` that `held()` picks until the test lets them go; returns the release,
   * which resolves once the held calls and what they started have run. Engine starts are recorded as
   * "preview" (keys bound) or "live canvas".
   */
  function holdCalls(serviceName, method, held) {
    return page.evaluate(([name, key, picks]) => {
      const service = window.__velmora[name];
      const graphics = window.__velmora.graphicsService;
      const previewShown = () => Boolean(document.querySelector('vlm-app').shadowRoot.querySelector('vlm-scene-editor-lexical').shadowRoot.querySelector('vlm-vn-preview'));
      const pick = picks === 'preview' ? previewShown : () => !previewShown();
      window.engineStarts = [];
      graphics.realInitVelmoraEngine ??= graphics.initVelmoraEngine;
      graphics.initVelmoraEngine = (data, options) => {
        window.engineStarts.push(options.enableGlobalKeyboardBindings ? 'preview' : 'live canvas');
        return graphics.realInitVelmoraEngine(data, options);
      };
      const real = service[key];
      let open;
      const gate = new Promise((resolve) => { open = resolve; });
      window.heldCalls = [];
      window.restoreHeld = () => { service[key] = real; graphics.initVelmoraEngine = graphics.realInitVelmoraEngine; };
      // After the held calls, their callers' next steps run in the same task; one more task has them all run.
      window.releaseHeld = async () => {
        open();
        await Promise.allSettled(window.heldCalls);
        await new Promise((resolve) => { setTimeout(resolve, 0); });
        await graphics.loadAssets({});
      };
      service[key] = (...args) => {
        if (!pick()) return real.apply(service, args);
        const call = gate.then(() => real.apply(service, args));
        window.heldCalls.push(call);
        return call;
      };
    }, [serviceName, method, held]);
  }

  test('a preview closed while it still loads neither takes the renderer nor starts a story over the live canvas', async () => {
    const steps = [
      ['reading the story', 'projectService', 'loadRepositoryState'],
      ['loading its files', 'graphicsService', 'loadAssets'],
    ];
    for (const [step, serviceName, method] of steps) {
      await openScene(TITLE);
      await liveCanvas().waitFor();
      await holdCalls(serviceName, method, 'preview');
      try {
        await editorPage().locator('#previewButton').click();
        await page.waitForFunction(() => window.heldCalls.length > 0);
        await editorPage().locator('#previewClose').click();
        await liveCanvas().waitFor();
        await page.evaluate(() => window.releaseHeld());
        // The live canvas draws the title again, with the files of its background.
        await page.waitForFunction(() => {
          const service = window.__velmora.graphicsService;
          const data = service.getProjectData();
          const files = JSON.stringify(data?.resources?.layouts?.kvab7Hp7f9ph ?? {}).match(/"fileId":"[^"]+"/g) ?? [];
          return window.engineStarts.includes('live canvas') && service.engineSelectPresentationState()?.background?.resourceId === 'kvab7Hp7f9ph'
            && files.every((text) => service.hasLoadedAsset(text.slice(10, -1)));
        }).catch((error) => assert.fail(`${step}: ${error.message}`));
        const starts = await page.evaluate(() => window.engineStarts);
        assert.equal(starts.includes('preview'), false, `${step}: ${starts.join(', ')}`);
        assert.equal(starts.at(-1), 'live canvas', step);
        assert.equal(await liveCanvas().count(), 1, `${step}: the renderer's canvas stays in the live canvas's frame`);
        assert.ok(await liveCanvas().evaluate((canvas) => canvas.width > 0 && canvas.getBoundingClientRect().width > 0), step);
      } finally {
        await page.evaluate(() => window.restoreHeld());
      }
    }
  });

  test('a live canvas still loading when the preview opens leaves the story to the preview', async () => {
    // Lines as the template writes them: the dialogue box and the control that plays on by click or key.
    const scene = await page.evaluate((template) => window.__velmora.projectService.createSceneWithInitialContent({
      name: 'Late', sectionName: 'Only', lines: ['late', 'later'].map((text) => ({ data: { actions: { ...template, dialogue: { ...template.dialogue, content: [{ text }] } } } })),
    }), { dialogue: { ui: { resourceId: 'hBbCtWE3QK4d' }, mode: 'adv' }, control: { resourceId: 'jcAHTYccvYmx' } });
    await openScene(scene.sceneId);
    await liveCanvas().waitFor();
    await holdCalls('graphicsService', 'loadAssets', 'live canvas');
    try {
      // A new picture as the line's background sends the live canvas loading it.
      await page.evaluate(async (lineId) => {
        const service = window.__velmora.projectService;
        const canvas = new OffscreenCanvas(16, 9);
        canvas.getContext('2d').fillRect(0, 0, 16, 9);
        const imageId = service.createId();
        await service.importImageFile({ file: new File([await canvas.convertToBlob({ type: 'image/png' })], 'Dusk.png', { type: 'image/png' }), parentId: null, imageId });
        await service.updateLineActions({ lineId, data: { background: { resourceId: imageId } } });
      }, scene.lineIds[0]);
      await page.waitForFunction(() => window.heldCalls.length > 0);
      await editorPage().locator('#previewButton').click();
      await page.waitForFunction(() => window.engineStarts.includes('preview'));
      await page.evaluate(() => window.releaseHeld());
      assert.equal(await page.evaluate(() => window.engineStarts.at(-1)), 'preview');
      await preview().locator('#previewHost canvas').waitFor();
      await page.waitForFunction(() => document.querySelector('vlm-app').shadowRoot.querySelector('vlm-scene-editor-lexical')
        .shadowRoot.querySelector('vlm-vn-preview')?.shadowRoot.textContent.includes('Loading preview...') === false);
      // The story is the preview's: its keys play on to the next line.
      const current = () => page.evaluate(() => window.__velmora.graphicsService.engineSelectCurrentLine()?.lineId);
      for (let i = 0; i < 4 && (await current()) !== scene.lineIds[1]; i += 1) await page.keyboard.press('Enter');
      assert.equal(await current(), scene.lineIds[1]);
      await editorPage().locator('#previewClose').click();
      await liveCanvas().waitFor();
    } finally {
      await page.evaluate(() => window.restoreHeld());
    }
  });

  test('clicking through the preview moves the selected line with the story', async () => {
    await openScene(PROLOGUE);
    await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: 0 }), PROLOGUE_FIRST_LINE);
    await page.waitForFunction((lineId) => document.querySelector('vlm-app').shadowRoot.querySelector('vlm-scene-editor-lexical').deps.store.getState().selectedLineId === lineId, PROLOGUE_FIRST_LINE);
    const lineIds = (await pageLines()).map((line) => line.id);
    await openPreview();
    const selected = () => editorPage().evaluate((element) => element.deps.store.getState().selectedLineId);
    await editorPage().evaluate((element) => {
      window.forwardedLines = [];
      element.deps.subject.pipe().subscribe(({ action, payload }) => {
        if (action === 'sceneEditor.runtimeCurrentLineChanged') window.forwardedLines.push(payload.lineId);
      });
    });
    // A click first shows the whole of a revealing line, the next one advances.
    for (let i = 0; i < 6 && (await selected()) === PROLOGUE_FIRST_LINE; i += 1) {
      await preview().locator('#previewHost canvas').click();
      await new Promise((resolve) => { setTimeout(resolve, 300); });
    }
    const pointer = await page.evaluate(() => window.__velmora.graphicsService.engineSelectCurrentLine());
    assert.equal(pointer.lineId, lineIds[1]);
    assert.equal(await selected(), lineIds[1]);
    assert.ok((await page.evaluate(() => window.forwardedLines)).includes(lineIds[1]));
    await editorPage().locator('#previewClose').click();
    await liveCanvas().waitFor();
  });

  test('Escape closes the preview, after a dialog shown over it', async () => {
    await openScene(TITLE);
    await liveCanvas().waitFor();
    await openPreview();
    await preview().locator('#previewHost canvas').click();
    await page.evaluate(() => {
      window.alertClosed = false;
      window.__velmora.appService.showAlert({ title: 'Warning', message: 'Over the preview' }).then(() => { window.alertClosed = true; });
    });
    await page.locator('lmcr-global-ui lmcr-dialog[open]').waitFor();
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.alertClosed);
    assert.equal(await preview().count(), 1, 'the first Escape is the dialog\'s');
    await page.keyboard.press('Escape');
    await liveCanvas().waitFor();
    assert.equal(await preview().count(), 0);
    assert.equal(await editorPage().locator('#previewOverlay').count(), 0);
    assert.equal(await documentEditor().evaluate((element) => element.querySelector('vlm-lexical-scene-document-editor')?.dataset.mode
      ?? element.shadowRoot?.querySelector('vlm-lexical-scene-document-editor')?.dataset.mode), 'block', 'the writer is back on the document');
  });

  test('a story whose control binds Escape keeps the key: the preview stays open and the binding runs', async () => {
    await openScene(PROLOGUE);
    await liveCanvas().waitFor();
    const controlId = await page.evaluate(() => Object.keys(window.__velmora.projectService.getRepositoryState().controls.items)
      .find((id) => window.__velmora.projectService.getRepositoryState().controls.items[id].keyboard));
    const keyboard = await page.evaluate((id) => window.__velmora.projectService.getRepositoryState().controls.items[id].keyboard, controlId);
    const update = (data) => page.evaluate((options) => window.__velmora.projectService.updateControlItem(options), { controlId, data });
    await update({ keyboard: { ...keyboard, esc: { payload: { actions: { nextLine: {} } } } } });
    try {
      // The preview starts at the selected line: the first, so that there is a next one.
      await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: -1 }), PROLOGUE_FIRST_LINE);
      await openPreview();
      const before = await page.evaluate(() => window.__velmora.graphicsService.engineSelectCurrentLine()?.lineId);
      // A line still being revealed takes the first press to show at once; the next one moves on.
      let now = before;
      for (let press = 0; press < 5 && now === before; press += 1) {
        await page.keyboard.press('Escape');
        await page.waitForTimeout(200);
        now = await page.evaluate(() => window.__velmora.graphicsService.engineSelectCurrentLine()?.lineId);
      }
      assert.notEqual(now, before, 'the story\'s binding moved it on');
      assert.equal(await preview().count(), 1);
      await editorPage().locator('#previewClose').click();
      await liveCanvas().waitFor();
    } finally {
      await update({ keyboard });
    }
  });
});

describe('resources added while the scene is open', () => {
  /** The colour at the middle of what the renderer draws. */
  const middle = () => page.evaluate(async () => {
    const drawing = await createImageBitmap(await (await fetch(await window.__velmora.graphicsService.extractBase64())).blob());
    const context = new OffscreenCanvas(1, 1).getContext('2d');
    context.drawImage(drawing, drawing.width >> 1, drawing.height >> 1, 1, 1, 0, 0, 1, 1);
    return [...context.getImageData(0, 0, 1, 1).data.slice(0, 3)];
  });

  test('a new image as the selected line\'s background shows on the live canvas without reopening', async () => {
    const lineId = await page.evaluate(async () => {
      const service = window.__velmora.projectService;
      await service.ensureRepository();
      const scene = await service.createSceneWithInitialContent({ name: 'Bare', sectionName: 'Only', lines: [{ data: { actions: { dialogue: { content: [{ text: 'dark' }] } } } }] });
      window.bareScene = scene;
      return scene.lineId;
    });
    await openScene(await page.evaluate(() => window.bareScene.sceneId));
    await page.waitForFunction(() => window.__velmora.graphicsService.engineSelectRenderState()?.elements);
    assert.deepEqual(await middle(), [0, 0, 0]);
    const fileId = await page.evaluate(async (id) => {
      const service = window.__velmora.projectService;
      const canvas = new OffscreenCanvas(32, 18);
      const context = canvas.getContext('2d');
      context.fillStyle = '#ff0000';
      context.fillRect(0, 0, 32, 18);
      const file = new File([await canvas.convertToBlob({ type: 'image/png' })], 'Sunset.png', { type: 'image/png' });
      const imageId = service.createId();
      await service.importImageFile({ file, parentId: null, imageId });
      await service.updateLineActions({ lineId: id, data: { background: { resourceId: imageId } } });
      return service.getRepositoryState().images.items[imageId].fileId;
    }, lineId);
    await page.waitForFunction((id) => window.__velmora.graphicsService.hasLoadedAsset(id)
      && JSON.stringify(window.__velmora.graphicsService.engineSelectRenderState()).includes(id), fileId);
    // The texture reaches the drawing once it is decoded.
    let colour = await middle();
    for (let i = 0; i < 50 && colour[0] === 0; i += 1) colour = await new Promise((resolve) => { setTimeout(resolve, 100); }).then(middle);
    assert.deepEqual(colour, [255, 0, 0]);
  });

  /** Whether any drawn pixel has the colour `rgb` (within a step of rounding). */
  const drawsColour = (rgb) => page.evaluate(async (wanted) => {
    const drawing = await createImageBitmap(await (await fetch(await window.__velmora.graphicsService.extractBase64())).blob());
    const context = new OffscreenCanvas(drawing.width, drawing.height).getContext('2d');
    context.drawImage(drawing, 0, 0);
    const { data } = context.getImageData(0, 0, drawing.width, drawing.height);
    for (let i = 0; i < data.length; i += 4) {
      if (wanted.every((value, channel) => Math.abs(data[i + channel] - value) <= 2)) return true;
    }
    return false;
  }, rgb);

  test('a character, a choice box and a new layout added to the selected line show on the live canvas without reopening', async () => {
    const CENTRE = 'vpRQsk5xbHVb';
    const CHOICE_LAYOUT = 'Eb6uASftWmQ9';
    await page.evaluate(() => {
      /** A project image of one colour, imported as a writer imports a file. */
      window.addColouredImage = async (name, colour, width, height) => {
        const service = window.__velmora.projectService;
        const canvas = new OffscreenCanvas(width, height);
        const context = canvas.getContext('2d');
        context.fillStyle = colour;
        context.fillRect(0, 0, width, height);
        const file = new File([await canvas.convertToBlob({ type: 'image/png' })], `${name}.png`, { type: 'image/png' });
        const imageId = service.createId();
        await service.importImageFile({ file, parentId: null, imageId });
        return { imageId, fileId: service.getRepositoryState().images.items[imageId].fileId };
      };
    });
    const cases = [
      {
        name: 'a character with its sprite',
        colour: [17, 200, 90],
        add: () => page.evaluate(async (transformId) => {
          const service = window.__velmora.projectService;
          const { fileId } = await window.addColouredImage('Ari smile', '#11c85a', 200, 300);
          const characterId = await service.createCharacter({ position: 'last', data: {
            type: 'character', name: 'Ari', shortcut: '2',
            sprites: { items: { smile: { id: 'smile', type: 'image', name: 'Smile', fileId, width: 200, height: 300 } }, tree: [{ id: 'smile' }] },
          } });
          return { files: [fileId], actions: { character: { items: [{ id: characterId, transformId, sprites: [{ id: 'body', resourceId: 'smile' }] }] } } };
        }, CENTRE),
      },
      {
        name: 'the choice box',
        words: 'Go left',
        add: () => page.evaluate((layoutId) => {
          const { images } = window.__velmora.projectService.getRepositoryState();
          const imageIds = new Set();
          JSON.stringify(window.__velmora.projectService.getRepositoryState().layouts.items[layoutId], (key, value) => {
            if (/^(imageId|.+ImageId)$/.test(key) && typeof value === 'string') imageIds.add(value);
            return value;
          });
          const go = (content) => ({ content, events: { click: { actions: { nextLine: {} } } } });
          return { files: [...imageIds].map((id) => images.items[id].fileId), actions: { choice: { resourceId: layoutId, items: [go('Go left'), go('Go right')] } } };
        }, CHOICE_LAYOUT),
      },
      {
        name: 'a layout made after the scene was opened',
        colour: [42, 60, 240],
        add: () => page.evaluate(async (transformId) => {
          const service = window.__velmora.projectService;
          const { imageId, fileId } = await window.addColouredImage('Badge', '#2a3cf0', 400, 400);
          const layoutId = await service.createLayoutItem({ name: 'Badge', layoutType: 'general' });
          await service.createLayoutElement({ layoutId, data: { type: 'sprite', name: 'Badge', x: 0, y: 0, width: 400, height: 400, imageId }, parentId: null, position: 'last' });
          return { files: [fileId], actions: { visual: { items: [{ id: 'badge', resourceId: layoutId, transformId }] } } };
        }, CENTRE),
      },
    ];
    const renderError = () => editorPage().locator('vlm-scene-editor-preview-canvas vlm-render-error-overlay').evaluate((element) => element.message ?? '');
    for (const { name, colour, words, add } of cases) {
      const scene = await page.evaluate((title) => window.__velmora.projectService.createSceneWithInitialContent({
        name: title, sectionName: 'Only', lines: [{ data: { actions: { dialogue: { content: [{ text: 'plain' }] } } } }],
      }), name);
      await openScene(scene.sceneId);
      await page.waitForFunction(() => window.__velmora.graphicsService.engineSelectRenderState()?.elements);
      if (colour) assert.equal(await drawsColour(colour), false, name);
      const { files, actions } = await add();
      assert.ok(files.length > 0, name);
      const loaded = () => page.evaluate((ids) => ids.filter((id) => window.__velmora.graphicsService.hasLoadedAsset(id)), files);
      assert.deepEqual(await loaded(), [], `${name}: nothing of it is loaded before it is added`);
      await page.evaluate(({ lineId, data }) => window.__velmora.projectService.updateLineActions({ lineId, data }), { lineId: scene.lineId, data: actions });
      await page.waitForFunction((expected) => {
        const service = window.__velmora.graphicsService;
        const state = JSON.stringify(service.engineSelectRenderState());
        return expected.files.every((id) => service.hasLoadedAsset(id)) && (expected.words ? state.includes(expected.words) : expected.files.every((id) => state.includes(id)));
      }, { files, words }).catch((error) => assert.fail(`${name}: ${error.message}`));
      assert.equal(await renderError(), '', name);
      if (!colour) continue;
      // The texture reaches the drawing once it is decoded.
      let drawn = await drawsColour(colour);
      for (let i = 0; i < 50 && !drawn; i += 1) drawn = await new Promise((resolve) => { setTimeout(resolve, 100); }).then(() => drawsColour(colour));
      assert.ok(drawn, `${name}: its colour is drawn`);
    }
  });
});

describe('keys in the full preview', () => {
  const preview = () => editorPage().locator('vlm-vn-preview');

  test('keys pressed in the full preview play the story and leave the stored lines alone', async () => {
    const cases = [
      {
        name: 'opened by the button while typing in a line',
        open: async (lineId) => {
          await documentEditor().evaluate((element, id) => element.focusLine({ lineId: id, cursorPosition: -1 }), lineId);
          await editorPage().locator('#previewButton').click();
        },
      },
      {
        name: 'opened by the "p" key on a selected line',
        open: async () => {
          await documentEditor().evaluate((element) => element.focusContainer());
          await page.keyboard.press('p');
        },
      },
    ];
    for (const { name, open } of cases) {
      await openScene(PROLOGUE);
      const before = await pageLines();
      await open(before[0].id);
      await preview().locator('#previewHost canvas').waitFor();
      await page.waitForFunction(() => document.querySelector('vlm-app').shadowRoot.querySelector('vlm-scene-editor-lexical')
        .shadowRoot.querySelector('vlm-vn-preview')?.shadowRoot.textContent.includes('Loading preview...') === false);
      const since = lastClock();
      const pointer = () => page.evaluate(() => window.__velmora.graphicsService.engineSelectCurrentLine()?.lineId);
      const start = await pointer();
      for (const key of ['Enter', 'Enter', 'Space', 'o', 'd', 'd', 'x', 'Enter', 'Backspace', 'Enter']) await page.keyboard.press(key);
      await page.waitForFunction((first) => window.__velmora.graphicsService.engineSelectCurrentLine()?.lineId !== first, start);
      await editorPage().locator('#previewClose').click();
      await editorPage().evaluate((element) => element.flushPending());
      assert.deepEqual(await pageLines(), before, name);
      assert.deepEqual(draftsSince(since), [], name);
    }
  });
});

describe('a scene with a cast', () => {
  let cast;

  /** A character speaking and shown with a sprite over a short tone as music, then a picture as a visual. */
  function castScene() {
    return page.evaluate(async () => {
      const service = window.__velmora.projectService;
      await service.ensureRepository();
      const state = service.getRepositoryState();
      const [avatar, smile, picture] = Object.values(state.images.items).filter((item) => item.type === 'image');
      const transformId = Object.values(state.transforms.items).find((item) => item.type === 'transform').id;
      const ui = Object.values(state.scenes.items).flatMap((scene) => Object.values(scene.sections?.items ?? {}))
        .flatMap((section) => Object.values(section.lines?.items ?? {})).find((line) => line.actions?.dialogue?.ui)?.actions.dialogue.ui;
      const characterId = await service.createCharacter({ position: 'last', data: {
        type: 'character', name: 'Hero', shortcut: '1', fileId: avatar.fileId,
        sprites: { items: { smile: { id: 'smile', type: 'image', name: 'Smile', fileId: smile.fileId, width: smile.width, height: smile.height } }, tree: [{ id: 'smile' }] },
      } });
      const samples = 1600;
      const wave = new DataView(new ArrayBuffer(44 + samples * 2));
      const text = (at, value) => [...value].forEach((ch, i) => wave.setUint8(at + i, ch.charCodeAt(0)));
      text(0, 'RIFF'); wave.setUint32(4, 36 + samples * 2, true); text(8, 'WAVE'); text(12, 'fmt ');
      [[16, 16, 4], [20, 1, 2], [22, 1, 2], [24, 8000, 4], [28, 16000, 4], [32, 2, 2], [34, 16, 2]]
        .forEach(([at, value, size]) => (size === 4 ? wave.setUint32(at, value, true) : wave.setUint16(at, value, true)));
      text(36, 'data'); wave.setUint32(40, samples * 2, true);
      for (let i = 0; i < samples; i += 1) wave.setInt16(44 + i * 2, Math.round(Math.sin(i / 4) * 8000), true);
      const [tone] = await service.uploadFiles([new File([wave.buffer], 'Tone.wav', { type: 'audio/wav' })]);
      const soundId = await service.createSound({ fileRecords: tone.fileRecords, position: 'last', data: {
        type: 'sound', name: 'Tone', fileId: tone.fileId, waveformDataFileId: tone.waveformDataFileId, duration: tone.duration,
      } });
      const scene = await service.createSceneWithInitialContent({ name: 'Cast', sectionName: 'Only', lines: [
        { data: { actions: {
          dialogue: { ui, characterId, content: [{ text: 'hello' }] }, bgm: { resourceId: soundId },
          character: { items: [{ id: characterId, transformId, sprites: [{ id: 'body', resourceId: 'smile' }] }] },
        } } },
        { data: { actions: { dialogue: { ui, content: [{ text: 'look' }] }, visual: { items: [{ id: 'picture', resourceId: picture.id, transformId }] } } } },
      ] });
      return {
        sceneId: scene.sceneId, lineIds: scene.lineIds, avatar: avatar.fileId, smile: smile.fileId,
        picture: picture.thumbnailFileId ?? picture.fileId, soundId,
      };
    });
  }

  before(async () => {
    cast = await castScene();
  });

  test('the gutters show the speaker, the sprite shown and the visual of each line', async () => {
    await openScene(cast.sceneId);
    const [first, second] = cast.lineIds;
    const fileIds = (selector) => documentEditor().locator(selector).evaluateAll((nodes) => nodes.map((node) => node.dataset.fileId));
    await documentEditor().locator(`.vlm-gutter-row[data-line-id="${first}"] .vlm-speaker`).waitFor();
    assert.deepEqual(await fileIds(`.vlm-gutter-row[data-line-id="${first}"] .vlm-speaker`), [cast.avatar]);
    assert.deepEqual(await fileIds(`.vlm-gutter-row[data-line-id="${first}"] .vlm-sprite`), [cast.smile]);
    assert.deepEqual(await fileIds(`.vlm-gutter-row[data-line-id="${second}"] .vlm-thumb`), [cast.picture]);
    assert.deepEqual(await fileIds(`.vlm-gutter-row[data-line-id="${second}"] .vlm-sprite`), [], 'the sprite stays, so it is no change of the second line');
    // The pictures are the files themselves, not empty boxes.
    const pictures = documentEditor().locator('.vlm-doc-gutter .vlm-gutter-row img');
    await pictures.nth(2).waitFor();
    const loaded = await pictures.evaluateAll((images) => Promise.all(images.map((image) => image.decode().then(() => [image.parentElement.dataset.fileId, image.naturalWidth > 0]))));
    assert.deepEqual(loaded.map(([fileId]) => fileId).sort(), [cast.avatar, cast.smile, cast.picture].sort());
    assert.ok(loaded.every(([, drawn]) => drawn), JSON.stringify(loaded));
  });

  test('a layout shown as the background has its thumbnail in the gutter', async () => {
    await openScene(TITLE);
    const thumbnail = await page.evaluate(() => window.__velmora.projectService.getRepositoryState().layouts.items.kvab7Hp7f9ph.thumbnailFileId);
    assert.ok(thumbnail);
    const image = documentEditor().locator(`.vlm-doc-gutter .vlm-thumb[data-file-id="${thumbnail}"] img`);
    await image.waitFor();
    assert.ok(await image.evaluate((element) => element.decode().then(() => element.naturalWidth > 0)));
  });

  test('"Preview audio: Muted" in the settings silences the preview; "On" lets its music through', async () => {
    await openScene(cast.sceneId);
    const audio = () => page.evaluate(() => {
      const service = window.__velmora.graphicsService;
      return { story: service.engineSelectRenderState().audio.length, played: service.engineRenderCurrentState().audio.length };
    });
    const openPreview = async () => {
      await editorPage().locator('#previewButton').click();
      await page.waitForFunction(() => {
        const element = document.querySelector('vlm-app').shadowRoot.querySelector('vlm-scene-editor-lexical').shadowRoot.querySelector('vlm-vn-preview');
        return element?.shadowRoot.querySelector('canvas') && !element.shadowRoot.textContent.includes('Loading preview...');
      });
    };
    await saveSettings({ isMuted: 'Muted' });
    await openPreview();
    assert.deepEqual(await audio(), { story: 1, played: 0 });
    await editorPage().locator('#previewClose').click();
    await saveSettings({ isMuted: 'On' });
    await openPreview();
    assert.deepEqual(await audio(), { story: 1, played: 1 });
    await editorPage().locator('#previewClose').click();
  });
});

describe('the live canvas draws the selected line', () => {
  const WORDS = ['The wind howled over the cliffs.', 'A light flickered in the tower.', 'Crash test line one.'];
  let written;

  /** Three written lines in a scene's first section and one in a second section, in the template's dialogue box. */
  function writtenScene() {
    return page.evaluate(async (words) => {
      const service = window.__velmora.projectService;
      await service.ensureRepository();
      const ui = Object.values(service.getRepositoryState().layouts.items).find((item) => item.layoutType === 'dialogue-adv');
      const say = (text) => ({ data: { actions: { dialogue: { ui: { resourceId: ui.id }, mode: 'adv', content: [{ text }] } } } });
      const scene = await service.createSceneWithInitialContent({ name: 'Written', sectionName: 'Cliffs', lines: words.map(say) });
      const tower = await service.createSectionItem({ sceneId: scene.sceneId, name: 'Tower', position: 'last' });
      const towerLine = await service.createLineItem({ sectionId: tower, data: say('Up the stairs.').data, position: 'last' });
      return { sceneId: scene.sceneId, lineIds: scene.lineIds, tower, towerLine };
    }, WORDS);
  }

  /** The words of the dialogue in the render state last handed to the renderer, and the highlighted line. */
  const shown = () => editorPage().evaluate((element) => {
    const words = [];
    const walk = (node) => {
      if (node.type === 'text-revealing') words.push((node.content ?? []).map((item) => item.text ?? '').join(''));
      (node.children ?? []).forEach(walk);
    };
    (window.drawnStates.at(-1)?.elements ?? []).forEach(walk);
    const editable = element.shadowRoot.querySelector('vlm-scene-document-editor-lexical').shadowRoot.querySelector('[contenteditable]');
    return { words: words.join(' '), highlighted: editable.querySelector('p[data-selected]')?.textContent ?? null };
  });

  async function expectShown(words) {
    await page.waitForFunction((text) => window.drawnStates.at(-1) && JSON.stringify(window.drawnStates.at(-1).elements).includes(JSON.stringify(text)), words);
    assert.deepEqual(await shown(), { words, highlighted: words });
  }

  const canvasShot = () => editorPage().locator('vlm-scene-editor-preview-canvas #canvasHost canvas').screenshot();

  before(async () => {
    written = await writtenScene();
    await page.evaluate(() => {
      const service = window.__velmora.graphicsService;
      window.drawnStates = [];
      service.realRenderCurrentState ??= service.engineRenderCurrentState;
      service.engineRenderCurrentState = (options) => {
        const state = service.realRenderCurrentState(options);
        window.drawnStates.push(state);
        return state;
      };
    });
  });
  after(() => page.evaluate(() => {
    const service = window.__velmora.graphicsService;
    service.engineRenderCurrentState = service.realRenderCurrentState;
  }));

  test('on opening line 1, then by arrow keys, the gutter and the sections overview', async () => {
    await openScene(written.sceneId);
    await expectShown(WORDS[0]);
    const shots = [await canvasShot()];
    await documentEditor().evaluate((element) => element.focusContainer());
    const gutterRow = (lineId) => documentEditor().locator(`.vlm-doc-gutter-left .vlm-gutter-row[data-line-id="${lineId}"]`);
    const steps = [
      ['ArrowDown', WORDS[1], () => page.keyboard.press('ArrowDown')],
      ['ArrowDown again', WORDS[2], () => page.keyboard.press('ArrowDown')],
      ['ArrowUp', WORDS[1], () => page.keyboard.press('ArrowUp')],
      ['the gutter of line 1', WORDS[0], () => gutterRow(written.lineIds[0]).click()],
      ['k', WORDS[0], () => page.keyboard.press('k')],
      ['j', WORDS[1], () => page.keyboard.press('j')],
    ];
    for (const [name, words, act] of steps) {
      await act();
      await expectShown(words).catch((error) => assert.fail(`${name}: ${error.message}`));
      shots.push(await canvasShot());
    }
    assert.notDeepEqual(shots[1], shots[0], 'the pixels change with the line');

    await editorPage().locator('#overviewButton').click();
    await editorPage().locator(`.overviewRow[data-section-id="${written.tower}"]`).click();
    await expectShown('Up the stairs.');
    await editorPage().locator('#overviewButton').click();
  });

  test('in text mode the canvas follows the line the caret moves to by the arrow keys', async () => {
    await openScene(written.sceneId);
    await expectShown(WORDS[0]);
    await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: -1 }), written.lineIds[0]);
    await page.waitForFunction((lineId) => document.querySelector('vlm-app').shadowRoot.querySelector('vlm-scene-editor-lexical')
      .shadowRoot.querySelector('vlm-scene-document-editor-lexical').hasCaretIn({ lineId }), written.lineIds[0]);
    const steps = [
      ['ArrowDown', WORDS[1]],
      ['ArrowDown', WORDS[2]],
      ['ArrowUp', WORDS[1]],
      // Home, then Left at the start of a line, takes the caret to the end of the line before.
      ['Home', WORDS[1]],
      ['ArrowLeft', WORDS[0]],
      ['ArrowRight', WORDS[1]],
    ];
    for (const [key, words] of steps) {
      await page.keyboard.press(key);
      await expectShown(words).catch((error) => assert.fail(`${key} to "${words}": ${error.message}`));
    }
    assert.deepEqual(await pageLines().then((lines) => lines.map((line) => line.actions.dialogue.content)), WORDS.map((text) => [{ text }]), 'the keys moved the caret and wrote nothing');
  });
});

describe('a scene that cannot be shown', () => {
  test('the failure is told in an "Error" alert with its message, and the page stays usable', async () => {
    const errors = [];
    const onError = (error) => errors.push(error.message);
    page.on('pageerror', onError);
    await page.evaluate((p) => window.__velmora.appService.navigate('/project', { p }), project.id);
    await page.locator('vlm-project').waitFor({ state: 'attached' });
    await page.evaluate(() => {
      const service = window.__velmora.projectService;
      service.workingSetActiveSceneId = service.setActiveSceneId;
      service.setActiveSceneId = () => Promise.reject(new Error('The scene is unreadable.'));
    });
    try {
      await page.evaluate(([p, s]) => window.__velmora.appService.navigate('/project/scene-editor', { p, s }), [project.id, PROLOGUE]);
      const alert = page.locator('lmcr-global-ui').filter({ has: page.getByText('Error', { exact: true }) });
      await alert.locator('.message', { hasText: 'The scene is unreadable.' }).waitFor();
    } finally {
      await page.evaluate(() => {
        const service = window.__velmora.projectService;
        service.setActiveSceneId = service.workingSetActiveSceneId;
        window.__velmora.appService.closeAll();
      });
      page.off('pageerror', onError);
    }
    await openScene(PROLOGUE);
    assert.deepEqual(errors, []);
  });
});
