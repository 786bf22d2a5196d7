// A small illustrated story for the presentation and render-tree tests, built from an editor project state
// through the export's conversion, so that layouts, masks and sprite sheets reach the runtime exactly as the
// editor and the player hand them over. Also used by the browser test, which draws every render state.
import { buildRuntimeProjectData } from '../export/index.js';
import { createEmptyRepositoryState } from '../store/model/projectState.js';

const collection = (items, tree = items.map(({ id }) => ({ id }))) => ({
  items: Object.fromEntries(items.map((item) => [item.id, item])),
  tree,
});

const file = (id, mimeType) => ({ id, mimeType, size: 64, sha256: `sha-${id}` });
const image = (id, fileId, width, height) => ({ id, type: 'image', name: id, fileId, width, height });
const element = (id, type, fields) => ({ id, type, name: id, x: 0, y: 0, width: 10, height: 10, ...fields });
const line = (id, actions) => ({ id, actions });

const SHEET_FRAMES = {
  'walk-0': { frame: { x: 0, y: 0, w: 16, h: 16 }, sourceSize: { w: 16, h: 16 }, spriteSourceSize: { x: 0, y: 0, w: 16, h: 16 } },
  'walk-1': { frame: { x: 16, y: 0, w: 16, h: 16 }, sourceSize: { w: 16, h: 16 }, spriteSourceSize: { x: 0, y: 0, w: 16, h: 16 } },
};

function dialogueLayout() {
  return collection([
    element('dialogue-container', 'container', { x: 0, y: 120, width: 320, height: 60 }),
    element('box', 'rect', { width: 320, height: 60, colorId: 'c-panel' }),
    element('who', 'text-ref-character-name', { x: 8, y: 4, width: 120, height: 16, textStyleId: 'ts-main' }),
    element('words', 'text-revealing-ref-dialogue-content', { x: 8, y: 24, width: 300, height: 30, textStyleId: 'ts-main' }),
  ], [{ id: 'dialogue-container', children: [{ id: 'box' }, { id: 'who' }, { id: 'words' }] }]);
}

function choiceLayout() {
  return collection([
    element('choice-container', 'container', { x: 40, y: 40, width: 240, height: 80, direction: 'vertical', gapY: 4 }),
    element('choice-item', 'container-ref-choice-item', { width: 240, height: 24 }),
    element('choice-back', 'rect', { width: 240, height: 24, colorId: 'c-panel' }),
    element('choice-text', 'text-ref-choice-item-content', { x: 6, y: 4, width: 200, height: 16, textStyleId: 'ts-main' }),
  ], [{ id: 'choice-container', children: [{ id: 'choice-item', children: [{ id: 'choice-back' }, { id: 'choice-text' }] }] }]);
}

function historyLayout() {
  return collection([
    element('history', 'container', { width: 320, height: 180, direction: 'vertical' }),
    element('history-line', 'container-ref-history-line', { width: 320, height: 20 }),
    element('history-text', 'text-ref-history-line-content', { width: 300, height: 16, textStyleId: 'ts-main' }),
    element('slots', 'container', { y: 100, width: 320, height: 60, direction: 'horizontal' }),
    element('slot', 'container-ref-save-load-slot', { width: 50, height: 20 }),
    element('slot-date', 'text-ref-save-load-slot-date', { width: 50, height: 16, textStyleId: 'ts-main' }),
  ], [
    { id: 'history', children: [{ id: 'history-line', children: [{ id: 'history-text' }] }] },
    { id: 'slots', children: [{ id: 'slot', children: [{ id: 'slot-date' }] }] },
  ]);
}

function animations() {
  const fade = { alpha: { initialValue: 0, keyframes: [{ value: 1, duration: 300, easing: 'linear' }] } };
  return collection([
    { id: 'anim-fade', type: 'animation', name: 'Fade', animation: { type: 'update', tween: fade } },
    { id: 'anim-empty', type: 'animation', name: 'New animation', animation: { type: 'update', tween: {} } },
    {
      id: 'anim-wipe', type: 'animation', name: 'Wipe',
      animation: { type: 'transition', prev: { tween: {} }, next: { tween: {} }, mask: { kind: 'sequence', imageIds: ['img-mask-a', 'img-mask-b'], progressDuration: 400 } },
    },
    {
      id: 'anim-blend', type: 'animation', name: 'Blend',
      animation: {
        type: 'transition',
        next: { tween: { alpha: { initialValue: 0, keyframes: [{ value: 1, duration: 200 }] } } },
        mask: { kind: 'composite', items: [{ imageId: 'img-mask-a' }, { imageId: 'img-mask-b', channel: 'alpha' }], progressDuration: 300 },
      },
    },
  ]);
}

function scenes() {
  const lines = collection([
    line('l1', {
      background: { resourceId: 'img-day', animations: { resourceId: 'anim-wipe' } },
      bgm: { resourceId: 'snd-music' },
      sfx: { items: [{ resourceId: 'snd-chime' }] },
      visual: { items: [{ id: 'walker', resourceId: 'sheet-walk', transformId: 'tr-corner', animationName: 'walk' }] },
      dialogue: { ui: { resourceId: 'lay-dialogue' }, characterId: 'char-hero', content: 'Good morning.' },
    }),
    line('l2', {
      background: { resourceId: 'img-night', animations: { resourceId: 'anim-blend' } },
      sfx: { items: [{ resourceId: 'snd-chime' }] },
      dialogue: { ui: { resourceId: 'lay-dialogue' }, characterId: 'char-hero', content: [{ text: ' Night came.' }], append: true },
    }),
    line('l3', {
      character: { items: [{ id: 'hero', transformId: 'tr-center', sprites: [{ id: 'body', resourceId: 'spr-smile' }], animations: { resourceId: 'anim-empty' } }] },
      dialogue: { ui: { resourceId: 'lay-dialogue', animations: { resourceId: 'anim-fade' } }, content: 'Which way?' },
    }),
    line('l4', {
      choice: {
        resourceId: 'lay-choice',
        items: [
          { content: 'North', events: { click: { actions: { nextLine: {} } } } },
          { content: 'South', events: { click: { actions: { nextLine: {} } } } },
        ],
      },
    }),
    line('l5', {
      pushOverlay: { resourceId: 'lay-history' },
      dialogue: { ui: { resourceId: 'lay-dialogue' }, content: 'The end.' },
    }),
  ]);
  const section = { id: 'sec-main', name: 'Main', lines };
  return collection([{ id: 'scene-1', type: 'scene', name: 'Walk', sections: collection([section]) }]);
}

/** The editor's project state of the story. */
export function createPresentationProject() {
  const state = createEmptyRepositoryState();
  state.project.resolution = { width: 320, height: 180 };
  state.story.initialSceneId = 'scene-1';
  state.files = collection([
    file('f-day', 'image/png'), file('f-night', 'image/png'), file('f-sheet', 'image/png'), file('f-mask-a', 'image/png'),
    file('f-mask-b', 'image/png'), file('f-smile', 'image/png'), file('f-font', 'font/ttf'), file('f-chime', 'audio/wav'),
    file('f-music', 'audio/wav'),
  ]);
  state.images = collection([
    image('img-day', 'f-day', 320, 180), image('img-night', 'f-night', 320, 180),
    image('img-mask-a', 'f-mask-a', 320, 180), image('img-mask-b', 'f-mask-b', 320, 180),
  ]);
  state.spritesheets = collection([{
    id: 'sheet-walk', type: 'spritesheet', name: 'Walk', fileId: 'f-sheet', sheetWidth: 32, sheetHeight: 16,
    jsonData: { frames: SHEET_FRAMES, meta: { image: 'f-sheet', size: { w: 32, h: 16 }, scale: '1' } },
    animations: { walk: { frames: [0, 1], fps: 12, loop: true } },
  }]);
  state.colors = collection([{ id: 'c-text', type: 'color', name: 'Text', hex: '#fff' }, { id: 'c-panel', type: 'color', name: 'Panel', hex: '#203040' }]);
  state.fonts = collection([{ id: 'font-main', type: 'font', name: 'Main', fileId: 'f-font' }]);
  state.textStyles = collection([{ id: 'ts-main', type: 'textStyle', name: 'Main', fontId: 'font-main', colorId: 'c-text', fontSize: 12 }]);
  state.sounds = collection([
    { id: 'snd-chime', type: 'sound', name: 'Chime', fileId: 'f-chime' },
    { id: 'snd-music', type: 'sound', name: 'Music', fileId: 'f-music' },
  ]);
  state.transforms = collection([
    { id: 'tr-center', type: 'transform', name: 'Center', x: 160, y: 90, anchorX: 0.5, anchorY: 0.5 },
    { id: 'tr-corner', type: 'transform', name: 'Corner', x: 20, y: 20 },
  ]);
  state.characters = collection([{
    id: 'char-hero', type: 'character', name: 'Hero',
    sprites: collection([{ id: 'spr-smile', type: 'image', name: 'Smile', fileId: 'f-smile', width: 40, height: 80 }]),
  }]);
  state.layouts = collection([
    { id: 'lay-dialogue', type: 'layout', name: 'Dialogue', layoutType: 'dialogue-adv', layoutSchemaVersion: 1, elements: dialogueLayout() },
    { id: 'lay-choice', type: 'layout', name: 'Choice', layoutType: 'choice', layoutSchemaVersion: 1, elements: choiceLayout() },
    { id: 'lay-history', type: 'layout', name: 'History', layoutType: 'general', layoutSchemaVersion: 1, elements: historyLayout() },
  ]);
  state.animations = animations();
  state.scenes = scenes();
  return state;
}

/** The runtime project data of the story. */
export const createPresentationProjectData = () => buildRuntimeProjectData(createPresentationProject());
