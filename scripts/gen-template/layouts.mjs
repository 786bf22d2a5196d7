// The ten layouts and the control of the template, authored at 1920 x 1080.
import { actions, elementCollection, frontMostFirst, text, when } from './elements.mjs';
import { ref } from './ids.mjs';

const style = (name) => ref.textStyle(name);
const image = (name) => ref.image(name);
const MENU_ITEM = { textStyleId: style('Menu Item'), hoverTextStyleId: style('Menu Item Selected') };
const CENTERED = { anchorX: 0.5, anchorY: 0.5 };

const openMenu = (page, entryPoint) => actions({
  setMenuPage: { value: page },
  setMenuEntryPoint: { value: entryPoint },
  pushOverlay: { resourceId: ref.layout('Menu Page') },
});
const activeWhen = (target, value) => [{ when: when(target, value), set: { textStyleId: style('Menu Item Active') } }];

function defaultAdv() {
  const dialogueBox = {
    type: 'container', name: 'Dialogue Box', x: 0, y: 760, width: 1920, height: 320,
    children: [
      { type: 'sprite', name: 'Box Image', x: 0, y: 0, width: 1920, height: 320, imageId: image('dialogue_box') },
      {
        type: 'container', name: 'Name Box', x: 240, y: 24, width: 600, height: 72,
        children: [{ type: 'text-ref-character-name', name: 'Character Name', x: 0, y: 0, textStyleId: style('Dialogue Character Name') }],
      },
      {
        type: 'container', name: 'Text Area', x: 240, y: 100, width: 1440, height: 180,
        children: [
          {
            type: 'text-revealing-ref-dialogue-content', name: 'Dialogue Content', x: 0, y: 0, width: 1440,
            textStyleId: style('Dialogue Content'), textStyle: { wordWrapWidth: 1440 }, revealEffect: 'typewriter', displaySpeed: 50,
          },
          text('Continue Hint', '>>', { x: 1400, y: 150, textStyleId: style('Default'), $when: 'runtime.isLineCompleted == true' }),
        ],
      },
    ],
  };
  // The quick menu places its content in screen coordinates, so its fragment sits at the layout's origin.
  const quickMenu = { type: 'fragment-ref', name: 'Quick Menu', x: 0, y: 0, fragmentLayoutId: ref.layout('Dialogue Menu') };
  return [dialogueBox, quickMenu];
}

function defaultNvl() {
  return [{
    type: 'container', name: 'NVL Box', x: 0, y: 0, width: 1920, height: 1080,
    children: [
      { type: 'sprite', name: 'Box Image', x: 250, y: 113, width: 1420, height: 853, imageId: image('dialogue_box_nvl') },
      {
        type: 'container', name: 'Lines', x: 310, y: 160, width: 1300, height: 760, direction: 'vertical', gapY: 24, anchorToBottom: true,
        children: [{
          type: 'container-ref-dialogue-line', name: 'Line', x: 0, y: 0, width: 1300, direction: 'vertical', gapY: 8,
          children: [
            { type: 'text-ref-dialogue-line-character-name', name: 'Character Name', x: 0, y: 0, textStyleId: style('Dialogue Character Name') },
            { type: 'text-ref-dialogue-line-content', name: 'Dialogue Content', x: 0, y: 0, width: 1300, textStyleId: style('Dialogue Content'), textStyle: { wordWrapWidth: 1300 } },
          ],
        }],
      },
    ],
  }];
}

function defaultChoice() {
  return [{
    type: 'container', name: 'Choices', x: 250, y: 300, width: 1420, height: 480, direction: 'vertical', gapY: 30,
    children: [{
      type: 'container-ref-choice-item', name: 'Choice Item', x: 0, y: 0, width: 1420, height: 80,
      children: [
        { type: 'sprite', name: 'Box', x: 0, y: 0, width: 1420, height: 80, imageId: image('choice_box'), hoverImageId: image('choice_box_activated') },
        { type: 'text-ref-choice-item-content', name: 'Item Text', x: 710, y: 40, ...CENTERED, ...MENU_ITEM },
      ],
    }],
  }];
}

function title() {
  return [
    { type: 'sprite', name: 'Background', x: 0, y: 0, width: 1920, height: 1080, imageId: image('title_background') },
    { type: 'rect', name: 'Shade', x: 0, y: 0, width: 1920, height: 1080, fill: '#000000', opacity: 0.2 },
    text('Heading', 'MY VISUAL NOVEL', { x: 960, y: 320, ...CENTERED, textStyleId: style('Title') }),
    text('Subtitle', 'A story made with Velmora Zirozed', { x: 960, y: 400, ...CENTERED, textStyleId: style('Default') }),
    {
      type: 'container', name: 'Menu', x: 960, y: 600, width: 400, height: 240, anchorX: 0.5, direction: 'vertical', gapY: 24,
      children: [
        text('START', 'START', { ...MENU_ITEM, click: actions({ resetStoryAtSection: { sectionId: ref.section('Prologue') } }) }),
        text('LOAD', 'LOAD', { ...MENU_ITEM, click: openMenu('load', 'title') }),
        text('OPTIONS', 'OPTIONS', { ...MENU_ITEM, click: openMenu('options', 'title') }),
      ],
    },
    text('Footer', 'Click an item to begin', { x: 960, y: 1020, ...CENTERED, textStyleId: style('Default') }),
  ];
}

function menuPage() {
  const fromStory = 'runtime.menuEntryPoint == "story"';
  const pageItem = (name, page, fields = {}) => text(name, name, {
    ...MENU_ITEM, ...fields, click: actions({ setMenuPage: { value: page } }), conditionalOverrides: activeWhen('runtime.menuPage', page),
  });
  const fragment = (name, page) => ({
    type: 'fragment-ref', name: `${name} Page`, x: 480, y: 120, fragmentLayoutId: ref.layout(name), $when: `runtime.menuPage == "${page}"`,
  });
  return [
    {
      type: 'sprite', name: 'Background', x: 0, y: 0, width: 1920, height: 1080, imageId: image('options_black_bg'), opacity: 0.9,
      rightClick: actions({ popOverlay: {} }),
    },
    {
      type: 'container', name: 'Sidebar', x: 80, y: 160, width: 320, height: 760, direction: 'vertical', gapY: 24,
      children: [
        text('Return', 'Return', { ...MENU_ITEM, click: actions({ popOverlay: {} }) }),
        pageItem('Save', 'save', { $when: fromStory }),
        pageItem('Load', 'load'),
        pageItem('Options', 'options'),
        text('Title', 'Title', {
          ...MENU_ITEM,
          $when: fromStory,
          click: actions({
            showConfirmDialog: {
              resourceId: ref.layout('Confirm go to title'),
              confirmActions: { popOverlay: {}, resetStoryAtSection: { sectionId: ref.section('Title') } },
            },
          }),
        }),
      ],
    },
    fragment('Load', 'load'),
    fragment('Options', 'options'),
    fragment('Save', 'save'),
  ];
}

function confirmGoToTitle() {
  const button = (type, name, x) => ({
    type, name: `${name} Button`, x, y: 590, width: 200, height: 60, ...CENTERED,
    children: [text(name, name, { x: 100, y: 30, ...CENTERED, ...MENU_ITEM })],
  });
  return [
    { type: 'rect', name: 'Shade', x: 0, y: 0, width: 1920, height: 1080, fill: '#000000', opacity: 0.5 },
    { type: 'sprite', name: 'Box', x: 380, y: 420, width: 1160, height: 240, imageId: image('confirm_box') },
    text('Question', 'Are you sure to go back to title page?', { x: 960, y: 490, ...CENTERED, textStyleId: style('Menu Item') }),
    button('container-ref-confirm-dialog-ok', 'Yes', 760),
    button('container-ref-confirm-dialog-cancel', 'No', 1160),
  ];
}

// "Save" and "Load" share one design; only the slot's click differs.
function saveLoad(heading, slotAction) {
  const pageTab = (n) => ({
    type: 'container', name: `Page ${n} Tab`, x: 0, y: 0, width: 60, height: 60,
    click: actions({ setSaveLoadPagination: { value: n } }),
    children: [text(`Page ${n}`, String(n), { x: 30, y: 30, ...CENTERED, ...MENU_ITEM, conditionalOverrides: activeWhen('runtime.saveLoadPagination', n) })],
  });
  return [
    text('Heading', heading, { x: 0, y: 0, textStyleId: style('Title') }),
    { type: 'rect', name: 'Divider', x: 0, y: 90, width: 1320, height: 2, fill: '#FFFFFF', opacity: 0.5 },
    {
      type: 'container', name: 'Slot Grid', x: 0, y: 130, width: 1320, height: 560, direction: 'horizontal', gapX: 60, gapY: 60,
      paginationMode: 'paginated', paginationSize: 6,
      children: [{
        type: 'container-ref-save-load-slot', name: 'Slot', x: 0, y: 0, width: 400, height: 250,
        click: actions({ [slotAction]: { slotId: '_event.slotId' } }),
        children: [
          { type: 'sprite', name: 'Frame', x: 0, y: 0, width: 400, height: 225, imageId: image('slot_idle'), hoverImageId: image('slot_selected') },
          { type: 'sprite-ref-save-load-slot-image', name: 'Slot Image', x: 8, y: 8, width: 384, height: 209 },
          { type: 'text-ref-save-load-slot-date', name: 'Slot Date', x: 0, y: 230, textStyleId: style('Default') },
          text('Empty', 'Empty', { x: 200, y: 112, ...CENTERED, textStyleId: style('Default'), $when: '!item.savedAt' }),
        ],
      }],
    },
    {
      type: 'container', name: 'Pagination', x: 0, y: 720, width: 1320, height: 60, direction: 'horizontal', gapX: 40,
      children: [
        text('Previous', '<', { ...MENU_ITEM, click: actions({ decrementSaveLoadPagination: {} }) }),
        text('Page Number', '${runtime.saveLoadPagination}', { textStyleId: style('Menu Item') }),
        text('Next', '>', { ...MENU_ITEM, click: actions({ incrementSaveLoadPagination: {} }) }),
      ],
    },
    {
      type: 'container', name: 'Page Tabs', x: 0, y: 800, width: 1320, height: 60, direction: 'horizontal', gapX: 20,
      children: Array.from({ length: 9 }, (_, i) => pageTab(i + 1)),
    },
  ];
}

function options() {
  const row = (label, setting, action) => [
    text(`${label} Label`, label, { x: 0, y: 0, textStyleId: style('Menu Item') }),
    {
      type: 'slider', name: `${label} Slider`, x: 0, y: 0, width: 1160, height: 40, min: 0, max: 100, step: 1,
      initialValue: `\${runtime.${setting}}`, barImageId: image('slider_bar'), hoverBarImageId: image('slider_bar_hover'),
      thumbImageId: image('slider_thumb'), hoverThumbImageId: image('slider_thumb_hover'),
      change: actions({ [action]: { value: '_event.value' } }),
    },
    text(`${label} Value`, `\${runtime.${setting}}`, { x: 0, y: 0, textStyleId: style('Default') }),
  ];
  return [
    text('Heading', 'Options', { x: 0, y: 0, textStyleId: style('Title') }),
    {
      type: 'container', name: 'Rows', x: 0, y: 130, width: 1320, height: 720, direction: 'vertical', gapY: 32,
      children: [
        ...row('Text Speed', 'dialogueTextSpeed', 'setDialogueTextSpeed'),
        ...row('Music Volume', 'musicVolume', 'setMusicVolume'),
        ...row('Sound Volume', 'soundVolume', 'setSoundVolume'),
      ],
    },
  ];
}

function dialogueMenu() {
  const button = (name, click, fields = {}) => ({
    type: 'container', name: `${name} Button`, x: 0, y: 0, width: 120, height: 40, click,
    children: [text(name, name, { x: 0, y: 0, textStyleId: style('Default'), hoverTextStyleId: style('Default Hover Yellow'), ...fields })],
  });
  const activeWhile = (mode) => ({ conditionalOverrides: [{ when: when(`runtime.${mode}`, true), set: { textStyleId: style('Default Hover Yellow') } }] });
  return [{
    type: 'container', name: 'Quick Menu', x: 1100, y: 1030, width: 760, height: 40, direction: 'horizontal', gapX: 32,
    children: [
      button('Back', actions({ rollbackByOffset: { offset: -1 } })),
      button('Skip', actions({ toggleSkipMode: {} }), activeWhile('skipMode')),
      button('Auto', actions({ toggleAutoMode: {} }), activeWhile('autoMode')),
      button('Save', openMenu('save', 'story')),
      button('Options', openMenu('options', 'story')),
    ],
  }];
}

// [name, layoutType, isFragment, nodes]
export const LAYOUTS = [
  ['Default ADV', 'dialogue-adv', false, defaultAdv()],
  ['Default NVL', 'dialogue-nvl', false, defaultNvl()],
  ['Default Choice', 'choice', false, defaultChoice()],
  ['Title', 'general', false, title()],
  ['Menu Page', 'general', false, menuPage()],
  ['Confirm go to title', 'confirmDialog', false, confirmGoToTitle()],
  ['Load', 'save-load', true, saveLoad('Load', 'loadSlot')],
  ['Save', 'save-load', true, saveLoad('Save', 'saveSlot')],
  ['Options', 'general', true, options()],
  ['Dialogue Menu', 'general', true, dialogueMenu()],
];

export function layoutItem([name, layoutType, isFragment, nodes], thumbnailFileId) {
  return {
    id: ref.layout(name), type: 'layout', name, layoutType, layoutSchemaVersion: 2,
    ...(isFragment ? { isFragment: true } : {}), thumbnailFileId, elements: elementCollection(`layout/${name}`, frontMostFirst(nodes)),
  };
}

export function defaultControl() {
  const main = {
    type: 'rect', name: 'main', x: 0, y: 0, width: 1920, height: 1080, fill: '#000000', opacity: 0,
    click: actions({ nextLine: {} }),
    rightClick: openMenu('options', 'story'),
    scrollUp: actions({ rollbackByOffset: { offset: -1 } }),
    scrollDown: actions({ nextLine: {} }),
  };
  return {
    id: ref.control('Default Control'), type: 'control', name: 'Default Control',
    elements: elementCollection('control/Default Control', [main]),
    keyboard: {
      space: actions({ toggleDialogueUI: {} }),
      enter: actions({ nextLine: {} }),
      ctrl: actions({ startSkipMode: {} }),
    },
    keyup: { ctrl: actions({ stopSkipMode: {} }) },
  };
}
