// Bundles the web interface into a site folder (by default _site/): the page shells, the editor script and
// the static files. Usage: node scripts/build-web.mjs [site folder]
import fs from 'node:fs';
import path from 'node:path';
import * as esbuild from 'esbuild';
import { THEME_CSS } from '../web/ui/library/theme.js';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const site = path.resolve(process.argv[2] ?? path.join(root, '_site'));
const web = path.join(root, 'web');

// Page paths that have a copy of the start page of their own.
const PAGE_SHELLS = ['projects', 'authenticate', 'project'];

fs.rmSync(site, { recursive: true, force: true });
fs.mkdirSync(path.join(site, 'public'), { recursive: true });

/** One minified ES module bundle of `entry` as `main.js` in `outdir`. */
function bundle(entry, outdir) {
  return esbuild.build({
    entryPoints: { main: path.join(web, entry) },
    outdir: path.join(site, outdir),
    bundle: true,
    format: 'esm',
    target: 'es2022',
    minify: true,
    sourcemap: false,
    logLevel: 'warning',
  });
}

await bundle('app/main.js', 'public');

// The player of exported builds, on its own: the release export fetches these two files.
await bundle('player/main.js', 'bundle');
const { PLAYER_INDEX_HTML } = await import(path.join(web, 'player/playerPage.js'));
fs.writeFileSync(path.join(site, 'bundle/index.html'), PLAYER_INDEX_HTML);

// The page shell's stylesheet: the theme's tokens apply before the editor's script runs.
fs.writeFileSync(path.join(site, 'public/theme.css'), THEME_CSS);

const shell = fs.readFileSync(path.join(web, 'index.html'));
fs.writeFileSync(path.join(site, 'index.html'), shell);
for (const page of PAGE_SHELLS) {
  fs.mkdirSync(path.join(site, page), { recursive: true });
  fs.writeFileSync(path.join(site, page, 'index.html'), shell);
}

const template = path.join(web, 'templates/default');
if (fs.existsSync(template)) fs.cpSync(template, path.join(site, 'templates/default'), { recursive: true });
