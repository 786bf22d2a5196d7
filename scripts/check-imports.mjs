// Fails when a web module imports a folder above its own: each subsystem folder may import only the
// folders listed after it (see the architecture notes), so pages reach services by injection only.
import fs from 'node:fs';
import path from 'node:path';

const ORDER = ['app', 'editor', 'ui', 'project', 'player', 'graphics', 'runtime', 'export', 'store', 'media', 'native', 'tovaro', 'templates'];
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const web = path.join(root, 'web');
const IMPORT = /(?:\bfrom\s*|\bimport\s*\(?\s*)(['"])(\.{1,2}\/[^'"]+)\1/g;

const folderOf = (file) => path.relative(web, file).split(path.sep)[0];
const walk = (dir) => fs.readdirSync(dir, { withFileTypes: true })
  .flatMap((e) => (e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]));

const problems = [];
for (const file of walk(web).filter((f) => /\.m?js$/.test(f))) {
  const own = folderOf(file);
  const rank = ORDER.indexOf(own);
  if (rank < 0) {
    problems.push(`${path.relative(root, file)}: folder web/${own}/ is not in the subsystem list`);
    continue;
  }
  for (const [, , spec] of fs.readFileSync(file, 'utf8').matchAll(IMPORT)) {
    const target = path.resolve(path.dirname(file), spec);
    if (!target.startsWith(web + path.sep)) continue;
    const other = folderOf(target);
    if (other !== own && ORDER.indexOf(other) < rank) {
      problems.push(`${path.relative(root, file)} imports web/${other}/ (${spec}), a folder above web/${own}/`);
    }
  }
}
if (problems.length) {
  console.error(problems.join('\n'));
  process.exit(1);
}
console.log('import direction: ok');
