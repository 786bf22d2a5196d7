// The resource pages by category, as the side lists and the sidebar's selection read them.

const entry = (id, name, path) => ({ id, name, path });

export const RESOURCE_CATEGORIES = {
  assets: {
    label: 'Assets',
    entries: [
      entry('images', 'Images', '/project/images'), entry('sounds', 'Sounds', '/project/sounds'),
      entry('videos', 'Videos', '/project/videos'), entry('characters', 'Characters', '/project/characters'),
      entry('transforms', 'Transforms', '/project/transforms'),
    ],
  },
  animatedAssets: {
    label: 'Animated Assets',
    entries: [
      entry('animations', 'Animations', '/project/animations'), entry('particles', 'Particles', '/project/particles'),
      entry('spritesheets', 'Spritesheets', '/project/spritesheets'),
    ],
  },
  userInterface: {
    label: 'User Interface',
    entries: [
      entry('colors', 'Colors', '/project/colors'), entry('fonts', 'Fonts', '/project/fonts'),
      entry('textStyles', 'Text Styles', '/project/text-styles'), entry('layouts', 'Layouts', '/project/layouts'),
    ],
  },
  systemConfig: {
    label: 'System',
    entries: [entry('controls', 'Controls', '/project/controls'), entry('variables', 'Variables', '/project/variables')],
  },
  settings: { label: 'Settings', entries: [entry('about', 'About', '/project/about')], desktopOnly: true },
  releases: {
    label: 'Releases',
    entries: [entry('versions', 'Versions', '/project/releases/versions'), entry('webServer', 'Web Server', '/project/releases/web-server')],
    desktopOnly: true,
  },
};

const SELECTED_ALIASES = { 'character-sprites': 'characters', 'layout-editor': 'layouts', 'animation-editor': 'animations' };

export const selectedEntryId = (id) => SELECTED_ALIASES[id] ?? id;

/** The category's label and entries; an unknown category is empty. */
export function categoryOf(name, { mobile = false } = {}) {
  const category = RESOURCE_CATEGORIES[name];
  if (!category || (mobile && category.desktopOnly)) return { label: '', entries: [] };
  return category;
}

const kebab = (id) => id.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`);

/** Whether a path segment names the entry: equal to its id, or beginning with the id (or the id less a final "s") and "-". */
function segmentNames(segment, id) {
  const names = [id, kebab(id)];
  return names.some((name) => segment === name || segment.startsWith(`${name}-`) || (name.endsWith('s') && segment.startsWith(`${name.slice(0, -1)}-`)));
}

/** The category holding the page of a path, or null. */
export function categoryOfPath(path) {
  const parts = String(path).split('/').filter(Boolean).slice(1);
  for (const [name, category] of Object.entries(RESOURCE_CATEGORIES)) {
    if (category.entries.some((item) => parts.some((segment) => segmentNames(segment, item.id)))) return name;
  }
  return null;
}
