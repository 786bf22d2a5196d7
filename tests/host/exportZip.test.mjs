// The distribution export through the real command bridge, its archive read back with Python's zipfile.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtemp, mkdir, readFile, rm, stat, writeFile, access } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { crc32, deflateSync } from 'node:zlib';
import { repoRoot, startHost } from './hostProcess.mjs';

const COMMAND = 'create_distribution_zip_streamed';
let host;
let dir;

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), 'vlm-export-'));
  host = await startHost({ grants: [dir] });
});
after(async () => {
  await host.close();
  await rm(dir, { recursive: true, force: true });
});

function inspect(zipPath) {
  const script = path.join(repoRoot, 'tests/host/exportZipInspect.py');
  return JSON.parse(execFileSync('python3', [script, zipPath], { maxBuffer: 64 << 20 }));
}

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// An RGBA PNG stored without compression, so that dicing a group of them pays off.
function png(width, height, pixel) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) rows.set(pixel(x, y), y * (width * 4 + 1) + 1 + x * 4);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', deflateSync(rows, { level: 0 })), chunk('IEND', Buffer.alloc(0)),
  ]);
}

const sprite = (variant) => (x, y) =>
  (x < 30 && y < 30 ? [variant * 60, 0, 0, 255] : [(x * 7 + y) & 255, (y * 3) & 255, (x ^ y) & 255, 255]);

async function asset(name, bytes) {
  const file = path.join(dir, 'files', name);
  await mkdir(path.dirname(file), { recursive: true });
  await writeFile(file, bytes);
  return file;
}

const exists = (file) => access(file).then(() => true, () => false);
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

function readPackage(bytes) {
  assert.equal(bytes[0], 4);
  const length = bytes.readUInt32BE(1);
  assert.deepEqual([...bytes.subarray(5, 16)], new Array(11).fill(0));
  const manifest = JSON.parse(bytes.subarray(16, 16 + length).toString('utf8'));
  const payload = bytes.subarray(16 + length);
  const chunkBytes = (id) => payload.subarray(manifest.chunks[id].start, manifest.chunks[id].start + manifest.chunks[id].length);
  const entry = (meta) => Buffer.concat(meta.chunks.map(chunkBytes));
  return { manifest, payload, entry, length };
}

test('an export writes package.bin, index.html and main.js that an outside reader accepts', async () => {
  const text = await asset('text', 'hello');
  const copy = await asset('copy', 'hello');
  const font = await asset('font', Buffer.concat([Buffer.from('wOF2'), Buffer.alloc(60, 1)]));
  const one = await asset('one', png(150, 100, sprite(1)));
  const two = await asset('two', png(150, 100, sprite(2)));
  const lone = await asset('lone', png(20, 20, sprite(3)));
  const outputPath = path.join(dir, 'out', 'nested', 'game.zip');
  const instructionsJson = '{"projectData":{"screen":{}},"bundleMetadata":{}}';
  const stats = await host.invoke(COMMAND, {
    outputPath,
    assets: [
      { id: 'text', path: text, mime: 'text/plain', extra: 'ignored' },
      ['copy', copy, null],
      { path: font, id: 'font' },
      { id: 'one', path: one, mime: 'image/png' },
      { id: 'two', path: two, mime: 'image/png' },
      { id: 'lone', path: lone, mime: 'image/png' },
    ],
    instructionsJson,
    indexHtml: '<!doctype html><title>Game</title>',
    mainJs: 'start();',
    usePartFile: null,
  });

  assert.equal(await exists(`${outputPath}.part`), false);
  const zip = inspect(outputPath);
  assert.equal(zip.test, null);
  assert.deepEqual(zip.entries.map((e) => e.name), ['package.bin', 'index.html', 'main.js']);
  for (const entry of zip.entries) {
    assert.deepEqual(entry.dateTime, [1980, 1, 1, 0, 0, 0], entry.name);
    assert.deepEqual([entry.local.dosDate, entry.local.dosTime], [0x21, 0], entry.name);
    assert.equal(entry.method, 8, entry.name);
    assert.equal(entry.externalAttr, 0, entry.name);
    assert.equal(entry.flagBits & 1, 0, entry.name);
    assert.ok(entry.local.extraIds.includes(0x0001), `${entry.name} has a zip64 extra field in its local header`);
  }
  const [bin, html, js] = zip.entries.map((e) => Buffer.from(e.data, 'base64'));
  assert.equal(html.toString(), '<!doctype html><title>Game</title>');
  assert.equal(js.toString(), 'start();');

  const { manifest, payload, entry, length } = readPackage(bin);
  assert.deepEqual(Object.keys(manifest), ['chunking', 'imageOptimization', 'chunks', 'assets', 'atlases', 'instructions']);
  let offset = 0;
  for (const [id, meta] of Object.entries(manifest.chunks)) {
    assert.match(id, /^[0-9a-f]{64}$/);
    assert.deepEqual(meta, { start: offset, length: meta.length, sha256: id });
    assert.equal(sha256(payload.subarray(meta.start, meta.start + meta.length)), id);
    offset += meta.length;
  }
  assert.equal(offset, payload.length);
  assert.deepEqual(Object.keys(manifest.chunks), Object.keys(manifest.chunks).sort());

  const { assets } = manifest;
  assert.deepEqual(Object.keys(assets), ['copy', 'font', 'lone', 'one', 'text', 'two']);
  assert.deepEqual(assets.text, { encoding: 'raw', mime: 'text/plain', size: 5, chunks: assets.copy.chunks });
  assert.equal(assets.copy.mime, 'application/octet-stream');
  assert.equal(assets.font.mime, 'font/woff2');
  assert.deepEqual(entry(assets.font), await readFile(font));
  assert.deepEqual(entry(assets.lone), await readFile(lone));
  for (const id of ['one', 'two']) {
    assert.equal(assets[id].encoding, 'diced-image', id);
    assert.equal(assets[id].size, (await stat(id === 'one' ? one : two)).size);
    assert.equal(assets[id].vertices.length, 4 * 6);
    assert.deepEqual(assets[id].rect, { x: -0, y: -0, width: 150, height: 100 });
  }
  assert.equal(assets.one.atlasId, 'diced-atlas-1-0');
  assert.deepEqual(Object.keys(manifest.atlases), ['diced-atlas-1-0']);
  assert.deepEqual([...entry(manifest.atlases['diced-atlas-1-0']).subarray(1, 4)], [0x50, 0x4e, 0x47]);
  assert.equal(entry(manifest.instructions).toString(), instructionsJson);
  const text16 = bin.subarray(16, 16 + length).toString();
  assert.ok(text16.includes('"rect":{"x":-0.0,"y":-0.0,"width":150.0,"height":100.0}'));

  const rawBytes = 5 + 5 + 64 + (await stat(one)).size + (await stat(two)).size + (await stat(lone)).size;
  assert.deepEqual(Object.keys(stats), [
    'rawAssetBytes', 'assetCount', 'packageBinBytes', 'zipBytes', 'uniqueChunkCount', 'chunkReferenceCount',
    'storedChunkBytes', 'dedupedBytes', 'dicedAssetCount', 'atlasCount', 'imageOptimizedBytesSaved',
  ]);
  assert.equal(stats.zipBytes, (await stat(outputPath)).size);
  assert.equal(stats.packageBinBytes, bin.length);
  assert.equal(stats.rawAssetBytes, rawBytes);
  assert.equal(stats.assetCount, 6);
  assert.equal(stats.uniqueChunkCount, Object.keys(manifest.chunks).length);
  assert.equal(stats.chunkReferenceCount, 6);  // text, copy, font, lone, the atlas, the instructions
  assert.equal(stats.storedChunkBytes, payload.length);
  assert.equal(stats.dedupedBytes, Math.max(0, rawBytes + instructionsJson.length - payload.length));
  assert.equal(stats.dicedAssetCount, 2);
  assert.equal(stats.atlasCount, 1);
  assert.ok(stats.imageOptimizedBytesSaved > 0);
});

test('an empty export holds only package.bin with the instructions', async () => {
  const outputPath = path.join(dir, 'empty.zip');
  const stats = await host.invoke(COMMAND, { outputPath, assets: [], instructionsJson: '{}', indexHtml: null });
  const zip = inspect(outputPath);
  assert.deepEqual(zip.entries.map((e) => e.name), ['package.bin']);
  const { manifest } = readPackage(Buffer.from(zip.entries[0].data, 'base64'));
  assert.deepEqual([manifest.assets, manifest.atlases], [{}, {}]);
  assert.deepEqual(Object.values(manifest.chunks).map((c) => c.start), [0]);
  assert.deepEqual([stats.assetCount, stats.uniqueChunkCount, stats.chunkReferenceCount], [0, 1, 1]);
});

test('a missing asset fails the export and keeps an older archive', async () => {
  const missing = path.join(dir, 'files', 'missing');
  const good = await asset('good', 'good');
  const request = (outputPath, usePartFile) => ({
    outputPath, usePartFile, instructionsJson: '{}', assets: [{ id: 'good', path: good }, { id: 'gone', path: missing }],
  });
  const failure = `Failed to read asset gone at ${missing}: No such file or directory (os error 2)`;

  const kept = path.join(dir, 'kept.zip');
  await writeFile(kept, 'older archive');
  for (const usePartFile of [true, undefined]) {
    await assert.rejects(host.invoke(COMMAND, request(kept, usePartFile)), (e) => e.message === failure);
    assert.equal(await readFile(kept, 'utf8'), 'older archive');
    assert.equal(await exists(`${kept}.part`), false);
  }

  // Written in place, the partial archive stays where the older one was.
  const inPlace = path.join(dir, 'in-place.zip');
  await writeFile(inPlace, 'older archive');
  await assert.rejects(host.invoke(COMMAND, request(inPlace, false)), (e) => e.message === failure);
  assert.notEqual(await readFile(inPlace, 'utf8'), 'older archive');
  assert.equal(await exists(`${inPlace}.part`), false);
});

test('bad arguments and unusable destinations are refused with their texts', async () => {
  const file = await asset('plain', 'x');
  const outputPath = path.join(dir, 'refused.zip');
  const args = (assets) => ({ outputPath, assets, instructionsJson: '{}' });
  const invalid = (reason) => `invalid args \`assets\` for command \`${COMMAND}\`: ${reason}`;
  const cases = [
    [args([['id', file]]), invalid('invalid length 2, expected struct ZipAssetInput with 3 elements')],
    [args([{ id: 'a' }]), invalid('missing field `path`')],
    [args([{ id: 7, path: file }]), invalid('invalid type: number, expected a string')],
    [args([{ id: 'a', path: file, mime: 3 }]), invalid('invalid type: number, expected a string')],
    [args('nope'), invalid('invalid type: string, expected a sequence')],
    [{ assets: [], instructionsJson: '{}' }, `command ${COMMAND} missing required key outputPath`],
    [{ outputPath, assets: [] }, `command ${COMMAND} missing required key instructionsJson`],
  ];
  for (const [request, error] of cases) {
    await assert.rejects(host.invoke(COMMAND, request), (e) => e.message === error, error);
  }
  // A key given twice in one asset's object is refused, not read as its last value; in another object it is not
  // an asset's field.
  const text = (assetsText) => `{"outputPath":${JSON.stringify(outputPath)},"instructionsJson":"{}","assets":${assetsText}}`;
  const quoted = JSON.stringify(file);
  const repeated = [
    [`[{"id":"a","id":"b","path":${quoted}}]`, 'id'],
    [`[{"id":"a","path":${quoted},"path":${quoted}}]`, 'path'],
    [`[{"id":"ok","path":${quoted}},{"id":"a","path":${quoted},"mime":null,"mime":"text/plain"}]`, 'mime'],
  ];
  for (const [assetsText, field] of repeated) {
    await assert.rejects(host.invokeArgsText(COMMAND, text(assetsText)),
      (e) => e.message === invalid(`duplicate field \`${field}\``), assetsText);
  }
  assert.equal(await exists(outputPath), false);
  assert.equal(await exists(`${outputPath}.part`), false);

  const blocked = path.join(file, 'sub', 'out.zip');
  await assert.rejects(host.invoke(COMMAND, { outputPath: blocked, assets: [], instructionsJson: '{}' }),
    (e) => e.message === `Failed to ensure output directory ${path.dirname(blocked)} exists: Not a directory (os error 20)`);
  const folder = path.join(dir, 'a-folder.zip');
  await mkdir(folder);
  await assert.rejects(host.invoke(COMMAND, { outputPath: folder, assets: [], instructionsJson: '{}', usePartFile: false }),
    (e) => e.message === `Failed to create zip file ${folder}: Is a directory (os error 21)`);
});

test('an export sweeps the temporary files that killed exports to the same output left behind', async () => {
  const outputPath = path.join(dir, 'game.zip');
  // A process killed while it wrote its temporary file, as an export killed mid-way is.
  const killed = spawn('sleep', ['60']);
  await new Promise((resolve) => { killed.once('spawn', resolve); });
  const stale = [`${outputPath}.${killed.pid}-0.part`, `${outputPath}.${killed.pid}-7.part`];
  for (const file of stale) await writeFile(file, 'half an archive');
  const exited = new Promise((resolve) => { killed.once('exit', resolve); });
  killed.kill('SIGKILL');
  await exited;
  // A running process may still be writing its own; names of another output or form are not temporaries.
  const kept = [`${outputPath}.${process.pid}-0.part`, `${path.join(dir, 'other.zip')}.${killed.pid}-0.part`, `${outputPath}.notes.part`];
  for (const file of kept) await writeFile(file, 'not ours to remove');

  await host.invoke(COMMAND, { outputPath, assets: [], instructionsJson: '{}' });
  assert.deepEqual(inspect(outputPath).entries.map((e) => e.name), ['package.bin']);
  for (const file of stale) assert.equal(await exists(file), false, file);
  for (const file of kept) assert.equal(await readFile(file, 'utf8'), 'not ours to remove', file);
});

test('when only the final rename fails, the finished archive stays under the .part name the error gives', async () => {
  const folder = path.join(dir, 'taken.zip');
  await mkdir(folder);
  await writeFile(path.join(folder, 'older'), 'kept');
  let part;
  await assert.rejects(host.invoke(COMMAND, { outputPath: folder, assets: [], instructionsJson: '{}', mainJs: 'go();' }), (e) => {
    part = e.message.match(/^Failed to move temporary zip (.+\.part) to final destination (.+): /)?.[1];
    return part?.startsWith(`${folder}.`) && e.message.includes(` to final destination ${folder}: `);
  });
  assert.deepEqual(inspect(part).entries.map((e) => e.name), ['package.bin', 'main.js']);
  assert.equal(await readFile(path.join(folder, 'older'), 'utf8'), 'kept');
});

test('the archive is written and its files are read only inside the granted folders or a project', async () => {
  const outside = await mkdtemp(path.join(tmpdir(), 'vlm-export-outside-'));
  try {
    const secret = path.join(outside, 'secret.txt');
    await writeFile(secret, 'secret');
    const project = path.join(outside, 'project');
    await mkdir(path.join(project, 'files'), { recursive: true });
    await writeFile(path.join(project, 'project.db'), '');
    await writeFile(path.join(project, 'files', 'image'), 'image');
    const outputPath = path.join(dir, 'scoped.zip');
    const refused = [
      [{ outputPath: path.join(outside, 'out.zip'), assets: [] },
        `Output path '${path.join(outside, 'out.zip')}' is outside the allowed file system scope`],
      [{ outputPath: 'relative.zip', assets: [] }, "Output path 'relative.zip' is outside the allowed file system scope"],
      [{ outputPath, assets: [{ id: 'secret', path: secret }] },
        `Asset secret at '${secret}' is outside the project files and the allowed file system scope`],
      [{ outputPath, assets: [{ id: 'sneaky', path: path.join(project, 'files', '..', '..', 'secret.txt') }] },
        `Asset sneaky at '${path.join(project, 'files', '..', '..', 'secret.txt')}' is outside the project files and the allowed file system scope`],
      [{ outputPath, assets: [{ id: 'rel', path: 'files/image' }] },
        "Asset rel at 'files/image' is outside the project files and the allowed file system scope"],
    ];
    for (const [args, error] of refused) {
      await assert.rejects(host.invoke(COMMAND, { ...args, instructionsJson: '{}' }), (e) => e.message === error, error);
    }
    assert.equal(await exists(path.join(outside, 'out.zip')), false);
    assert.equal(await exists(outputPath), false);

    const stats = await host.invoke(COMMAND, {
      outputPath, instructionsJson: '{}', assets: [{ id: 'image', path: path.join(project, 'files', 'image') }],
    });
    assert.equal(stats.rawAssetBytes, 5);
  } finally {
    await rm(outside, { recursive: true, force: true });
  }
});
