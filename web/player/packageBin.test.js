import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { describe, it } from 'node:test';
import { resolveAssetMime } from './assetMime.js';
import { rasterizeDicedImage } from './dicedRaster.js';
import { readPackageBin } from './packageBin.js';
import { resolveSaveNamespace } from './saveNamespace.js';

const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');

/** A package.bin as the export writes it: chunks in id order, each entry one chunk. */
function buildPackage({ assets = {}, instructions = { projectData: {} }, version = 4 } = {}) {
  const values = new Map();
  const entry = (bytes, mime) => {
    values.set(sha(bytes), bytes);
    return { mime, size: bytes.length, chunks: [sha(bytes)] };
  };
  const manifest = { chunks: {}, assets: {}, atlases: {} };
  for (const [id, [bytes, mime]] of Object.entries(assets)) manifest.assets[id] = { encoding: 'raw', ...entry(bytes, mime) };
  manifest.instructions = entry(Buffer.from(JSON.stringify(instructions)), 'application/json');
  let start = 0;
  for (const id of [...values.keys()].sort()) {
    manifest.chunks[id] = { start, length: values.get(id).length, sha256: id };
    start += values.get(id).length;
  }
  const json = Buffer.from(JSON.stringify(manifest));
  const header = Buffer.alloc(16);
  header[0] = version;
  header.writeUInt32BE(json.length, 1);
  return { bytes: Buffer.concat([header, json, ...[...values.keys()].sort().map((id) => values.get(id))]), manifest };
}

describe('package.bin', () => {
  const shared = Buffer.from('same bytes');
  const good = buildPackage({ assets: { a: [shared, 'image/png'], b: [shared, 'image/png'], c: [Buffer.from([0x89, 1, 2]), null] },
    instructions: { projectData: { screen: { width: 3 } } } });

  it('reads assets, shared chunks and the instructions', () => {
    const bundle = readPackageBin(new Uint8Array(good.bytes));
    assert.equal(bundle.version, 4);
    assert.equal(Buffer.from(bundle.assets.a.buffer).toString(), 'same bytes');
    assert.deepEqual(bundle.assets.b.buffer, bundle.assets.a.buffer);
    assert.deepEqual([...bundle.assets.c.buffer], [0x89, 1, 2]);
    assert.deepEqual(bundle.instructions, { projectData: { screen: { width: 3 } } });
  });

  const broken = [
    ['version 3', () => buildPackage({ version: 3 }).bytes, /^Unsupported bundle version: 3$/],
    ['cut in half', () => good.bytes.subarray(0, Math.floor(good.bytes.length / 2)), /outside the bundle payload|past the end/],
    ['shorter than the header', () => good.bytes.subarray(0, 10), /shorter than its header/],
    ['a missing chunk', () => {
      const copy = structuredClone(good.manifest);
      copy.assets.a.chunks = ['f'.repeat(64)];
      return rebuild(copy, good.bytes);
    }, new RegExp(`^Missing chunk metadata: ${'f'.repeat(64)}$`)],
    ['a size the chunks do not fill', () => {
      const copy = structuredClone(good.manifest);
      copy.assets.a.size += 5;
      return rebuild(copy, good.bytes);
    }, /do not add up/],
    ['a chunk past the payload', () => {
      const copy = structuredClone(good.manifest);
      copy.chunks[copy.assets.c.chunks[0]].start = 10_000;
      return rebuild(copy, good.bytes);
    }, /outside the bundle payload/],
  ];
  for (const [name, make, message] of broken) {
    it(`refuses ${name}`, () => assert.throws(() => readPackageBin(make()), { message }));
  }
});

/** The same payload behind another manifest. */
function rebuild(manifest, original) {
  const oldLength = original.readUInt32BE(1);
  const payload = original.subarray(16 + oldLength);
  const json = Buffer.from(JSON.stringify(manifest));
  const header = Buffer.alloc(16);
  header[0] = 4;
  header.writeUInt32BE(json.length, 1);
  return Buffer.concat([header, json, payload]);
}

describe('diced images', () => {
  // A 2x1 atlas: red then green. The image is 4x2: the left 2x2 cell from red, the right cell left out.
  const atlas = { width: 2, height: 1, pixels: new Uint8ClampedArray([255, 0, 0, 255, 0, 255, 0, 255]) };
  const unit = {
    width: 4, height: 2,
    vertices: [{ x: 0, y: 0 }, { x: 2, y: 0 }, { x: 2, y: 2 }, { x: 0, y: 2 }],
    uvs: [{ u: 0, v: 0 }, { u: 0.5, v: 0 }, { u: 0.5, v: 1 }, { u: 0, v: 1 }],
    indices: [0, 1, 2, 0, 2, 3, 0, 1, 9],
  };

  it('fills covered cells from the atlas and leaves skipped cells transparent', () => {
    const pixels = rasterizeDicedImage(unit, atlas);
    const at = (x, y) => [...pixels.subarray((y * 4 + x) * 4, (y * 4 + x) * 4 + 4)];
    for (const [x, y] of [[0, 0], [1, 0], [0, 1], [1, 1]]) assert.deepEqual(at(x, y), [255, 0, 0, 255]);
    for (const [x, y] of [[2, 0], [3, 1]]) assert.deepEqual(at(x, y), [0, 0, 0, 0]);
  });

  it('refuses bad sizes', () => {
    assert.throws(() => rasterizeDicedImage({ ...unit, width: 0 }, atlas), { message: 'Invalid diced image dimensions.' });
    assert.throws(() => rasterizeDicedImage(unit, { width: 0, height: 1, pixels: new Uint8ClampedArray() }),
      { message: 'Invalid diced atlas pixels.' });
  });
});

describe('asset types and save namespaces', () => {
  const cases = [
    [{ bundleMime: 'image/png', detectedMime: 'image/jpeg' }, 'image/png'],
    [{ bundleMime: 'application/octet-stream', detectedMime: 'font/ttf' }, 'font/ttf'],
    [{ bundleMime: 'application/x-font-woff', detectedMime: undefined }, 'font/woff'],
    [{ bundleMime: 'font/unknown', detectedMime: 'font/otf' }, 'font/otf'],
    [{ bundleMime: 'font/unknown', detectedMime: undefined }, 'application/octet-stream'],
    [{ bundleMime: '', detectedMime: undefined }, 'application/octet-stream'],
    [{ bundleMime: undefined, detectedMime: 'audio/mpeg' }, 'audio/mpeg'],
  ];
  for (const [input, expected] of cases) {
    it(`${input.bundleMime} / ${input.detectedMime} -> ${expected}`, () => assert.equal(resolveAssetMime(input), expected));
  }

  it('uses the namespace, else the page path', () => {
    assert.equal(resolveSaveNamespace({ project: { namespace: 'ns1' } }, '/x/'), 'ns1');
    assert.equal(resolveSaveNamespace({ project: { namespace: '' } }, '/builds/a/'), 'bundle:/builds/a/');
    assert.equal(resolveSaveNamespace(undefined, ''), 'bundle:/');
  });
});
