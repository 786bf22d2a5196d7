import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { buildBundleInstructions, buildRuntimeProjectData, buildRuntimeResources, buildRuntimeStory } from './index.js';
import { createSmallProject } from './smallProject.fixture.js';

const RESOLUTION_MESSAGE = 'Repository project resolution is required and must include positive integer width and height values.';

function deepFreeze(value) {
  if (value !== null && typeof value === 'object') Object.values(value).forEach(deepFreeze);
  return Object.freeze(value);
}

const collection = (items) => ({ items: Object.fromEntries(items.map((item) => [item.id, item])), tree: items.map(({ id }) => ({ id })) });
const sceneWith = (actionsList, extra = {}) => collection([{
  id: 's', type: 'scene', name: 'S', ...extra,
  sections: collection([{ id: 'a', name: 'A', lines: collection(actionsList.map((actions, i) => ({ id: `l${i}`, actions }))) }]),
}]);
const linesOf = (story) => story.s.sections.a.lines.map((line) => line.actions);

describe('instructions of a small project', () => {
  const state = deepFreeze(createSmallProject());
  const projectData = buildRuntimeProjectData(state);
  const instructions = buildBundleInstructions({ projectData, bundler: { appVersion: '1.3.7' }, project: { namespace: 'ns-1' } });

  it('has the document shape and bundle metadata', () => {
    assert.deepEqual(Object.keys(instructions), ['projectData', 'bundleMetadata']);
    assert.deepEqual(instructions.bundleMetadata, { bundler: { appName: 'velmora-creator-client', appVersion: '1.3.7' }, project: { namespace: 'ns-1' } });
    assert.deepEqual(Object.keys(projectData), ['screen', 'resources', 'story']);
    assert.deepEqual(projectData.screen, { width: 1280, height: 720, backgroundColor: '#000000' });
    assert.deepEqual(Object.keys(projectData.resources), ['images', 'spritesheets', 'videos', 'sounds', 'particles', 'fonts', 'colors', 'textStyles', 'controls', 'transforms', 'characters', 'layouts', 'animations', 'variables']);
    assert.deepEqual(JSON.parse(JSON.stringify(instructions)), instructions, 'the document is plain JSON');
  });

  it('converts resources', () => {
    const { resources } = projectData;
    assert.deepEqual(resources.images['img-bg'], { fileId: 'f-bg', fileType: 'image/png', width: 1280, height: 720 });
    assert.deepEqual(resources.images['spr-a'], { fileId: 'f-hero', fileType: 'image/png' });
    assert.equal(resources.images['fold-used'], undefined);
    assert.deepEqual(resources.sounds['snd-music'], { fileId: 'f-music', fileType: 'audio/mpeg', fileSize: 100 });
    assert.deepEqual(resources.fonts['font-main'], { fileId: 'f-font', fileType: 'font/ttf' });
    assert.deepEqual(resources.colors['c-white'], { hex: '#FFFFFF' });
    assert.equal(resources.particles['p-snow'].modules.appearance.texture, 'f-snow');
    assert.equal(resources.particles['p-flake'].modules.appearance.texture, 'snowflake');
    assert.deepEqual(resources.characters['char-hero'], { name: 'Hero', variables: { name: 'Hero' } });
    assert.deepEqual(resources.variables['v-score'], { id: 'v-score', type: 'number', name: 'Score', scope: 'context', default: 0, value: 0 });
    assert.deepEqual(resources.transforms['tr-center'], { x: 640, y: 360, anchorX: 0.5, anchorY: 0.5, scaleX: 1, scaleY: 1, rotation: 0 });
    assert.deepEqual(resources.animations['anim-fade'].mask, {
      kind: 'sequence', softness: 0.08, progress: { initialValue: 0, keyframes: [{ duration: 500, value: 1, easing: 'linear' }] },
      textures: ['f-mask'], channel: 'red', invert: false, sample: 'step',
    });
    assert.deepEqual(resources.controls['ctl-main'].keyboard, { escape: { actions: { pushOverlay: { resourceId: 'lay-overlay' } } } });
    assert.deepEqual(resources.controls['ctl-main'].keyup, {});
  });

  it('compiles layouts and merges their derived text styles', () => {
    const { layouts, textStyles } = projectData.resources;
    assert.deepEqual(Object.keys(layouts['lay-dialogue']), ['id', 'name', 'layoutType', 'isFragment', 'elements']);
    assert.deepEqual(layouts['lay-dialogue'].elements.map((e) => [e.id, e.type]), [['who', 'text'], ['box', 'rect']]);
    assert.deepEqual(layouts['lay-overlay'].elements.map((e) => e.id), ['close', 'label']);
    assert.equal(layouts['lay-overlay'].elements[1].textStyleId, '__layout:lay-overlay:label:base');
    assert.deepEqual(Object.keys(textStyles), ['ts-main', '__layout:lay-overlay:label:base']);
    assert.equal(textStyles['__layout:lay-overlay:label:base'].align, 'center');
  });

  it('converts the story', () => {
    const { story } = projectData;
    assert.equal(story.initialSceneId, 'scene-1');
    assert.deepEqual(Object.keys(story.scenes), ['scene-1', 'scene-2', 'scene-3']);
    assert.deepEqual(story.scenes['scene-3'], { name: 'Cut', sections: {} });
    const opening = story.scenes['scene-1'].sections['sec-a'];
    assert.deepEqual(opening.lines.map((l) => l.id), ['l1', 'l2', 'l3', 'l4']);
    assert.deepEqual(opening.lines[1].actions.dialogue.content, [{ text: 'Score: ' }, { text: '${variables["v-score"]}' }]);
    assert.deepEqual(story.scenes['scene-2'].sections['sec-b'].lines[0].actions, { dialogue: { content: [{ text: 'Bye' }], ui: { resourceId: 'lay-nvl' }, mode: 'nvl' } });
    assert.equal(buildRuntimeProjectData(state, { initialSceneId: 'scene-2' }).story.initialSceneId, 'scene-2');
  });
});

describe('resolution', () => {
  const cases = [undefined, { width: 1920.5, height: 1080 }, { width: 0, height: 1080 }, { width: 1920 }, { width: 'wide', height: 1080 }, { width: -640, height: 480 }];
  for (const resolution of cases) {
    it(`refuses ${JSON.stringify(resolution)}`, () => {
      assert.throws(() => buildRuntimeProjectData({ project: { resolution } }), { message: RESOLUTION_MESSAGE });
    });
  }
  it('accepts sides given as integer texts', () => {
    assert.deepEqual(buildRuntimeProjectData({ project: { resolution: { width: '800', height: 600 } } }).screen, { width: 800, height: 600, backgroundColor: '#000000' });
  });
});

describe('resources edge cases', () => {
  it('is lenient with missing collections and keeps only complete items', () => {
    const resources = buildRuntimeResources({
      textStyles: collection([
        { id: 'full', type: 'textStyle', fontId: 'f', colorId: 'c', fontSize: '30px', lineHeight: 'tall', wordWrapWidth: 200.5, wordWrap: false, strokeWidth: 2 },
        { id: 'wrap', type: 'textStyle', fontId: 'f', colorId: 'c', wordWrapWidth: '320', align: '' },
        { id: 'nocolor', type: 'textStyle', fontId: 'f' },
      ]),
      images: collection([{ id: 'same', type: 'image', fileId: 'from-image' }, { id: 'nofile', type: 'image' }]),
      characters: collection([{ id: 'c', type: 'character', name: '', sprites: collection([{ id: 'same', type: 'image', fileId: 'from-sprite' }]) }]),
      layouts: collection([{ id: 'folder', type: 'folder', name: 'F' }, { id: 'lay', type: 'layout', name: 'L', isFragment: 'yes', transitions: [{ id: 't' }], elements: collection([]) }]),
      variables: collection([{ id: 'x', type: 'text', name: 'X' }]),
    });
    assert.deepEqual(resources.layouts, { lay: { id: 'lay', name: 'L', layoutType: undefined, isFragment: false, elements: [], transitions: [{ id: 't' }] } });
    assert.deepEqual(resources.textStyles, {
      full: { fontId: 'f', colorId: 'c', fontSize: 30, fontWeight: 'normal', fontStyle: 'normal', lineHeight: 1.2, breakWords: true, wordWrap: false, strokeWidth: 2 },
      wrap: { fontId: 'f', colorId: 'c', fontSize: 24, fontWeight: 'normal', fontStyle: 'normal', lineHeight: 1.2, breakWords: true, wordWrap: true, wordWrapWidth: 320 },
    });
    assert.deepEqual(resources.images, { same: { fileId: 'from-sprite' } });
    assert.deepEqual(resources.characters.c.variables, { name: 'Unnamed Character' });
    assert.deepEqual([resources.variables, resources.videos, resources.controls], [{}, {}, {}]);
  });

  it('takes file metadata only from the file record', () => {
    const resources = buildRuntimeResources({
      files: collection([{ id: 'f1', mimeType: 'video/mp4' }]),
      videos: collection([{ id: 'v', type: 'video', fileId: 'f1', fileType: 'stale', fileSize: 9 }, { id: 'w', type: 'video', fileId: 'gone', fileSize: 9 }]),
    });
    assert.deepEqual(resources.videos, { v: { fileId: 'f1', fileType: 'video/mp4' }, w: { fileId: 'gone' } });
  });

  it('resolves particle textures and converts transition masks', () => {
    const images = collection([{ id: 'img', type: 'image', fileId: 'f-img' }]);
    const particle = (texture) => ({ type: 'particle', modules: { appearance: { texture } } });
    const resources = buildRuntimeResources({
      images,
      particles: collection([
        { id: 'lost', ...particle('missing') },
        { id: 'multi', ...particle({ items: [{ src: 'img' }, { src: 'missing' }, { color: 1 }] }) },
        { id: 'none', ...particle({ items: [{ src: 'missing' }] }) },
      ]),
      animations: collection([
        { id: 'single', type: 'animation', animation: { type: 'transition', mask: { kind: 'single', imageId: 'img', channel: 'green', softness: 0.2, progress: { keyframes: [{ duration: 300, easing: 'easeInQuad' }, { duration: 200 }] } } } },
        { id: 'comp', type: 'animation', animation: { type: 'transition', mask: { kind: 'composite', items: [{ imageId: 'missing' }, { texture: 'raw', channel: 'alpha' }], progressDuration: '0', progressEasing: 'easeOutQuad' } } },
        { id: 'empty', type: 'animation', animation: { type: 'transition', mask: { kind: 'single', imageId: 'missing' } } },
        { id: 'update', type: 'animation', animation: { type: 'update', tween: {}, mask: { kind: 'single', texture: 'x' } } },
      ]),
    });
    assert.deepEqual(resources.particles.lost.modules.appearance, {});
    assert.deepEqual(resources.particles.multi.modules.appearance.texture, { items: [{ src: 'f-img' }, { color: 1 }] });
    assert.deepEqual(resources.particles.none.modules.appearance, {});
    assert.deepEqual(resources.animations.single.mask, {
      kind: 'single', softness: 0.2, progress: { initialValue: 0, keyframes: [{ duration: 500, value: 1, easing: 'easeInQuad' }] },
      texture: 'f-img', channel: 'red', invert: false,
    });
    assert.deepEqual(resources.animations.comp.mask, {
      kind: 'composite', softness: 0.08, progress: { initialValue: 0, keyframes: [{ duration: 1, value: 1, easing: 'easeOutQuad' }] },
      items: [{ texture: 'raw', channel: 'alpha', invert: false }], combine: 'max',
    });
    assert.equal('mask' in resources.animations.empty, false);
    assert.equal('mask' in resources.animations.update, false);
  });
});

describe('story conversion', () => {
  it('normalises dialogues', () => {
    const story = buildRuntimeStory(sceneWith([
      { dialogue: { content: 'Hi' } },
      { dialogue: { clear: true } },
      { dialogue: { clear: true, content: [{ text: 'x' }] } },
      { dialogue: { gui: { resourceId: 'old' }, ui: { resourceId: 'new' } } },
      { dialogue: { content: [{ text: 'ignored', mention: { id: 'my var' } }, { reference: { resourceId: 'score' }, mention: { id: 'other' } }, { mention: { id: '' } }] } },
      { dialogue: { lines: [{ content: [{ mention: { id: '$ok_1' } }] }], initialRevealedContent: [{ reference: { resourceId: 3 }, mention: { id: 'm' } }] } },
    ]));
    assert.deepEqual(linesOf(story), [
      { dialogue: { content: [{ text: 'Hi' }] } },
      { dialogue: { clear: true } },
      { dialogue: { content: [{ text: 'x' }] } },
      { dialogue: { ui: { resourceId: 'new' } } },
      { dialogue: { content: [{ text: '${variables["my var"]}' }, { text: '${variables.score}' }, { text: '' }] } },
      { dialogue: { lines: [{ content: [{ text: '${variables.$ok_1}' }] }], initialRevealedContent: [{ text: '${variables.m}' }] } },
    ]);
  });

  it('marks only top-level dialogues of NVL layouts', () => {
    const state = {
      project: { resolution: { width: 10, height: 10 } },
      layouts: collection([{ id: 'nvl', type: 'layout', layoutType: 'dialogue-nvl', elements: collection([]) }]),
      scenes: sceneWith([
        { dialogue: { ui: { resourceId: 'nvl' } } },
        { conditional: { branches: [{ actions: { dialogue: { ui: { resourceId: 'nvl' } } } }] } },
      ]),
    };
    const [top, nested] = linesOf(buildRuntimeProjectData(state).story.scenes);
    assert.equal(top.dialogue.mode, 'nvl');
    assert.equal(nested.conditional.branches[0].actions.dialogue.mode, undefined);
  });

  it('starts at the first section of the tree and lists only top-level tree lines', () => {
    const scenes = collection([{
      id: 's', type: 'scene', name: 'S', initialSectionId: 'b',
      sections: {
        items: { a: { id: 'a', name: '', lines: { items: { x: { id: 'x' }, y: { id: 'y', actions: {} }, z: { id: 'z', actions: {} } }, tree: [{ id: 'y', children: [{ id: 'z' }] }, { id: 'x' }, { id: 'gone' }] } }, b: { id: 'b', name: 'B' } },
        tree: [{ id: 'a' }, 'b'],
      },
    }, { id: 'f', type: 'folder', name: 'F' }]);
    assert.deepEqual(buildRuntimeStory(scenes), {
      s: { name: 'S', initialSectionId: 'a', sections: { a: { name: 'Unnamed Section', lines: [{ id: 'y', actions: {} }, { id: 'x', actions: {} }] }, b: { name: 'B', lines: [] } } },
    });
  });

  it('gives default bundle metadata', () => {
    assert.deepEqual(buildBundleInstructions({ projectData: {} }).bundleMetadata, {
      bundler: { appName: 'velmora-creator-client', appVersion: '' }, project: { namespace: '' },
    });
  });
});
