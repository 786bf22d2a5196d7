// A small but complete project state shared by the export tests.
import { createEmptyRepositoryState } from '../store/model/projectState.js';

const collection = (items, tree = items.map(({ id }) => ({ id }))) => ({
  items: Object.fromEntries(items.map((item) => [item.id, item])),
  tree,
});

const file = (id, mimeType) => ({ id, mimeType, size: 100, sha256: `sha-${id}` });
const image = (id, fileId, extra = {}) => ({ id, type: 'image', name: id, fileId, ...extra });
const line = (id, actions) => ({ id, actions });

function scenes() {
  const secA = {
    id: 'sec-a', name: 'Opening',
    lines: collection([
      line('l1', {
        background: { resourceId: 'img-bg', transformId: 'tr-center', animations: { resourceId: 'anim-fade' } },
        bgm: { resourceId: 'snd-music' },
        control: { resourceId: 'ctl-main' },
      }),
      line('l2', { dialogue: { ui: { resourceId: 'lay-dialogue' }, characterId: 'char-hero', content: [{ text: 'Score: ' }, { mention: { id: 'v-score' } }] } }),
      line('l3', { visual: { items: [{ id: 'vis', resourceId: 'p-snow', transformId: 'tr-center' }] } }),
      line('l4', { sectionTransition: { sectionId: 'sec-b' } }),
    ]),
  };
  const secUnused = { id: 'sec-unused', name: 'Side', lines: collection([line('l-x', { background: { resourceId: 'img-unused' } })]) };
  const secB = { id: 'sec-b', name: 'End', lines: collection([line('l5', { dialogue: { content: 'Bye', clear: true, gui: { resourceId: 'lay-nvl' } } })]) };
  return collection([
    { id: 'folder-1', type: 'folder', name: 'Act 1' },
    { id: 'scene-1', type: 'scene', name: 'Start', sections: collection([secA, secUnused]) },
    { id: 'scene-2', type: 'scene', name: 'Finale', sections: collection([secB]) },
    { id: 'scene-3', type: 'scene', name: 'Cut', sections: collection([]) },
  ], [{ id: 'folder-1', children: [{ id: 'scene-1' }] }, { id: 'scene-2' }, { id: 'scene-3' }]);
}

const dialogueElements = collection([
  { id: 'box', type: 'rect', name: 'Box', width: 100, height: 100 },
  { id: 'who', type: 'text-ref-character-name', name: 'Name', textStyleId: 'ts-main' },
]);
const overlayElements = collection([
  { id: 'close', type: 'sprite', name: 'Close', imageId: 'img-btn', click: { payload: { actions: { popOverlay: {} } } } },
  { id: 'label', type: 'text', name: 'Label', text: 'Menu', textStyle: { align: 'center' } },
]);

/** A fresh copy of the project. */
export function createSmallProject() {
  const state = createEmptyRepositoryState();
  state.project.resolution = { width: 1280, height: 720 };
  state.story.initialSceneId = 'scene-1';
  state.files = collection([
    file('f-bg', 'image/png'), file('f-btn', 'image/png'), file('f-snow', 'image/webp'), file('f-mask', 'image/png'),
    file('f-unused', 'image/png'), file('f-hero', 'image/png'), file('f-hero2', 'image/png'), file('f-font', 'font/ttf'),
    file('f-music', 'audio/mpeg'),
  ]);
  state.images = collection([
    image('img-bg', 'f-bg', { width: 1280, height: 720 }),
    { id: 'fold-used', type: 'folder', name: 'UI' },
    image('img-btn', 'f-btn'),
    { id: 'fold-empty', type: 'folder', name: 'Old' },
    image('img-unused', 'f-unused'),
    image('img-snow', 'f-snow'),
    image('img-mask', 'f-mask'),
  ], [{ id: 'img-bg' }, { id: 'fold-used', children: [{ id: 'img-btn' }] }, { id: 'fold-empty', children: [{ id: 'img-unused' }] }, { id: 'img-snow' }, { id: 'img-mask' }]);
  state.colors = collection([{ id: 'c-white', type: 'color', name: 'White', hex: '#FFFFFF' }, { id: 'c-unused', type: 'color', name: 'Red', hex: '#ff0000' }]);
  state.fonts = collection([{ id: 'font-main', type: 'font', name: 'Main', fileId: 'f-font', fontFamily: 'Main' }]);
  state.textStyles = collection([
    { id: 'ts-main', type: 'textStyle', name: 'Main', fontId: 'font-main', colorId: 'c-white', fontSize: 24, lineHeight: 1.2, fontWeight: 'normal' },
  ]);
  state.sounds = collection([{ id: 'snd-music', type: 'sound', name: 'Music', fileId: 'f-music' }]);
  state.transforms = collection([{ id: 'tr-center', type: 'transform', name: 'Center', x: 640, y: 360, scaleX: 1, scaleY: 1, anchorX: 0.5, anchorY: 0.5, rotation: 0 }]);
  state.characters = collection([{
    id: 'char-hero', type: 'character', name: 'Hero',
    sprites: collection([{ id: 'spr-a', type: 'image', name: 'Smile', fileId: 'f-hero' }, { id: 'spr-b', type: 'image', name: 'Sad', fileId: 'f-hero2' }]),
  }]);
  state.particles = collection([
    { id: 'p-snow', type: 'particle', name: 'Snow', width: 10, height: 10, modules: { emission: {}, appearance: { texture: 'img-snow' } } },
    { id: 'p-flake', type: 'particle', name: 'Flake', width: 10, height: 10, modules: { emission: {}, appearance: { texture: 'snowflake' } } },
  ]);
  state.animations = collection([{
    id: 'anim-fade', type: 'animation', name: 'Fade',
    animation: { type: 'transition', prev: { tween: {} }, next: { tween: {} }, mask: { kind: 'sequence', imageIds: ['img-mask'], progressDuration: 500 } },
  }]);
  state.variables = collection([
    { id: 'v-score', type: 'variable', name: 'Score', variableType: 'number', scope: 'context', default: 0, value: 0 },
    { id: 'v-unused', type: 'variable', name: 'Unused', variableType: 'boolean', scope: 'device', default: false, value: false },
  ]);
  state.layouts = collection([
    { id: 'lay-dialogue', type: 'layout', name: 'Dialogue', layoutType: 'dialogue-adv', layoutSchemaVersion: 2, elements: dialogueElements },
    { id: 'lay-nvl', type: 'layout', name: 'NVL', layoutType: 'dialogue-nvl', elements: collection([]) },
    { id: 'lay-overlay', type: 'layout', name: 'Menu', layoutType: 'general', elements: overlayElements },
  ]);
  state.controls = collection([{
    id: 'ctl-main', type: 'control', name: 'Main', elements: collection([]),
    keyboard: { esc: { payload: { actions: { pushOverlay: { resourceId: 'lay-overlay' } } } } },
  }]);
  state.scenes = scenes();
  return state;
}
