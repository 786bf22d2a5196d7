// The template's project state (without tags and resolution), referring to the drawn files by id.
import { ref } from './ids.mjs';
import { LAYOUTS, defaultControl, layoutItem } from './layouts.mjs';
import { TRANSFORMS } from './artwork.mjs';

const COLLECTION_KEYS = [
  'scenes', 'files', 'images', 'spritesheets', 'sounds', 'videos', 'animations', 'particles', 'characters', 'fonts',
  'transforms', 'colors', 'textStyles', 'variables', 'layouts', 'controls',
];

/** A collection of top-level folders, each {name, items}; a folder's items become its children. */
function foldered(kind, folders) {
  const items = {};
  const tree = folders.map(({ name, items: children }) => {
    const id = ref[`${kind}Folder`](name);
    items[id] = { id, type: 'folder', name };
    for (const child of children) items[child.id] = child;
    return children.length > 0 ? { id, children: children.map((child) => ({ id: child.id })) } : { id };
  });
  return { items, tree };
}

const flat = (list) => ({ items: Object.fromEntries(list.map((item) => [item.id, item])), tree: list.map(({ id }) => ({ id })) });

function section(owner, lines) {
  const id = ref.section(owner);
  const lineItems = lines.map((actions, i) => ({ id: ref.line(`${owner}/${i + 1}`), actions }));
  return flat([{ id, name: 'Section 1', lines: flat(lineItems) }]);
}

function scenes() {
  const titleScene = {
    id: ref.scene('Title'), type: 'scene', name: 'Title', position: { x: 200, y: 200 },
    sections: section('Title', [{ background: { resourceId: ref.layout('Title') } }]),
  };
  const prologue = {
    id: ref.scene('Prologue'), type: 'scene', name: 'Prologue', position: { x: 450, y: 200 },
    sections: section('Prologue', [
      { dialogue: { ui: { resourceId: ref.layout('Default ADV') }, mode: 'adv' }, control: { resourceId: ref.control('Default Control') } },
      {}, {}, {}, {},
    ]),
  };
  return foldered('scene', [{ name: 'Scenes', items: [titleScene, prologue] }]);
}

function images(fileOf) {
  const image = (name, fileLabel = `image/${name}`, extra = {}) => {
    const file = fileOf(fileLabel);
    return { id: ref.image(name), type: 'image', name, fileId: file.id, width: file.width, height: file.height, ...extra };
  };
  return foldered('image', [
    { name: 'Background', items: ['options_black_bg', 'options_white_bg', 'options_grey_bg', 'title_background'].map((name) => image(name)).concat(image('menu_background', 'image/title_background')) },
    { name: 'CG', items: [] },
    {
      name: 'UI',
      items: ['dialogue_box', 'dialogue_box_nvl', 'choice_box', 'choice_box_activated', 'slider_bar', 'slider_bar_hover', 'slider_thumb',
        'slider_thumb_hover', 'confirm_box', 'slot_idle', 'slot_selected'].map((name) => image(name)),
    },
    { name: 'Masks', items: [image('swipe', 'image/swipe', { thumbnailFileId: fileOf('thumbnail/swipe').id })] },
  ]);
}

const linear = (from, to) => ({ initialValue: from, keyframes: [{ value: to, duration: 1000, easing: 'linear' }] });
const auto = { auto: { duration: 300, easing: 'linear' } };

function animations() {
  const item = (name, animation) => ({ id: ref.animation(name), type: 'animation', name, animation });
  return foldered('animation', [
    {
      name: 'Transitions',
      items: [
        item('Fade 1s', { type: 'transition', prev: { tween: { alpha: linear(1, 0) } }, next: { tween: { alpha: linear(0, 1) } } }),
        item('Slide Mask 1s', {
          type: 'transition',
          mask: { kind: 'single', imageId: ref.image('swipe'), channel: 'red', softness: 0.08, progress: linear(0, 1) },
        }),
      ],
    },
    { name: 'Updates', items: [item('Position auto 0.3s', { type: 'update', tween: { x: auto, y: auto } })] },
  ]);
}

const COLORS = [['White', '#FFFFFF'], ['Black', '#000000'], ['Selected', '#FFD84D'], ['Active', '#ffcb0f']];

// [name, fontSize, lineHeight, fontWeight, color]
const TEXT_STYLES = [
  ['Default', 24, 1.2, '700', 'White'],
  ['Default Hover Yellow', 24, 1.2, '400', 'Selected'],
  ['Dialogue Character Name', 48, 1.5, '400', 'White'],
  ['Dialogue Content', 36, 1.5, '400', 'White'],
  ['Menu Item', 36, 1.5, '700', 'White'],
  ['Menu Item Selected', 36, 1.5, '400', 'Selected'],
  ['Menu Item Active', 36, 1.5, '700', 'Active'],
  ['Title', 58, 1.5, '400', 'White'],
];

function resources(fileOf) {
  const font = { id: ref.font('sample_font'), type: 'font', name: 'sample_font', fileId: fileOf('font/sample_font').id, fontFamily: 'sample_font' };
  const transforms = TRANSFORMS.map(({ name, x, y, anchorX, anchorY }) => ({
    id: ref.transform(name), type: 'transform', name, x, y, scaleX: 1, scaleY: 1, anchorX, anchorY, rotation: 0,
    previewFileId: fileOf(`transform-preview/${name}`).id, thumbnailFileId: fileOf(`transform-thumbnail/${name}`).id,
  }));
  const colors = COLORS.map(([name, hex]) => ({ id: ref.color(name), type: 'color', name, hex }));
  const textStyles = TEXT_STYLES.map(([name, fontSize, lineHeight, fontWeight, color]) => ({
    id: ref.textStyle(name), type: 'textStyle', name, fontId: font.id, colorId: ref.color(color), fontSize, lineHeight, fontWeight,
    strokeColorId: ref.color('Black'), strokeWidth: 4,
  }));
  return {
    fonts: foldered('font', [{ name: 'Default', items: [font] }]),
    transforms: foldered('transform', [{ name: 'Default', items: transforms }]),
    colors: foldered('color', [{ name: 'Default', items: colors }]),
    textStyles: foldered('textStyle', [{ name: 'Default', items: textStyles }]),
  };
}

const emptyFolders = (kind, ...names) => foldered(kind, names.map((name) => ({ name, items: [] })));

/**
 * The state. `files` is the drawn and copied files in copy order; the records list them in another
 * order (pictures by kind, the font first), as the state's files tree need not follow the copy order.
 */
export function buildState(files) {
  const byLabel = new Map(files.map((file) => [file.label, file]));
  const fileOf = (label) => {
    const file = byLabel.get(label);
    if (!file) throw new Error(`no template file ${label}`);
    return file;
  };
  const records = [...files].sort((a, b) => a.label.localeCompare(b.label)).map((file) => ({
    id: file.id, type: file.mimeType.startsWith('font/') ? 'font' : 'image', mimeType: file.mimeType, size: file.size, sha256: file.sha256,
  }));
  const state = {
    project: {},
    story: { initialSceneId: ref.scene('Title') },
    scenes: scenes(),
    files: flat(records),
    images: images(fileOf),
    spritesheets: emptyFolders('spritesheet', 'Default'),
    sounds: emptyFolders('sound', 'BGM', 'SFX'),
    videos: emptyFolders('video', 'Default'),
    animations: animations(),
    particles: emptyFolders('particle', 'Default'),
    characters: emptyFolders('character', 'Default'),
    ...resources(fileOf),
    variables: emptyFolders('variable', 'Default'),
    layouts: foldered('layout', [{ name: 'Default', items: LAYOUTS.map((layout) => layoutItem(layout, fileOf(`layout-thumbnail/${layout[0]}`).id)) }]),
    controls: foldered('control', [{ name: 'Default', items: [defaultControl()] }]),
  };
  return Object.fromEntries(['project', 'story', ...COLLECTION_KEYS].map((key) => [key, state[key]]));
}
