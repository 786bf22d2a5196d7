// The editor's addresses: which page each shows, the one alias, the documentation page of each and the
// "g" shortcuts.

const RESOURCE_PAGES = [
  'images', 'spritesheets', 'characters', 'character-sprites', 'sounds', 'transforms', 'particles', 'videos',
  'text-styles', 'variables', 'colors', 'fonts',
];

export const ROUTES = [
  ['/projects', 'vlm-projects'],
  ['/authenticate', 'vlm-authenticate'],
  ['/project', 'vlm-project'],
  ...RESOURCE_PAGES.map((name) => [`/project/${name}`, `vlm-${name}`]),
  ['/project/animations', 'vlm-animations'],
  ['/project/animation-editor', 'vlm-animation-editor'],
  ['/project/controls', 'vlm-controls'],
  ['/project/layouts', 'vlm-layouts'],
  ['/project/layout-editor', 'vlm-layout-editor'],
  ['/project/scenes', 'vlm-scenes'],
  ['/project/scene-editor', 'vlm-scene-editor-lexical'],
  ['/project/about', 'vlm-about'],
  ['/project/user', 'vlm-settings-user'],
  ['/project/releases', 'vlm-versions'],
  ['/project/releases/versions', 'vlm-versions'],
  ['/project/releases/web-server', 'vlm-web-server'],
];

const ALIASES = { '/project/system-variables': '/project/controls' };

/** Trailing slashes dropped ("/" stays), then the alias applied. */
export function normalizePath(path) {
  const trimmed = String(path ?? '').replace(/\/+$/, '') || '/';
  return ALIASES[trimmed] ?? trimmed;
}

const segments = (path) => path.split('/').filter((part) => part !== '');

function matches(pattern, path) {
  const want = segments(pattern);
  const have = segments(path);
  return want.length === have.length && want.every((part, i) => part.startsWith(':') || part === have[i]);
}

/** The route pattern an address shows, or null. */
export function matchRoute(path) {
  const normalized = normalizePath(path);
  return ROUTES.find(([pattern]) => matches(pattern, normalized))?.[0] ?? null;
}

export function pageElementOf(path) {
  const pattern = matchRoute(path);
  return ROUTES.find(([candidate]) => candidate === pattern)?.[1] ?? null;
}

export const needsProject = (path) => path === '/project' || path.startsWith('/project/');

/** Routes drawn without the sidebar or the tab bar. */
export const isBareRoute = (path) => path === '/projects' || path === '/authenticate';

const DOC_PAGES = {
  '/project': '/projects/',
  '/projects': '/projects/',
  '/project/images': '/images/',
  '/project/spritesheets': '/spritesheets/',
  '/project/characters': '/characters/',
  '/project/character-sprites': '/characters/#character-sprites',
  '/project/sounds': '/sounds/',
  '/project/transforms': '/transforms/',
  '/project/animations': '/animations/',
  '/project/animation-editor': '/animations/#animation-editor-page',
  '/project/particles': '/particles/',
  '/project/videos': '/videos/',
  '/project/colors': '/colors/',
  '/project/text-styles': '/text-styles/',
  '/project/controls': '/controls/',
  '/project/variables': '/variables/',
  '/project/scenes': '/scene-map/',
  '/project/scene-editor': '/scene-editor/',
  '/project/fonts': '/fonts/',
  '/project/layouts': '/layouts/',
  '/project/layout-editor': '/layouts/#layout-editor',
  '/project/releases': '/versions/',
  '/project/releases/versions': '/versions/',
  '/project/releases/web-server': '/web-server/',
  '/project/about': '/page-index/#settings',
  '/project/appearance': '/page-index/#settings',
  '/project/user': '/page-index/#settings',
};

/** The documentation address of the page an address shows. */
export function helpAddress(base, path) {
  const normalized = normalizePath(path);
  const pattern = matchRoute(normalized) ?? normalized;
  return `${String(base).replace(/\/+$/, '')}${DOC_PAGES[pattern] ?? '/introduction/'}`;
}

export const SHORTCUT_WINDOW_MS = 1500;

export const SHORTCUT_PAGES = {
  p: '/project', i: '/project/images', h: '/project/spritesheets', c: '/project/characters', o: '/project/colors',
  f: '/project/fonts', y: '/project/text-styles', l: '/project/layouts', v: '/project/videos',
  t: '/project/transforms', s: '/project/sounds', n: '/project/scenes', r: '/project/releases', a: '/project/about',
};
