// The scene document editor in headless Chromium: typing, splitting, joining and pasting lines through
// the real Lexical engine, references, an input composition, and the block-mode keys with a fake clock.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { build } from 'esbuild';
import { launchBrowser } from './browser.mjs';

const ORIGIN = 'http://vlm.test';
const ENTRY = `
import { defineSceneDocumentEditorElement } from './web/editor/scenes/document/sceneDocumentEditorElement.js';
import { sceneDocumentEditorLexical } from './web/editor/scenes/document/sceneDocumentEditorLexical.js';
import { createComponentElement } from './web/ui/framework/createComponentElement.js';
import { createGlobalUIManager, defineComponentLibrary } from './web/ui/index.js';
defineSceneDocumentEditorElement();
defineComponentLibrary();
window.globalUI = createGlobalUIManager(document.documentElement.appendChild(document.createElement('lmcr-global-ui')));
const appService = {
  showAlert: (options) => {
    window.alerts.push([options.title, options.message]);
    return window.globalUI.showAlert(options);
  },
  showFormDialog: (options) => window.globalUI.showFormDialog(options),
};
customElements.define('vlm-scene-document-editor-lexical', createComponentElement(sceneDocumentEditorLexical, { appService }));
window.mountDocument = (lines, targets = []) => {
  const element = document.createElement('vlm-lexical-scene-document-editor');
  window.events = [];
  for (const type of ['scene-lines-changed', 'selected-line-changed', 'delete-line-shortcut', 'dialogue-character-shortcut',
    'composition-state-changed', 'newLine', 'editor-blur', 'line-context-menu-request', 'line-context-menu-dismiss']) {
    element.addEventListener(type, (event) => window.events.push({ type, detail: JSON.parse(JSON.stringify(event.detail)) }));
  }
  element.mentionTargets = targets;
  element.lines = lines;
  document.body.replaceChildren(element);
  window.editor = element;
};
window.alerts = [];
window.mountWrapper = async (props) => {
  const wrapper = document.createElement('vlm-scene-document-editor-lexical');
  Object.assign(wrapper, props);
  window.events = [];
  for (const type of ['scene-lines-changed', 'selected-line-changed', 'furigana-dialog-request']) {
    wrapper.addEventListener(type, (event) => window.events.push({ type, detail: JSON.parse(JSON.stringify(event.detail)) }));
  }
  document.body.replaceChildren(wrapper);
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  window.wrapper = wrapper;
  window.editor = wrapper.shadowRoot.querySelector('vlm-lexical-scene-document-editor');
};
window.texts = () => window.editor.getLinesSnapshot().map((line) => line.actions.dialogue.content);
window.changes = () => window.events.filter((event) => event.type === 'scene-lines-changed').map((event) => event.detail);
window.ready = true;
`;

let browser;
let bundle;
before(async () => {
  const result = await build({
    stdin: { contents: ENTRY, resolveDir: new URL('../..', import.meta.url).pathname, loader: 'js' },
    bundle: true, format: 'esm', write: false, define: { 'process.env.NODE_ENV': '"production"' }, logLevel: 'error',
  });
  bundle = result.outputFiles[0].text;
  browser = await launchBrowser();
});
after(() => browser?.close());

const line = (id, text, actions = {}) => ({ id, sectionId: 's1', actions: { ...actions, dialogue: { content: [{ text }] } }, createdAt: 1, updatedAt: 2 });

async function openEditor(lines, { targets, clock = false } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.route(`${ORIGIN}/**`, (route) => (route.request().url().endsWith('/bundle.js')
    ? route.fulfill({ contentType: 'text/javascript', body: bundle })
    : route.fulfill({ contentType: 'text/html', body: '<!doctype html><meta charset="utf-8"><body></body><script type="module" src="/bundle.js"></script>' })));
  if (clock) await page.clock.install({ time: new Date('2030-01-01T00:00:00Z') });
  await page.goto(`${ORIGIN}/`);
  await page.waitForFunction(() => window.ready);
  // The fake clock stands still between steps, so only runFor moves it.
  if (clock) await page.clock.pauseAt(new Date('2030-01-01T00:01:00Z'));
  await page.evaluate(([list, mentionTargets]) => window.mountDocument(list, mentionTargets), [lines, targets]);
  return { page, errors };
}

describe('text mode', () => {
  test('Enter after "Hello " splits the line, keeping the first id', async () => {
    const { page, errors } = await openEditor([line('a', 'Hello world'), line('b', 'Next')]);
    await page.evaluate(() => window.editor.focusLine({ lineId: 'a', cursorPosition: 6 }));
    await page.keyboard.press('Enter');
    const [change] = await page.evaluate(() => window.changes());
    assert.equal(change.reason, 'structure');
    assert.deepEqual(change.lines.map((l) => l.actions.dialogue.content), [[{ text: 'Hello ' }], [{ text: 'world' }], [{ text: 'Next' }]]);
    assert.equal(change.lines[0].id, 'a');
    assert.ok(!['a', 'b'].includes(change.lines[1].id));
    assert.equal(change.lines[1].sectionId, 's1');
    assert.deepEqual(change.focusTarget, { lineId: change.lines[1].id, cursorPosition: 0 });
    assert.equal(change.selectedLineId, change.lines[1].id);
    await page.keyboard.type('!');
    const last = await page.evaluate(() => window.changes().at(-1));
    assert.equal(last.reason, 'text');
    assert.deepEqual(last.lines[1].actions.dialogue.content, [{ text: '!world' }]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('words inserted whole right after Enter stay in the new line, in order', async () => {
    const { page, errors } = await openEditor([line('a', 'One'), line('b', 'Two')]);
    await page.evaluate(() => window.editor.focusLine({ lineId: 'a', cursorPosition: -1 }));
    await page.keyboard.press('Enter');
    await page.keyboard.insertText('Hello');
    await page.keyboard.insertText(' there');
    const [, created] = await page.evaluate(() => window.editor.getLinesSnapshot().map((l) => l.id));
    assert.deepEqual(await page.evaluate(() => window.texts()), [[{ text: 'One' }], [{ text: 'Hello there' }], [{ text: 'Two' }]]);
    assert.equal(await page.evaluate(() => window.editor.getSelectedLineIdSnapshot()), created);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('Backspace at the start joins into the line above and drops the removed line with its actions', async () => {
    const { page } = await openEditor([line('a', 'One'), line('b', 'Two', { background: { resourceId: 'bg1' } })]);
    await page.evaluate(() => window.editor.focusLine({ lineId: 'b', cursorPosition: 0 }));
    await page.keyboard.press('Backspace');
    const change = await page.evaluate(() => window.changes().at(-1));
    assert.equal(change.reason, 'structure');
    assert.deepEqual(change.lines.map((l) => [l.id, Object.keys(l.actions), l.actions.dialogue.content]), [['a', ['dialogue'], [{ text: 'OneTwo' }]]]);
    await page.keyboard.type('+');
    assert.deepEqual(await page.evaluate(() => window.texts()), [[{ text: 'One+Two' }]]);
    await page.close();
  });

  test('pasting three lines in the middle of a line gives that line plus two new ones', async () => {
    const { page } = await openEditor([line('a', 'abcdef')]);
    await page.evaluate(() => window.editor.focusLine({ lineId: 'a', cursorPosition: 3 }));
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', 'X\r\nY\nZ');
      document.querySelector('[contenteditable]').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    const change = await page.evaluate(() => window.changes().at(-1));
    assert.equal(change.reason, 'structure');
    assert.deepEqual(change.lines.map((l) => l.actions.dialogue.content), [[{ text: 'abcX' }], [{ text: 'Y' }], [{ text: 'Zdef' }]]);
    await page.keyboard.type('_');
    assert.deepEqual(await page.evaluate(() => window.texts().at(-1)), [{ text: 'Z_def' }]);
    await page.close();
  });

  test('a selection across lines deleted keeps the head of the first and the tail of the last', async () => {
    const { page } = await openEditor([line('a', 'first'), line('b', 'middle'), line('c', 'last')]);
    await page.evaluate(() => window.editor.focusLine({ lineId: 'a', cursorPosition: 2 }));
    await page.keyboard.down('Shift');
    for (let i = 0; i < 2; i += 1) await page.keyboard.press('ArrowDown');
    await page.keyboard.up('Shift');
    await page.keyboard.press('Delete');
    const texts = await page.evaluate(() => window.texts());
    const ids = await page.evaluate(() => window.editor.getLinesSnapshot().map((l) => l.id));
    assert.deepEqual([ids, texts], [['a'], [[{ text: 'fist' }]]]);
    await page.close();
  });

  test('Shift+Enter breaks inside the line; new fields arriving while typing leave the document alone', async () => {
    const { page } = await openEditor([line('a', 'abcd')]);
    await page.evaluate(() => window.editor.focusLine({ lineId: 'a', cursorPosition: 2 }));
    await page.keyboard.press('Shift+Enter');
    const change = await page.evaluate(() => window.changes().at(-1));
    assert.deepEqual([change.reason, change.lines.map((l) => l.actions.dialogue.content)], ['text', [[{ text: 'ab\ncd' }]]]);
    const count = await page.evaluate(() => window.changes().length);
    await page.evaluate(() => {
      window.editor.lines = [{ id: 'a', sectionId: 's1', actions: { bgm: { resourceId: 'm' }, dialogue: { content: [{ text: 'stale' }] } } }];
    });
    await page.keyboard.type('X');
    const lines = await page.evaluate(() => window.editor.getLinesSnapshot());
    assert.deepEqual(lines.map((l) => [Object.keys(l.actions), l.actions.dialogue.content]), [[['bgm', 'dialogue'], [{ text: 'ab\nXcd' }]]]);
    assert.equal(await page.evaluate(() => window.changes().length), count + 1);
    await page.close();
  });

  test('a line emptied of bold text takes new typing unformatted', async () => {
    const { page } = await openEditor([{ id: 'a', sectionId: 's', actions: { dialogue: { content: [{ text: 'ab', textStyle: { fontWeight: 'bold' } }] } } }]);
    await page.evaluate(() => window.editor.focusLine({ lineId: 'a' }));
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('c');
    assert.deepEqual(await page.evaluate(() => window.texts()), [[{ text: 'c' }]]);
    await page.close();
  });

  test('undo shortcuts and Enter during an input composition change nothing', async () => {
    const { page } = await openEditor([line('a', 'Hello')]);
    await page.evaluate(() => window.editor.focusLine({ lineId: 'a', cursorPosition: 5 }));
    await page.keyboard.type(' x');
    await page.keyboard.press('Control+z');
    await page.keyboard.press('Control+y');
    assert.deepEqual(await page.evaluate(() => window.texts()), [[{ text: 'Hello x' }]]);
    const session = await page.context().newCDPSession(page);
    await session.send('Input.imeSetComposition', { text: 'か', selectionStart: 1, selectionEnd: 1 });
    await page.keyboard.press('Enter');
    await session.send('Input.insertText', { text: 'か' });
    const composing = await page.evaluate(() => window.events.filter((e) => e.type === 'composition-state-changed').map((e) => e.detail.isComposing));
    assert.equal(composing[0], true);
    const lines = await page.evaluate(() => window.editor.getLinesSnapshot());
    assert.equal(lines.length, 1);
    assert.match(lines[0].actions.dialogue.content[0].text, /^Hello xか/);
    await page.close();
  });

  test('"/hp" lists the matching variables and choosing one before "!" inserts a chip without a blank', async () => {
    const targets = [{ id: 'v1', label: 'hpMax', variableType: 'number' }, { id: 'hpNow', label: 'Current' }, { id: 'v3', label: 'gold' }, { label: '' }];
    const { page } = await openEditor([line('a', 'Hi!')], { targets });
    await page.evaluate(() => window.editor.focusLine({ lineId: 'a', cursorPosition: 2 }));
    await page.keyboard.type(' /hp');
    const menu = await page.evaluate(() => [...document.querySelectorAll('.vlm-doc-menu-item')].map((item) => item.textContent));
    assert.deepEqual(menu, ['hpMaxnumber', 'Current']);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    const content = await page.evaluate(() => window.texts()[0]);
    assert.deepEqual(content, [{ text: 'Hi ' }, { reference: { resourceId: 'hpNow' } }, { text: '!' }]);
    const chip = await page.evaluate(() => {
      const element = document.querySelector('.mention-chip');
      return [element.dataset.vlmMention, element.dataset.vlmReferenceResourceId, element.dataset.vlmMentionLabel, element.textContent];
    });
    assert.deepEqual(chip, ['true', 'hpNow', 'Current', 'Current']);
    assert.equal(await page.evaluate(() => document.querySelector('.vlm-doc-menu').hidden), true);
    await page.close();
  });
});

describe('right-click menus', () => {
  test('a chip offers its variables and removal; a styled run is selected and offers its removals', async () => {
    const content = [{ text: 'Hi ' }, { reference: { resourceId: 'v1' } }, { text: ' you', textStyleId: 'ts1' }];
    const { page } = await openEditor([{ id: 'a', sectionId: 's', actions: { dialogue: { content } } }], {
      targets: [{ id: 'v1', label: 'gold' }, { id: 'v2', label: 'hp', variableType: 'number' }],
    });
    await page.evaluate(() => { window.editor.textStyles = [{ id: 'ts1', name: 'Loud' }, { id: 'ts2' }]; });
    await page.evaluate(() => window.editor.focusLine({ lineId: 'a', cursorPosition: 0 }));
    const menu = () => page.evaluate(() => [...window.editor.querySelectorAll('.vlm-doc-menu-item')].map((item) => item.textContent));
    const choose = (label) => page.evaluate((text) => [...window.editor.querySelectorAll('.vlm-doc-menu-item')]
      .find((item) => item.textContent === text).dispatchEvent(new MouseEvent('mousedown', { bubbles: true })), label);
    await page.locator('.mention-chip').click({ button: 'right' });
    assert.deepEqual(await menu(), ['Change variable', 'Remove variable', 'Add text style', 'Add furigana']);
    await choose('Change variable');
    assert.deepEqual(await menu(), ['gold', 'hp']);
    await choose('hp');
    assert.deepEqual(await page.evaluate(() => window.texts()[0][1]), { reference: { resourceId: 'v2' } });
    await page.locator('[data-lexical-text]', { hasText: 'you' }).click({ button: 'right' });
    assert.deepEqual(await menu(), ['Edit text style', 'Add furigana', 'Remove text style']);
    await choose('Edit text style');
    assert.deepEqual(await menu(), ['Loud', 'ts2']);
    await choose('ts2');
    assert.deepEqual(await page.evaluate(() => window.texts()[0].at(-1)), { text: ' you', textStyleId: 'ts2' });
    await page.locator('.mention-chip').click({ button: 'right' });
    await choose('Remove variable');
    assert.deepEqual(await page.evaluate(() => window.texts()[0]), [{ text: 'Hi ' }, { text: ' you', textStyleId: 'ts2' }]);
    await page.close();
  });
});

describe('loading and reporting', () => {
  test('an empty list shows one empty line with a fresh id; typing reports that one line', async () => {
    const { page } = await openEditor([]);
    const [only] = await page.evaluate(() => window.editor.getLinesSnapshot());
    assert.match(only.id, /^[1-9A-HJ-NP-Za-km-z]{12}$/);
    await page.evaluate((id) => window.editor.focusLine({ lineId: id }), only.id);
    await page.keyboard.type('Hey');
    const change = await page.evaluate(() => window.changes().at(-1));
    assert.deepEqual(change.lines.map((l) => [l.id, l.actions.dialogue.content]), [[only.id, [{ text: 'Hey' }]]]);
    await page.close();
  });

  test('styles, references and line breaks survive a load and adjacent equal runs report as one item', async () => {
    const content = [
      { text: 'a', textStyle: { fontWeight: 'bold' } }, { text: 'b\r\nc', textStyle: { fontWeight: 'bold', color: 'red' } },
      { mention: { label: 'gold' } }, { text: '\u200B' }, { text: 'x', textStyleId: 'ts1', furigana: { text: 'ふ\nり', textStyleId: 'ts2' } },
      { text: '<b>"}', textStyle: { fill: 'red;background:url(x)' } },
    ];
    const { page, errors } = await openEditor([{ id: 'a', sectionId: 's', actions: { dialogue: { content } } }]);
    const read = await page.evaluate(() => window.editor.getLinesSnapshot()[0].actions.dialogue.content);
    assert.deepEqual(read, [
      { text: 'ab\nc', textStyle: { fontWeight: 'bold' } }, { reference: { resourceId: 'gold' } },
      { text: 'x', textStyleId: 'ts1', furigana: { text: 'ふ り', textStyleId: 'ts2' } },
      { text: '<b>"}', textStyle: { fill: 'red;background:url(x)' } },
    ]);
    const dom = await page.evaluate(() => {
      const spans = [...document.querySelectorAll('[data-lexical-text]')];
      const furigana = spans.find((span) => span.dataset.vlmFurigana);
      const last = spans.at(-1);
      return {
        furigana: [furigana.style.getPropertyValue('--vlm-furigana-text'), furigana.style.getPropertyValue('--vlm-text-style-id')],
        injected: [last.textContent, last.style.getPropertyValue('background'), document.querySelectorAll('b').length],
      };
    });
    assert.deepEqual(dom.furigana, [encodeURIComponent('ふ り'), 'ts1']);
    assert.deepEqual(dom.injected, ['<b>"}', '', 0]);
    assert.deepEqual(await page.evaluate(() => window.changes()), []);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('gutters', () => {
  test('line numbers, speaker and change previews in order, crossed out for deletions, rows as tall as their lines', async () => {
    const { page } = await openEditor([line('a', 'One'), { ...line('b', 'x'), actions: { dialogue: { content: [{ text: 'Two\nlines' }] } } }]);
    const drawn = await page.evaluate(async () => {
      window.editor.lineDecorations = {
        a: { characterFileId: 'f1', background: { fileId: 'bg', changeType: 'delete' }, bgm: { changeType: 'add' }, hasChoices: true, hasDialogueLayout: true, dialogueModeLabel: 'NVL' },
        b: { lineNumber: 7, characterSprites: { items: [] } },
      };
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      const rows = (side) => [...document.querySelectorAll(`.vlm-doc-gutter-${side} .vlm-gutter-row`)];
      const heights = rows('left').map((row) => row.getBoundingClientRect().height);
      const paragraphs = [...document.querySelectorAll('.vlm-doc-editable p')].map((p) => p.getBoundingClientRect().height);
      const out = {
        left: rows('left').map((row) => [row.textContent, row.querySelector('.vlm-speaker')?.dataset.fileId ?? null]),
        right: rows('right').map((row) => [...row.children].map((item) => `${item.dataset.icon ?? item.className}${item.dataset.deleted ? ' x' : ''}${item.textContent ? ` ${item.textContent}` : ''}`)),
        heightsMatch: heights.every((height, i) => Math.abs(height - paragraphs[i]) < 1) && paragraphs[1] > paragraphs[0],
      };
      out.iconsDrawn = [...document.querySelectorAll('.vlm-icon')].map((icon) => icon.getBoundingClientRect().width > 0 && icon.textContent.trim() !== '');
      // Pictures appear once the owner can tell their URLs.
      const pixel = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';
      window.editor.resolveFileUrl = (fileId) => (fileId === 'f1' || fileId === 'bg' ? pixel : null);
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      const pictures = [...document.querySelectorAll('.vlm-speaker img, .vlm-thumb img')];
      await Promise.all(pictures.map((image) => image.decode()));
      out.pictures = pictures.map((image) => [image.parentElement.dataset.fileId, image.naturalWidth]);
      window.editor.showLineNumbers = false;
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      out.plain = [document.querySelector('.vlm-doc-gutter-left').style.width, rows('left')[0].textContent];
      return out;
    });
    assert.deepEqual(drawn.left, [['1', 'f1'], ['7', null]]);
    assert.deepEqual(drawn.right, [['vlm-thumb x', 'dialogue NVL', 'music \u266A', 'choices \u2630'], ['vlm-sprite vlm-placeholder']]);
    assert.deepEqual(drawn.iconsDrawn, [true, true, true]);
    assert.deepEqual(drawn.pictures, [['f1', 1], ['bg', 1]]);
    assert.equal(drawn.heightsMatch, true);
    assert.deepEqual(drawn.plain, ['26px', '']);
    await page.close();
  });
});

describe('block mode', () => {
  test('"d" "d" within 1.1 s deletes, 1.5 s apart does not; "c" then a digit picks a speaker', async () => {
    const { page } = await openEditor([line('a', 'One'), line('b', 'Two')], { clock: true });
    await page.evaluate(() => window.editor.focusContainer());
    const shortcuts = () => page.evaluate(() => window.events.filter((e) => e.type !== 'scene-lines-changed' && e.type !== 'selected-line-changed'));
    await page.keyboard.press('j');
    await page.keyboard.press('d');
    await page.clock.runFor(1100);
    await page.keyboard.press('d');
    assert.deepEqual(await shortcuts(), [{ type: 'delete-line-shortcut', detail: { lineId: 'b' } }]);
    await page.evaluate(() => { window.events = []; });
    await page.keyboard.press('d');
    await page.clock.runFor(1500);
    await page.keyboard.press('d');
    assert.deepEqual(await shortcuts(), []);
    await page.keyboard.press('Escape');
    for (const key of ['c', '0', 'c', 'x', 'k', 'o']) await page.keyboard.press(key);
    assert.deepEqual(await shortcuts(), [
      { type: 'dialogue-character-shortcut', detail: { lineId: 'b', shortcut: '0' } },
      { type: 'newLine', detail: { lineId: 'a', position: 'after' } },
    ]);
    const selections = await page.evaluate(() => window.events.filter((e) => e.type === 'selected-line-changed').map((e) => [e.detail.lineId, e.detail.mode]));
    assert.deepEqual(selections, [['a', 'block']]);
    assert.deepEqual(await page.evaluate(() => window.texts()), [[{ text: 'One' }], [{ text: 'Two' }]]);
    await page.close();
  });
});

describe('mode changes', () => {
  test('Escape leaves text mode; the left gutter selects a line; right clicks ask for or dismiss the line menu', async () => {
    const { page } = await openEditor([line('a', 'One'), line('b', 'Two')]);
    await page.evaluate(() => window.editor.focusLine({ lineId: 'a', cursorPosition: 1 }));
    await page.keyboard.press('Escape');
    const row = (id) => page.locator(`.vlm-doc-gutter-left .vlm-gutter-row[data-line-id="${id}"]`);
    await row('b').click();
    const paragraph = (i) => page.locator('.vlm-doc-editable p').nth(i);
    await paragraph(1).click({ button: 'right' });
    await paragraph(0).click({ button: 'right' });
    await page.keyboard.press('Enter');
    const events = await page.evaluate(() => window.events.filter((e) => e.type !== 'scene-lines-changed')
      .map((e) => [e.type, e.detail.lineId ?? null, e.detail.mode ?? null]));
    assert.deepEqual(events, [
      ['selected-line-changed', 'a', 'block'], ['selected-line-changed', 'a', 'text-editor'], ['selected-line-changed', 'a', 'block'],
      ['selected-line-changed', 'b', 'block'],
      ['line-context-menu-request', 'b', null], ['line-context-menu-dismiss', null, null], ['selected-line-changed', 'b', 'text-editor'],
    ]);
    assert.equal(await page.evaluate(() => window.editor.dataset.mode), 'text-editor');
    await page.close();
  });
});

describe('leaving', () => {
  test('focus leaving within 750 ms of a programmatic focus is ignored; later it returns to block mode with "editor-blur"', async () => {
    const { page } = await openEditor([line('a', 'One')], { clock: true });
    const leave = () => page.evaluate(() => {
      const outside = document.body.appendChild(document.createElement('input'));
      outside.focus();
      window.events = window.events.filter((event) => event.type !== 'selected-line-changed');
      return window.editor.dataset.mode;
    });
    await page.evaluate(() => window.editor.focusLine({ lineId: 'a' }));
    await page.clock.runFor(700);
    assert.equal(await leave(), 'text-editor');
    await page.evaluate(() => window.editor.focusLine({ lineId: 'a' }));
    await page.clock.runFor(800);
    await page.evaluate(() => { window.events = []; });
    assert.equal(await leave(), 'block');
    assert.deepEqual(await page.evaluate(() => window.events.map((event) => event.type)), ['editor-blur']);
    await page.close();
  });
});

describe('wrapper component', () => {
  test('typing through the wrapper, and furigana added on a selection through the form dialog', async () => {
    const { page, errors } = await openEditor([]);
    await page.evaluate(() => window.mountWrapper({
      lines: [{ id: 'a', sectionId: 's', actions: { dialogue: { content: [{ text: 'Kanji here' }] } } }],
      textStyles: [{ id: 'ts1', name: 'Ruby' }, { id: 'ts2', name: 'Small' }],
    }));
    assert.equal(await page.evaluate(() => window.wrapper.focusLine({ lineId: 'a', cursorPosition: 0 })), true);
    await page.keyboard.down('Shift');
    for (let i = 0; i < 5; i += 1) await page.keyboard.press('ArrowRight');
    await page.keyboard.up('Shift');
    await page.locator('vlm-lexical-scene-document-editor [data-lexical-text]').first().click({ button: 'right', position: { x: 5, y: 5 } });
    const menu = await page.evaluate(() => [...window.editor.querySelectorAll('.vlm-doc-menu-item')].map((item) => item.textContent));
    assert.deepEqual(menu, ['Add text style', 'Add furigana']);
    await page.evaluate(() => window.editor.querySelectorAll('.vlm-doc-menu-item')[1].dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
    await page.locator('lmcr-form [data-testid="text"] input').fill('かんじ');
    await page.locator('lmcr-form lmcr-button', { hasText: 'Submit' }).click();
    await page.waitForFunction(() => window.wrapper.getLines()[0].actions.dialogue.content.length === 2);
    const content = await page.evaluate(() => window.wrapper.getLines()[0].actions.dialogue.content);
    assert.deepEqual(content, [{ text: 'Kanji', furigana: { text: 'かんじ', textStyleId: 'ts1' } }, { text: ' here' }]);
    const request = await page.evaluate(() => window.events.find((event) => event.type === 'furigana-dialog-request').detail);
    assert.deepEqual([request.furigana, request.defaultTextStyleId], [null, 'ts1']);
    await page.evaluate(() => window.wrapper.focusLine({ lineId: 'a' }));
    await page.keyboard.type('!');
    assert.deepEqual(await page.evaluate(() => window.events.filter((e) => e.type === 'scene-lines-changed').at(-1).detail.lines[0].actions.dialogue.content.at(-1)), { text: ' here!' });
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('without text styles the furigana request warns and changes nothing', async () => {
    const { page } = await openEditor([]);
    await page.evaluate(() => window.mountWrapper({ lines: [{ id: 'a', sectionId: 's', actions: { dialogue: { content: [{ text: 'Word' }] } } }] }));
    await page.evaluate(() => window.wrapper.focusLine({ lineId: 'a', cursorPosition: 0 }));
    await page.keyboard.press('Shift+End');
    await page.locator('vlm-lexical-scene-document-editor [data-lexical-text]').first().click({ button: 'right', position: { x: 5, y: 5 } });
    await page.evaluate(() => [...window.editor.querySelectorAll('.vlm-doc-menu-item')].find((item) => item.textContent === 'Add furigana')
      .dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
    await page.waitForFunction(() => window.alerts.length > 0);
    assert.deepEqual(await page.evaluate(() => window.alerts), [['Warning', 'Create a text style before adding furigana.']]);
    assert.equal(await page.locator('lmcr-global-ui').getByText('Create a text style before adding furigana.').isVisible(), true);
    assert.deepEqual(await page.evaluate(() => window.wrapper.getLines()[0].actions.dialogue.content), [{ text: 'Word' }]);
    await page.close();
  });
});
