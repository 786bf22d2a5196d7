// vlm-mobile-sidebar: the lists of the touch sheet, one variant per tab.
import { composite, textOf } from '../../ui/library/composites/composite.js';

const item = (id, label, path, extra = {}) => ({ id, label, path, payload: {}, drop: [], ...extra });
const SCENE_KEYS = ['s', 'sceneId', 'sectionId'];

const FIXED = {
  assets: [
    { label: 'Assets', items: [item('images', 'Images', '/project/images'), item('sounds', 'Sounds', '/project/sounds'), item('characters', 'Characters', '/project/characters'), item('transforms', 'Transforms', '/project/transforms')] },
    { label: 'Animated Assets', items: [item('animations', 'Animations', '/project/animations'), item('particles', 'Particles', '/project/particles'), item('spritesheets', 'Spritesheets', '/project/spritesheets')] },
    { label: 'User Interface', items: [item('colors', 'Colors', '/project/colors'), item('fonts', 'Fonts', '/project/fonts'), item('textStyles', 'Text Styles', '/project/text-styles'), item('layouts', 'Layouts', '/project/layouts')] },
  ],
  release: [{ label: 'Release', items: [item('versions', 'Versions', '/project/releases/versions'), item('webServer', 'Web Server', '/project/releases/web-server')] }],
  settings: [{ label: 'Settings', items: [item('project', 'Project', '/project'), item('about', 'About', '/project/about')] }],
};

/** The scenes of the project's scene tree, folders left out, in tree order. */
export function scenesInOrder(scenes) {
  const order = [];
  const visit = (nodes) => (nodes ?? []).forEach((node) => {
    const scene = scenes?.items?.[node.id];
    if (scene && scene.type !== 'folder') order.push(scene);
    visit(node.children);
  });
  visit(scenes?.tree);
  return order;
}

function sectionsOf(variant, scenes) {
  if (variant !== 'scene-map') return FIXED[variant] ?? FIXED.assets;
  return [{
    label: 'Scenes',
    items: [
      item('sceneMap', 'Scene Map', '/project/scenes', { drop: SCENE_KEYS }),
      ...(scenes ?? []).map((scene) => item(scene.id, textOf(scene.name) || 'Scene', '/project/scene-editor', { payload: { s: scene.id }, drop: ['sceneId', 'sectionId'] })),
    ],
  }];
}

/** The entry of the window's address: release pages by sub-path, the scene editor by its scene, others by name. */
function currentId(path, payload) {
  const parts = path.split('/').filter(Boolean);
  if (parts[1] === 'releases') return parts[2] === 'web-server' ? 'webServer' : 'versions';
  if (parts[1] === 'scenes') return 'sceneMap';
  if (parts[1] === 'scene-editor') return payload.s ?? null;
  if (parts.length === 1) return 'project';
  const name = parts[1].replace(/-([a-z])/g, (_, letter) => letter.toUpperCase());
  return { characterSprites: 'characters', layoutEditor: 'layouts', animationEditor: 'animations' }[name] ?? name;
}

export const mobileSidebar = composite({
  name: 'vlm-mobile-sidebar',
  props: ['variant', 'scenes'],
  template: [{
    'lmcr-view g=md p=md': [{ '$for section in sections': [
      { 'lmcr-view g=xs': [
        { 'lmcr-text s=sm c=mu': '${section.label}' },
        { '$for entry in section.items': [{ 'lmcr-view class=entry ph=sm h=40 d=h av=c br=md cur=pointer data-section=${entry.section} data-index=${entry.index} :bgc=${entry.background}': [
          { 'lmcr-text s=sm': '${entry.label}' },
        ] }] },
      ] },
    ] }],
  }],
  refs: { '.entry': { eventListeners: { click: { handler: 'handleEntryClick' } } } },
  store: {
    selectViewData: ({ props }) => {
      const selected = currentId(window.location.pathname, Object.fromEntries(new URLSearchParams(window.location.search)));
      return {
        sections: sectionsOf(props.variant ?? 'assets', props.scenes).map((section, s) => ({
          label: section.label,
          items: section.items.map((entry, index) => ({ ...entry, section: s, index, background: entry.id === selected ? 'ac' : null })),
        })),
      };
    },
  },
  handlers: {
    handleEntryClick: (deps, { _event }) => {
      const { section, index } = _event.currentTarget.dataset;
      const entry = sectionsOf(deps.props.variant ?? 'assets', deps.props.scenes)[Number(section)]?.items[Number(index)];
      if (!entry) return;
      const payload = { ...deps.appService.getPayload(), ...entry.payload };
      entry.drop.forEach((key) => delete payload[key]);
      deps.subject.dispatch('redirect', { path: entry.path, payload });
    },
  },
});
