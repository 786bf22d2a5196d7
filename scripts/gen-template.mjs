// Writes the default project template into web/templates/default/: the drawn pictures and the font under
// their fixed ids, files/files.json (copy order) and repository.json. Running it again gives the same bytes.
// Usage: node scripts/gen-template.mjs [output folder, by default web/templates/default]
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { drawArtwork } from './gen-template/artwork.mjs';
import { fixedId } from './gen-template/ids.mjs';
import { buildState } from './gen-template/state.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const out = path.resolve(process.argv[2] ?? path.join(root, 'web/templates/default'));
const filesDir = path.join(out, 'files');

// DejaVu Sans from Debian's fonts-dejavu-core, copied unmodified; the digest pins the exact release.
const FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
const FONT_SHA256 = 'abdc775b21b1bc470d50c97e790d276f2054b7504e56e5bd3e64f48d68582322';
const FONT_LICENCE = '/usr/share/doc/fonts-dejavu-core/copyright';

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

function readFont() {
  const bytes = fs.readFileSync(FONT);
  if (sha256(bytes) !== FONT_SHA256) throw new Error(`${FONT} is not the expected DejaVu Sans release (SHA-256 differs)`);
  return { id: fixedId('file/font/sample_font'), label: 'font/sample_font', mimeType: 'font/ttf', bytes };
}

const files = [...drawArtwork(), readFont()].map((file) => ({ ...file, size: file.bytes.length, sha256: sha256(file.bytes) }));
const state = buildState(files);

fs.rmSync(filesDir, { recursive: true, force: true });
fs.mkdirSync(filesDir, { recursive: true });
for (const file of files) fs.writeFileSync(path.join(filesDir, file.id), file.bytes);
fs.writeFileSync(path.join(filesDir, 'files.json'), `${JSON.stringify({ files: files.map((file) => file.id) }, null, 2)}\n`);
fs.copyFileSync(FONT_LICENCE, path.join(out, 'LICENSE-DejaVu.txt'));
fs.writeFileSync(path.join(out, 'repository.json'), `${JSON.stringify(state, null, 2)}\n`);
console.log(`template: ${files.length} files, ${files.reduce((sum, file) => sum + file.size, 0)} bytes`);
