import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { parseAndRender } from '../../tovaro/index.js';
import { compile, getElementCatalogueEntry, nestedNodes } from './index.js';

const collection = (items) => ({ items: Object.fromEntries(items.map((item) => [item.id, item])), tree: items.map(({ id }) => ({ id })) });

const textStyles = collection([
  { id: 'ts-folder', type: 'folder', name: 'Styles' },
  { id: 'ts-main', type: 'textStyle', name: 'Main', fontId: 'font', colorId: 'white', fontSize: 32, lineHeight: 1.4, fontWeight: 'bold' },
  { id: 'ts-alt', type: 'textStyle', name: 'Alt', fontId: 'font', colorId: 'white', fontSize: '18', lineHeight: 'x', fontWeight: 'normal' },
]);
const images = collection([
  { id: 'img-thumb', type: 'image', name: 'Thumb', fileId: 'f-thumb', width: 20, height: 20 },
  { id: 'img-bar', type: 'image', name: 'Bar', fileId: 'f-bar' },
  { id: 'img-dot', type: 'image', name: 'Dot', fileId: 'f-dot' },
]);
const files = collection([
  { id: 'f-thumb', mimeType: 'image/png', size: 10, sha256: 'a' },
  { id: 'f-click', mimeType: 'audio/mpeg', size: 10, sha256: 'b' },
]);
const colors = collection([{ id: 'white', type: 'color', name: 'White', hex: '#ffffff' }]);
const fonts = collection([{ id: 'font', type: 'font', name: 'Font', fileId: 'f-font', fontFamily: 'F' }]);

function compileNodes(nodes, options = {}) {
  return compile(nodes, images, textStyles, colors, fonts, { layoutId: 'L', ...options });
}

const node = (id, type, fields = {}, children = []) => ({ id, type, ...fields, children });
const transform = { anchorX: 0, anchorY: 0, scaleX: 1, scaleY: 1, rotation: 0 };

/** A dialogue layout made from the editor's creation templates at a resolution. */
function dialogueLayout(resolution) {
  const template = (createType, id) => ({ id, ...getElementCatalogueEntry(createType, resolution).template });
  const nvl = template('container-dialogue-line', 'lines');
  const name = template('text-dialogue-line-character-name', 'who');
  const content = template('text-dialogue-line-content', 'what');
  return { items: { lines: nvl, who: name, what: content }, tree: [{ id: 'lines', children: [{ id: 'who' }, { id: 'what' }] }] };
}

describe('compiled element trees at two resolutions', () => {
  const cases = [
    [{ width: 1920, height: 1080 }, { lines: [1640, 120], who: [280, 40], what: [0, 44, 1640, 72] }],
    [{ width: 1280, height: 720 }, { lines: [1093, 80], who: [187, 27], what: [0, 29, 1093, 48] }],
  ];
  for (const [resolution, size] of cases) {
    it(`${resolution.width}x${resolution.height}`, () => {
      const { elements } = compileNodes(nestedNodes(dialogueLayout(resolution)), { layoutSchemaVersion: 2 });
      const styleOf = (id) => `__layout:L:${id}:base`;
      assert.deepEqual(elements, [{
        id: 'lines-instance-${i}', type: 'container', x: 0, y: 0, width: size.lines[0], height: size.lines[1], ...transform,
        $each: 'line, i in dialogue.lines', direction: 'absolute', gapX: 0, gapY: 0,
        children: [
          {
            id: 'what-instance-${i}', type: 'text-revealing', x: size.what[0], y: size.what[1], width: size.what[2], height: size.what[3], ...transform,
            text: '${line.content[0].text}', content: [{ text: '${line.content[0].text}' }], textStyleId: 'ts-main', speed: '${runtime.dialogueTextSpeed}',
          },
          {
            id: 'who-instance-${i}', type: 'text', x: 0, y: 0, width: size.who[0], height: size.who[1], ...transform,
            $when: 'line.characterName', text: 'text', content: '${line.characterName}', textStyleId: styleOf('who'),
          },
        ],
      }]);
    });
  }
});

describe('compiling nodes', () => {
  it('reverses absolute children from schema version 2 on and keeps flow order', () => {
    const tree = [node('abs', 'container', { direction: 'absolute' }, [node('a', 'rect'), node('b', 'rect')]),
      node('col', 'container', { direction: 'vertical' }, [node('c', 'rect'), node('d', 'rect')])];
    const ids = (elements) => elements.map((e) => [e.id, (e.children ?? []).map((c) => c.id)]);
    assert.deepEqual(ids(compileNodes(tree, { layoutSchemaVersion: 2 }).elements), [['col', ['c', 'd']], ['abs', ['b', 'a']]]);
    assert.deepEqual(ids(compileNodes(tree, { layoutSchemaVersion: 'x' }).elements), [['abs', ['a', 'b']], ['col', ['c', 'd']]]);
  });

  it('inlines fragments with prefixed ids and stops at cycles', () => {
    const fragment = { id: 'frag', type: 'layout', isFragment: true, layoutSchemaVersion: 2, elements: collection([
      { id: 'x', type: 'text', textStyle: { align: 'center' } }, { id: 'self', type: 'fragment-ref', fragmentLayoutId: 'frag' },
    ]) };
    const layoutsData = collection([fragment, { id: 'plain', type: 'layout', elements: collection([{ id: 'y', type: 'rect' }]) }]);
    const { elements, resources } = compileNodes([node('r', 'fragment-ref', { fragmentLayoutId: 'frag' }), node('p', 'fragment-ref', { fragmentLayoutId: 'plain' })], { layoutsData });
    assert.deepEqual(elements[0].children.map((c) => [c.id, c.type, c.children ?? null]), [['r--self', 'container', []], ['r--x', 'text', null]]);
    assert.equal(elements[0].children[1].textStyleId, '__layout:frag:x:base');
    assert.equal(resources.textStyles['__layout:frag:x:base'].align, 'center');
    assert.deepEqual(elements[1].children, [], 'a layout that is not a fragment is not inlined');
    const own = compileNodes([node('me', 'fragment-ref', { fragmentLayoutId: 'frag' })], { layoutId: 'frag', layoutsData });
    assert.deepEqual(own.elements[0].children, []);
  });

  it('resolves text styles and derives overrides', () => {
    const { elements, resources } = compileNodes([
      node('plain', 'text', { text: 'hi' }),
      node('held', 'text', { textStyleId: 'ts-alt', hoverTextStyleId: 'ts-main', textStyle: { wordWrapWidth: '240' } }),
      node('reveal', 'text-revealing', { text: 'go', revealEffect: 'softWipe' }),
    ]);
    assert.deepEqual([elements[0].textStyleId, elements[0].content], ['ts-main', 'hi']);
    assert.deepEqual([elements[1].textStyleId, elements[1].hover], ['__layout:L:held:base', { textStyleId: '__layout:L:held:hover' }]);
    assert.deepEqual(resources.textStyles['__layout:L:held:base'], {
      fontId: 'font', colorId: 'white', fontSize: 18, fontWeight: 'normal', fontStyle: 'normal', lineHeight: 1.2,
      breakWords: true, wordWrap: true, wordWrapWidth: 240,
    });
    assert.deepEqual([elements[2].content, elements[2].revealEffect], [[{ text: 'go' }], 'softWipe']);
  });

  it('builds visibility conditions', () => {
    const cases = [
      [{ $when: 'variables.a == 1 && runtime.autoMode == true' }, '(runtime.autoMode == true) && (variables.a == 1)'],
      [{ $when: '(item.date)' }, 'item.savedAt'],
      [{ $when: 'x > 1', visibilityCondition: { target: 'variables["my id"]', op: 'eq', value: 'on' } }, '(x > 1) && (variables["my id"] == "on")'],
      [{ visibilityCondition: { target: 'item.savedAt', op: 'eq', value: false } }, '!item.savedAt'],
      [{ conditionalOverrides: [{ when: { target: 'runtime.autoMode', op: 'eq', value: true }, set: { visible: false } }] }, '!(runtime.autoMode == true)'],
      [{ $when: 'a', conditionalOverrides: [{ when: { target: 'variables.n', op: 'eq', value: 2 }, set: { visible: true } }] }, '(variables.n == 2) || (a)'],
    ];
    for (const [fields, expected] of cases) assert.equal(compileNodes([node('n', 'rect', fields)]).elements[0].$when, expected);
  });

  it('adds conditional overrides that keep event payloads', () => {
    const [element] = compileNodes([node('s', 'sprite', {
      imageId: 'img-dot', hover: { payload: { actions: { a: {} } } },
      conditionalOverrides: [{ when: { target: 'variables.v', op: 'eq', value: 'x' }, set: { imageId: 'img-bar', opacity: 0.5, hoverTextStyleId: 'ts-alt' } }],
    })]).elements;
    assert.deepEqual(element['$if variables.v == "x"'], { hover: { payload: { actions: { a: {} } }, textStyleId: 'ts-alt' }, imageId: 'img-bar', alpha: 0.5 });
  });

  it('binds choice items, confirm buttons and save slots', () => {
    const { elements } = compileNodes([
      node('choice', 'container-ref-choice-item', { click: { payload: { actions: { nextLine: {} }, keep: 1 } } }, [node('label', 'text-ref-choice-item-content')]),
      node('ok', 'container-ref-confirm-dialog-ok', { click: { payload: { actions: '${custom}' } } }),
      node('slot', 'container-ref-save-load-slot', { click: { payload: { actions: {} } } }, [
        node('shot', 'sprite-ref-save-load-slot-image', { rightClick: { payload: { _event: { kind: 'r' } } } }),
      ]),
    ]);
    assert.deepEqual(elements[0].click, { payload: { actions: '${item.events.click.actions}', keep: 1 } });
    assert.deepEqual([elements[0].id, elements[0].children[0].id], ['choice-instance-${i}', 'label-instance-${i}']);
    assert.deepEqual(elements[1].click.payload.actions, '${custom}');
    assert.deepEqual(elements[2].click.payload._event, { slotId: '${item.slotId}' });
    assert.deepEqual(elements[2].children[0].rightClick.payload._event, { kind: 'r', slotId: '${item.slotId}' });
    assert.equal(elements[2].children[0].imageId, '${item.image}');
  });

  it('renders a compiled choice layout with the template language', () => {
    const { elements } = compileNodes([node('choice', 'container-ref-choice-item', {}, [node('label', 'text-ref-choice-item-content')])]);
    const items = [{ content: 'Yes', events: { click: { actions: { nextLine: {} } } } }, { content: 'No', events: { click: { actions: {} } } }];
    const rendered = parseAndRender(elements, { choice: { items } });
    assert.deepEqual(rendered.map((e) => [e.id, e.click.payload.actions, e.children[0].id, e.children[0].content]), [
      ['choice-instance-0', { nextLine: {} }, 'label-instance-0', 'Yes'],
      ['choice-instance-1', {}, 'label-instance-1', 'No'],
    ]);
  });

  it('resolves sprite sheets, particles, sliders and sounds', () => {
    const spritesheetsData = collection([
      { id: 'sheet', type: 'spritesheet', fileId: 'f-sheet', jsonData: { frames: { a: {}, b: {}, c: {} } },
        animations: { idle: { frames: [0, 1], animationSpeed: 0.25 }, run: { frames: [2], fps: 12, loop: false }, none: { frames: [] } } },
      { id: 'bare', type: 'spritesheet', fileId: 'f-bare', animations: {} },
    ]);
    const particlesData = collection([
      { id: 'snow', type: 'particle', seed: 3, modules: { appearance: { texture: 'img-dot' }, emission: {} } },
      { id: 'lost', type: 'particle', modules: { appearance: { texture: 'missing' }, emission: {} } },
    ]);
    const soundsData = collection([{ id: 'snd', type: 'sound', fileId: 'f-click' }]);
    const { elements } = compileNodes([
      node('anim', 'spritesheet-animation', { resourceId: 'sheet', animationName: 'gone' }),
      node('flat', 'spritesheet-animation', { resourceId: 'bare', animationName: 'x' }),
      node('fx', 'particle', { particleId: 'snow' }),
      node('nofx', 'particle', { particleId: 'lost' }),
      node('vol', 'slider', { thumbImageId: 'img-thumb', hoverBarImageId: 'img-bar', clickSoundId: 'snd', change: { payload: { actions: { updateVariable: { id: 'vol-1 x', operations: [] } } } } }),
      node('vol2', 'slider', { change: { payload: { actions: { updateVariable: { id: '--' } } } } }),
    ], { spritesheetsData, particlesData, soundsData, filesData: files });
    const [anim, flat, fx, nofx, vol, vol2] = elements;
    assert.deepEqual(anim.clips, { idle: ['a', 'b'], run: ['c'] });
    assert.deepEqual(anim.playback, { autoplay: true, fps: 15, loop: true, clip: 'idle' });
    assert.deepEqual([anim.src, anim.resourceType], ['f-sheet', 'spritesheet']);
    assert.deepEqual([flat.type, flat.children], ['container', []]);
    assert.deepEqual([fx.type, fx.seed, fx.modules.appearance.texture], ['particles', 3, 'f-dot']);
    assert.equal(nofx.type, 'container');
    assert.deepEqual([vol.thumbSrc, vol.barSrc, vol.hover, vol.min, vol.max, vol.direction], ['f-thumb', undefined, { barSrc: 'f-bar' }, 0, 100, 'horizontal']);
    assert.deepEqual(vol.click, { soundSrc: 'f-click', soundFileType: 'audio/mpeg' });
    assert.equal(vol.change.payload.actions.updateVariable.id, 'vol1x');
    assert.equal(vol2.change.payload.actions.updateVariable.id, 'slidervol2update');
  });

  it('normalises dialogue payloads in events and changes nothing it is given', () => {
    const nodes = [node('b', 'rect', { colorId: 'white', click: { payload: { actions: { dialogue: { gui: { resourceId: 'g' }, content: 'Hi', clear: true } } } } })];
    const before = structuredClone(nodes);
    const { elements } = compileNodes(nodes);
    assert.deepEqual(elements[0].click.payload.actions.dialogue, { content: [{ text: 'Hi' }], ui: { resourceId: 'g' } });
    assert.equal(elements[0].colorId, 'white');
    assert.deepEqual(nodes, before);
  });

  it('lists the images, colors, fonts and text styles', () => {
    const { resources } = compileNodes([]);
    assert.deepEqual(resources.images['img-thumb'], { fileId: 'f-thumb', width: 20, height: 20 });
    assert.deepEqual(compile([], images, textStyles, colors, fonts, { filesData: files }).resources.images['img-thumb'].fileType, 'image/png');
    assert.deepEqual(resources.colors, { white: { hex: '#ffffff' } });
    assert.deepEqual(resources.fonts, { font: { fileId: 'f-font' } });
    assert.deepEqual(Object.keys(resources.textStyles), ['ts-main', 'ts-alt']);
  });
});
