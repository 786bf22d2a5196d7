import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { admitInstances, animationInstances } from './animationInstances.js';
import { createAnimationSessions } from './animationSessions.js';
import { createPresentationProjectData } from './presentationStory.fixture.js';
import { buildRenderState, mutedRenderState } from './renderState.js';
import { resolveElements } from './resolveIds.js';
import { createTestPlayer } from './story.fixture.js';
import { formatDate, objectValues } from './templateFunctions.js';

const quiet = (t) => t.mock.method(console, 'warn', () => undefined);
const storyChildren = (renderState) => renderState.elements[0].children;
const byId = (elements, id) => {
  for (const element of elements) {
    if (element.id === id) return element;
    const inner = element.children && byId(element.children, id);
    if (inner) return inner;
  }
  return undefined;
};
const ids = (elements) => elements.flatMap((element) => [element.id, ...ids(element.children ?? [])]);

/** Plays the illustrated story; `advance()` completes the line and moves on. */
function playStory(projectData = createPresentationProjectData()) {
  const player = createTestPlayer({ projectData });
  const advance = () => {
    player.complete();
    player.engine.handleActions({ nextLine: { bypassChoice: true } });
  };
  return { ...player, advance, last: () => player.renders.at(-1) };
}

describe('the illustrated story through the engine', () => {
  test('a sprite-sheet visual becomes the renderer\'s sheet element at the clip\'s own frame rate', (t) => {
    quiet(t);
    const sheet = byId(storyChildren(playStory().last()), 'visual-walker');
    assert.equal(sheet.type, 'spritesheet-animation');
    assert.equal(sheet.src, 'f-sheet');
    assert.deepEqual(Object.keys(sheet.atlas.frames), ['walk-0', 'walk-1']);
    assert.deepEqual(sheet.playback, { clip: 'walk', frames: ['walk-0', 'walk-1'], fps: 12, loop: true, autoplay: true });
    assert.deepEqual([sheet.width, sheet.height, sheet.x, sheet.y], [16, 16, 20, 20], 'one frame in size, placed by the transform');
  });

  test('a clip saved without a frame rate plays at 24', (t) => {
    quiet(t);
    const projectData = createPresentationProjectData();
    delete projectData.resources.spritesheets['sheet-walk'].animations.walk.fps;
    assert.equal(byId(storyChildren(playStory(projectData).last()), 'visual-walker').playback.fps, 24);
  });

  test('a background swapped on the next line keeps its element id and plays the transition on it', (t) => {
    quiet(t);
    const story = playStory();
    const first = byId(storyChildren(story.last()), 'bg-cg-background-sprite');
    story.advance();
    const second = byId(storyChildren(story.last()), 'bg-cg-background-sprite');
    assert.deepEqual([first.src, second.src], ['f-day', 'f-night']);
    const words = byId(storyChildren(story.last()), 'words');
    assert.deepEqual([words.content.map((item) => item.text).join(''), words.initialRevealedCharacters], ['Good morning. Night came.', 'Good morning.'.length],
      'the appended line reveals only its new part');
    assert.deepEqual(story.last().animations.map((a) => [a.id, a.targetId]), [['bg-cg-background-animation-transition', 'bg-cg-background-sprite']]);
  });

  test('masks arrive as the renderer draws them; an empty tween is dropped with a warning', (t) => {
    const warn = quiet(t);
    const story = playStory();
    const [wipe] = story.last().animations;
    assert.deepEqual(wipe.mask.frames, [{ texture: 'f-mask-a', at: 0 }, { texture: 'f-mask-b', at: 1 }]);
    assert.equal(wipe.mask.sample, 'hold');
    assert.deepEqual([wipe.prev, wipe.next, wipe.mask.softness], [undefined, undefined, undefined], 'empty sides and a sequence softness are left out');
    story.advance();
    assert.deepEqual(story.last().animations[0].mask.items.map((item) => item.texture), ['f-mask-a', 'f-mask-b']);
    story.advance();
    assert.deepEqual(story.last().animations.map((a) => a.id), ['dialogue-container-animation-update']);
    assert.match(String(warn.mock.calls.at(-1).arguments[0]), /character-container-hero-animation-update/);
  });

  test('the same sound effect on two lines is two sounds; re-renders of a line keep its sound', (t) => {
    quiet(t);
    const story = playStory();
    const sfxIds = () => story.last().audio.filter((node) => node.id.startsWith('sfx:')).map((node) => node.id);
    const [first] = sfxIds();
    story.complete();
    story.engine.handleActions({ hideDialogueUI: {} });
    assert.deepEqual(sfxIds(), [first]);
    story.engine.handleActions({ showDialogueUI: {} });
    story.engine.handleActions({ nextLine: {} });
    const [second] = sfxIds();
    assert.ok(second && second !== first, `${first} then ${second}`);
  });

  test('mute all silences music, sound effects and videos; a muted render state keeps no audio', (t) => {
    quiet(t);
    const projectData = createPresentationProjectData();
    projectData.resources.videos = { clip: { fileId: 'f-clip', width: 320, height: 180 } };
    projectData.story.scenes['scene-1'].sections['sec-main'].lines[0].actions.background = { resourceId: 'clip' };
    const story = playStory(projectData);
    assert.equal(byId(storyChildren(story.last()), 'bg-cg-background-video').volume, 50);
    story.engine.handleActions({ setMuteAll: { value: true } });
    const muted = story.last();
    assert.deepEqual([...muted.audio.map((node) => node.volume), byId(storyChildren(muted), 'bg-cg-background-video').volume], [0, 0, 0]);
    story.engine.handleActions({ setMuteAll: { value: false } });
    const silent = mutedRenderState(story.last());
    assert.deepEqual([silent.audio, byId(storyChildren(silent), 'bg-cg-background-video').volume], [[], 0]);
  });

  test('the choice layout advances past the choice; the overlay carries the history and its blocker', (t) => {
    quiet(t);
    const story = playStory();
    for (let i = 0; i < 3; i += 1) story.advance();
    const item = byId(storyChildren(story.last()), 'choice-item-instance-0');
    assert.deepEqual(item.click.payload, { actions: { nextLine: { bypassChoice: true } }, bypassChoice: true });
    story.advance();
    const overlay = story.last().elements[1];
    assert.equal(overlay.id, 'overlayStack-0');
    assert.deepEqual(overlay.children[0], {
      id: 'overlayStack-0-blocker', type: 'rect', x: 0, y: 0, width: 320, height: 180, fill: 'transparent', click: { payload: { actions: {} } },
    });
    assert.deepEqual([byId(overlay.children, 'history-text-instance-0').content, byId(overlay.children, 'history-text-instance-1').content],
      ['Good morning. Night came.', 'Which way?']);
    assert.equal(byId(overlay.children, 'slot-date-instance-0').content, '');
  });

  test('the presentation selectors read the current line', (t) => {
    quiet(t);
    const story = playStory();
    story.advance();
    assert.equal(story.engine.selectPresentationState().background.resourceId, 'img-night');
    assert.deepEqual(story.engine.selectPresentationChanges().background.changeType, 'update');
    const { lines } = story.engine.selectSectionLineChanges({ sectionId: 'sec-main', includePresentationState: true });
    assert.deepEqual(lines.map((line) => Object.keys(line.changes).sort().join(',')),
      ['background,bgm,dialogue,sfx,visual', 'background', 'character,dialogue', 'choice', 'choice']);
    assert.equal(lines[4].presentationState.choice, undefined);
    assert.deepEqual(story.engine.selectDialogueHistory().map((entry) => entry.text), ['Good morning. Night came.']);
  });
});

const screen = { width: 100, height: 50 };
const image = (fileId) => ({ fileId, width: 10, height: 20 });
const layout = (...elements) => ({ elements });

/** A state at the single line `actions`, with the global fields given. */
function stateAt(actions, { global = {}, resources = {} } = {}) {
  return {
    projectData: {
      screen,
      resources: {
        images: { bg: image('f-bg'), smile: image('f-smile') },
        transforms: { t: { x: 5, y: 6 } },
        layouts: { hud: layout({ id: 'hud-box', type: 'container', x: 0, y: 0, width: 1, height: 1, children: [] }) },
        controls: { keys: { elements: [{ id: 'k', type: 'container', x: 0, y: 0, width: 1, height: 1, children: [] }], keyboard: { enter: { actions: { nextLine: {} } } }, keyup: { space: { payload: { actions: { a: {} } } } } } },
        animations: { fade: { type: 'update', tween: { alpha: { keyframes: [{ value: 1, duration: 100 }] } } } },
        ...resources,
      },
      story: { scenes: { s: { sections: { sec: { lines: [{ id: 'l', actions }] } } } } },
    },
    global: { overlayStack: [], confirmDialog: null, formDrafts: {}, variables: {}, saveSlots: {}, ...global },
    contexts: [{ pointers: { read: { sectionId: 'sec', lineId: 'l' } }, variables: {}, rollback: { currentIndex: 0, timelineChunks: [[{ sectionId: 'sec', lineId: 'l' }]] } }],
  };
}

describe('render element ids', () => {
  test('every builder names its elements as the renderer and the animations expect', () => {
    const state = stateAt({
      control: { resourceId: 'keys' },
      background: { resourceId: 'hud' },
      character: { items: [
        { id: 'hero', transformId: 't', sprites: [{ id: 'body', resourceId: 'smile' }] },
        { id: 'twin', transformId: 't', sprites: [{ id: 'a', resourceId: 'smile' }] },
        { id: 'twin', transformId: 't', sprites: [{ id: 'b', resourceId: 'bg' }, { id: 'c', resourceId: 'smile' }] },
      ] },
      visual: { items: [{ id: 'sun', resourceId: 'bg', transformId: 't' }] },
      dialogue: { character: { sprite: { transformId: 't', items: [{ id: 'face', resourceId: 'smile' }] } } },
      layout: { resourceId: 'hud' },
    }, { global: { overlayStack: [{ resourceId: 'hud' }, { resourceId: 'hud' }], confirmDialog: { resourceId: 'hud' } } });
    const renderState = buildRenderState(state, { id: 'render-1' });
    assert.deepEqual(renderState.elements.map((element) => element.id), ['story', 'overlayStack-0', 'overlayStack-1', 'confirmDialog']);
    assert.deepEqual(storyChildren(renderState).map((element) => element.id), [
      'control-keys', 'bg-cg-background-container', 'character-container-hero', 'character-container-twin-1-smile',
      'character-container-twin-2-bg-smile', 'visual-sun', 'dialogue-character-sprite', 'layout-hud',
    ]);
    assert.ok(ids(storyChildren(renderState)).includes('character-container-twin-2-bg-smile-c'));
    assert.ok(ids(storyChildren(renderState)).includes('dialogue-character-sprite-face'));
    assert.deepEqual(renderState.elements.slice(1).map((element) => element.children[0].id),
      ['overlayStack-0-blocker', 'overlayStack-1-blocker', 'confirmDialog-blocker']);
    assert.deepEqual(renderState.global.keyboard, {
      enter: { keydown: { payload: { actions: { nextLine: {} } } } },
      space: { keyup: { payload: { actions: { a: {} } } } },
    });
  });

  test('a background image is a centred sprite the transform can move', () => {
    const [element] = storyChildren(buildRenderState(stateAt({ background: { resourceId: 'bg', transformId: 't' } })));
    assert.deepEqual(element, { id: 'bg-cg-background-sprite', type: 'sprite', x: 5, y: 6, anchorX: 0.5, anchorY: 0.5, scaleX: 1, scaleY: 1, rotation: 0, src: 'f-bg', width: 10, height: 20, alpha: 1 });
  });

  test('an animations-only layout line animates the shown layout', () => {
    const state = stateAt({ layout: { animations: { resourceId: 'fade' } } });
    state.projectData.story.scenes.s.sections.sec.lines.unshift({ id: 'l0', actions: { layout: { resourceId: 'hud' } } });
    const renderState = buildRenderState(state);
    assert.ok(storyChildren(renderState).some((element) => element.id === 'layout-hud'));
    assert.deepEqual(renderState.animations.map((a) => [a.id, a.targetId]), [['layout-hud-animation-update', 'layout-hud']]);
  });
});

describe('layouts filled for the line', () => {
  const page = {
    id: 'page', type: 'container', x: 0, y: 0, width: 10, height: 10,
    children: [
      { '$for line, i in dialogue.lines:': [{ id: 'l-${i}', type: 'text', x: 0, y: 0, width: 1, height: 1, content: '${line.characterName}: ${line.content[0].text}' }] },
      { id: 'words', type: 'text-revealing', x: 0, y: 0, width: 1, height: 1, content: '${dialogue.content}', speed: '${runtime.dialogueTextSpeed}' },
    ],
  };
  const resources = { layouts: { ui: layout(page) }, characters: { hero: { name: 'Hero' } } };
  const lines = [
    { dialogue: { ui: { resourceId: 'ui' }, mode: 'nvl', characterId: 'hero', content: [{ text: 'One' }] } },
    { dialogue: { ui: { resourceId: 'ui' }, mode: 'nvl', content: [{ text: 'Two ${variables.score}' }] } },
  ];
  const render = (actionMaps, options) => {
    const state = stateAt(actionMaps.at(-1), { resources, ...options });
    state.contexts[0].variables = { score: 3 };
    state.projectData.story.scenes.s.sections.sec.lines.unshift(...actionMaps.slice(0, -1).map((actions, i) => ({ id: `before-${i}`, actions })));
    return byId(storyChildren(buildRenderState(state)), 'page');
  };

  test('"$for" repeats its body for every nvl line, with texts rendered and speakers resolved', () => {
    assert.deepEqual(render(lines).children.slice(0, 2).map((element) => [element.id, element.content]), [['l-0', 'Hero: One'], ['l-1', ': Two 3']]);
  });

  test('"$for" over a list that is not there is dropped', () => {
    assert.deepEqual(render([{ dialogue: { ui: { resourceId: 'ui' }, content: [{ text: 'Hi' }] } }]).children.map((element) => element.id), ['words']);
  });

  const reveals = [
    ['an unfinished line reveals at the player\'s speed', {}, [undefined, 50]],
    ['a completed line shows the text whole', { global: { isLineCompleted: true } }, ['none', 50]],
    ['skip mode shows it whole at full speed', { global: { skipMode: true, skipTransitionsAndAnimations: true } }, ['none', 100]],
  ];
  for (const [name, options, expected] of reveals) {
    test(name, () => {
      const words = byId(render(lines, options).children, 'words');
      assert.deepEqual([words.revealEffect, words.speed], expected);
    });
  }

  test('a form layout binds its inputs to the form\'s fields and marks every event for the form', () => {
    const formLayout = layout(
      { id: 'name', type: 'input', x: 0, y: 0, width: 1, height: 1, field: 'playerName', submit: { payload: { actions: { a: {} } } } },
      { id: 'ok', type: 'rect', x: 0, y: 0, width: 1, height: 1, click: { payload: { actions: { submitForm: {} } } } },
    );
    const state = stateAt({ form: { resourceId: 'entry', id: 'profile', fields: { playerName: { variableId: 'name', placeholder: 'Name', maxLength: 8 } }, submitActions: { nextLine: {} } } },
      { resources: { layouts: { entry: formLayout } } });
    state.contexts[0].variables = { name: 'Ann' };
    const container = byId(storyChildren(buildRenderState(state)), 'form-container');
    const [input, button] = container.children;
    const marks = { _interactionSource: 'form', _formId: 'profile', _formKey: 'sec:l:profile' };
    assert.deepEqual([input.value, input.placeholder, input.maxLength], ['Ann', 'Name', 8]);
    assert.deepEqual(input.change.payload, {
      actions: { updateFormField: { formId: 'profile', formKey: 'sec:l:profile', field: 'playerName', value: '_event.value', _interactionSource: 'form' } },
      ...marks,
    });
    assert.deepEqual(Object.keys(input.submit.payload.actions), ['a', 'submitForm']);
    assert.deepEqual(button.click.payload, { actions: { submitForm: {} }, ...marks });
  });
});

describe('which animations play', () => {
  const withFade = { background: { resourceId: 'bg', animations: { resourceId: 'fade' } } };
  const cases = [
    ['an unfinished line plays what it authored', {}, 1, 1],
    ['a completed line plays nothing that is not persistent', { global: { isLineCompleted: true } }, 1, 0],
    ['skipping transitions and animations plays nothing', { global: { skipTransitionsAndAnimations: true } }, 1, 0],
    ['a line re-read after a rollback (the timeline goes on past it) plays nothing', {}, 2, 0],
  ];
  for (const [name, options, timelineLength, expected] of cases) {
    test(name, () => {
      const state = stateAt(withFade, options);
      state.contexts[0].rollback.timelineChunks = [Array.from({ length: timelineLength }, () => ({ sectionId: 'sec', lineId: 'l' }))];
      assert.equal(buildRenderState(state).animations.length, expected);
    });
  }
});

describe('animation instances', () => {
  const animations = {
    move: { type: 'update', tween: { x: { keyframes: [{ value: 5, duration: 100 }] } }, name: 'Move' },
    swap: { type: 'transition', next: { tween: { alpha: { keyframes: [{ value: 1, duration: 100 }] } } } },
    odd: { type: 'spin', tween: {} },
  };
  const a = { resourceId: 'a', targetId: 'el-a' };
  const b = { resourceId: 'b', targetId: 'el-b' };
  const cases = [
    ['an update plays on the current target', 'move', undefined, a, [['p-animation-update', 'el-a']]],
    ['an update of a removed entry plays on the previous target', 'move', a, undefined, [['p-animation-update', 'el-a']]],
    ['a transition between two resources on one element', 'swap', a, { ...b, targetId: 'el-a' }, [['p-animation-transition', 'el-a']]],
    ['a transition between elements leaves one and enters the other', 'swap', a, b, [['p-animation-out', 'el-a'], ['p-animation-in', 'el-b']]],
    ['a persistent entering transition keeps the transition name', { resourceId: 'swap', playback: { continuity: 'persistent' } }, undefined, a, [['p-animation-transition', 'el-a']]],
    ['an unknown animation yields nothing', 'missing', undefined, a, []],
  ];
  for (const [name, reference, previous, current, expected] of cases) {
    test(name, () => {
      const made = animationInstances(reference, { previous, current, prefix: 'p', path: 'x', animations });
      assert.deepEqual(made.map((instance) => [instance.id, instance.targetId]), expected);
      assert.ok(made.every((instance) => instance.name === undefined));
    });
  }

  test('legacy references and unknown types fail with their messages', () => {
    assert.throws(() => animationInstances({ in: 'x' }, { prefix: 'p', path: 'background.animations', animations }), {
      message: '[background.animations] Legacy animations.in/out/update is no longer supported. Use a single animations.resourceId reference.',
    });
    assert.throws(() => animationInstances('odd', { current: a, prefix: 'p', path: 'visual', animations }), {
      message: '[visual] Animation "odd" has unsupported type "spin". Use "update" or "transition".',
    });
  });

  test('after a rollback or a load, a running animation is taken up by the next render of a line that did not author it', () => {
    const sessions = createAnimationSessions(() => 0);
    const [instance] = animationInstances({ resourceId: 'move', playback: { continuity: 'persistent' } }, { current: a, prefix: 'bg', path: 'x', animations });
    sessions.commit({ animations: [instance] });
    sessions.restore();
    const line = () => ({ ...sessions.forBuild(), skip: false, completed: true });
    assert.deepEqual(admitInstances([instance], { authored: true }, line()), [], 'the restored session does not count for a line that authored it');
    assert.deepEqual(admitInstances([instance], { authored: false }, line()), [instance]);
    sessions.commit({ animations: [] });
    assert.deepEqual(admitInstances([instance], { authored: false }, line()), [], 'restored sessions last one committed render');
  });

  test('a character that leaves with an animation plays it on the element it had', () => {
    const state = stateAt({ character: { items: [{ id: 'hero', animations: { resourceId: 'fade' } }] } });
    state.projectData.story.scenes.s.sections.sec.lines.unshift({ id: 'l0', actions: { character: { items: [{ id: 'hero', transformId: 't', sprites: [{ id: 'b', resourceId: 'smile' }] }] } } });
    const renderState = buildRenderState(state);
    assert.deepEqual(storyChildren(renderState), []);
    assert.deepEqual(renderState.animations.map((instance) => [instance.id, instance.targetId]), [['character-container-hero-animation-update', 'character-container-hero']]);
  });

  test('a persistent animation keeps running across renders until its duration has passed', () => {
    let now = 1000;
    const sessions = createAnimationSessions(() => now);
    const [instance] = animationInstances({ resourceId: 'move', playback: { continuity: 'persistent' } }, { current: a, prefix: 'bg', path: 'x', animations });
    const completedLine = () => ({ ...sessions.forBuild(), skip: false, completed: true });
    const first = { id: 'render-1', animations: [instance] };
    sessions.register(first, now);
    sessions.commit(first);
    now = 1050;
    assert.deepEqual(admitInstances([instance], { authored: false }, completedLine()), [instance], 'still running at 50 of 100 ms');
    const again = { id: 'render-2', animations: [instance] };
    sessions.register(again, now);
    sessions.commit(again);
    now = 1101;
    assert.deepEqual(admitInstances([instance], { authored: false }, completedLine()), [], 'not restarted: its start carried over');
    assert.deepEqual(admitInstances([instance], { authored: true }, { ...completedLine(), completed: false, skip: true }), []);
  });
});

describe('resolving ids after templating', () => {
  const resources = {
    fonts: { f: { fileId: 'font-file' } },
    colors: { white: { hex: '#fff' }, bad: { hex: 'white' } },
    textStyles: {
      body: { fontId: 'f', colorId: 'white', colorAlpha: 0.5, strokeColorId: 'white', strokeWidth: 2 },
      noFont: { fontId: 'x', colorId: 'white' },
      noStroke: { fontId: 'f', colorId: 'white', strokeAlpha: 0.5 },
      wrongAlpha: { fontId: 'f', colorId: 'white', colorAlpha: 2 },
    },
    images: { btn: { fileId: 'f-btn', width: 30, height: 40 } },
  };

  test('style, color and image ids become the renderer\'s values', () => {
    const [text, rect, sprite] = resolveElements([
      { id: 't', type: 'text', textStyleId: 'body', hover: { textStyleId: 'body' } },
      { id: 'r', type: 'rect', colorId: 'white', click: { colorId: 'white' } },
      { id: 's', type: 'sprite', imageId: 'btn', hoverImageId: 'data:image/png;base64,AA' },
    ], resources);
    assert.deepEqual(text.textStyle, { fontFamily: 'font-file', fontSize: 16, fontWeight: '400', fontStyle: 'normal', lineHeight: 1.2, fill: 'rgba(255, 255, 255, 0.5)', strokeWidth: 2, strokeColor: '#ffffff' });
    assert.equal(text.hover.textStyle.fontFamily, 'font-file');
    assert.deepEqual([rect.fill, rect.click], ['#ffffff', { fill: '#ffffff' }]);
    assert.deepEqual([sprite.src, sprite.width, sprite.height, sprite.hover.src], ['f-btn', 30, 40, 'data:image/png;base64,AA']);
  });

  const failures = [
    [{ type: 'text', textStyle: {} }, 'Inline textStyle is not allowed in layout elements at "children[0].children[0]". Use textStyleId instead'],
    [{ type: 'rect', fill: 'red' }, 'Inline fill is not allowed in rect layout elements at "children[0].children[0]". Use colorId instead'],
    [{ type: 'rect', hover: { fill: 'red' } }, 'Inline hover.fill is not allowed in rect layout elements at "children[0].children[0]". Use hover.colorId instead'],
    [{ type: 'sprite', src: 'x' }, 'Inline src is not allowed in sprite layout elements at "children[0].children[0]". Use imageId instead'],
    [{ type: 'sprite', imageId: '' }, 'imageId at "children[0].children[0]" must resolve to a non-empty string'],
    [{ type: 'text', textStyleId: 'none' }, 'Text style "none" not found'],
    [{ type: 'text', textStyleId: 'noFont' }, 'Font "x" not found for text style "noFont"'],
    [{ type: 'text', textStyleId: 'noStroke' }, 'strokeAlpha for text style "noStroke" requires strokeColorId'],
    [{ type: 'text', textStyleId: 'wrongAlpha' }, 'colorAlpha for text style "wrongAlpha" must be a number between 0 and 1'],
    [{ type: 'rect', colorId: 'gone' }, 'Color "gone" not found'],
    [{ type: 'rect', colorId: 'bad' }, 'Color "bad" must resolve to a hex color'],
  ];
  for (const [element, message] of failures) {
    test(`refuses: ${message}`, () => {
      assert.throws(() => resolveElements([{ id: 'box', type: 'container', children: [{ id: 'e', ...element }] }], resources), { message });
    });
  }
});

describe('template functions', () => {
  test('formatDate writes the local date, by default as DD/MM/YYYY - HH:mm', () => {
    const stamp = new Date(2024, 1, 3, 4, 5).getTime();
    assert.equal(formatDate(stamp), '03/02/2024 - 04:05');
    assert.equal(formatDate(stamp, 'YY-MM-DD HH.mm'), '24-02-03 04.05');
    assert.deepEqual([formatDate(undefined), formatDate(null), formatDate('')], ['', '', '']);
  });

  test('objectValues lists entries with their key as id', () => {
    assert.deepEqual(objectValues({ a: { n: 1 }, b: { n: 2 } }), [{ id: 'a', n: 1 }, { id: 'b', n: 2 }]);
  });
});
