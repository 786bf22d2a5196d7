// The default template as shipped: its file list, records and bytes agree, its pictures are what the
// image items say, its layouts are complete, and its state passes the whole-state check.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildRuntimeProjectData } from '../../export/index.js';
import { nestedNodes, orderForRenderer, schemaVersionOf } from '../../export/layout/tree.js';
import { assertRepositoryState } from '../../store/model/projectState.js';
import { scaleTemplateToResolution } from './scaleTemplate.js';

const root = new URL('../../templates/default/', import.meta.url);
const readJson = (path) => JSON.parse(fs.readFileSync(new URL(path, root), 'utf8'));
const template = readJson('repository.json');
const fileIds = readJson('files/files.json').files;
const fileBytes = (id) => fs.readFileSync(new URL(`files/${id}`, root));
const nonFolders = (collection) => Object.values(collection.items).filter((item) => item.type !== 'folder');

const MAGIC = {
  'image/png': [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a],
  'image/jpeg': [0xff, 0xd8, 0xff],
  'font/ttf': [0x00, 0x01, 0x00, 0x00],
};

function pictureSize(bytes, mimeType) {
  if (mimeType === 'image/png') return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
  // JPEG: walk the segments to the first start-of-frame marker.
  for (let at = 2; at < bytes.length;) {
    const marker = bytes[at + 1];
    if (marker >= 0xc0 && marker <= 0xc3) return { width: bytes.readUInt16BE(at + 7), height: bytes.readUInt16BE(at + 5) };
    at += 2 + bytes.readUInt16BE(at + 2);
  }
  return undefined;
}

function referencedFileIds(state) {
  const ids = new Set();
  const visit = (value) => {
    if (Array.isArray(value)) value.forEach(visit);
    else if (value && typeof value === 'object') {
      for (const [key, inner] of Object.entries(value)) {
        if (/FileId$|^fileId$/.test(key) && typeof inner === 'string') ids.add(inner);
        else visit(inner);
      }
    }
  };
  const { files: _files, ...rest } = state;
  visit(rest);
  return ids;
}

test('the file list, the file records and the files on disk agree', () => {
  assert.equal(new Set(fileIds).size, fileIds.length, 'files.json lists each id once');
  const records = template.files.items;
  assert.deepEqual(new Set(Object.keys(records)), new Set(fileIds), 'every listed file has a record and every record is listed');
  assert.deepEqual(new Set(template.files.tree.map(({ id }) => id)), new Set(fileIds));
  for (const id of referencedFileIds(template)) assert.ok(records[id], `referenced file ${id} is in the template`);
  const onDisk = fs.readdirSync(new URL('files/', root)).filter((name) => name !== 'files.json');
  assert.deepEqual(new Set(onDisk), new Set(fileIds), 'nothing unlisted ships in files/');
  for (const id of fileIds) {
    const bytes = fileBytes(id);
    const record = records[id];
    assert.equal(record.size, bytes.length, `size of ${id}`);
    assert.equal(record.sha256, createHash('sha256').update(bytes).digest('hex'), `SHA-256 of ${id}`);
    assert.deepEqual([...bytes.subarray(0, MAGIC[record.mimeType].length)], MAGIC[record.mimeType], `${id} starts as a ${record.mimeType}`);
    assert.equal(record.type, record.mimeType.startsWith('font/') ? 'font' : 'image');
  }
});

test('each image item has the size of its picture, and thumbnails are pictures', () => {
  const records = template.files.items;
  for (const image of nonFolders(template.images)) {
    const { mimeType } = records[image.fileId];
    assert.deepEqual(pictureSize(fileBytes(image.fileId), mimeType), { width: image.width, height: image.height }, image.name);
  }
  const thumbnails = [...nonFolders(template.transforms), ...nonFolders(template.layouts), ...nonFolders(template.images)]
    .flatMap((item) => [item.thumbnailFileId, item.previewFileId]).filter(Boolean);
  for (const id of thumbnails) assert.ok(pictureSize(fileBytes(id), records[id].mimeType), `${id} is a readable picture`);
});

test('the layouts have their element counts and the dialogue line uses the editor key', () => {
  const counts = Object.fromEntries(nonFolders(template.layouts).map((layout) => [layout.name, Object.keys(layout.elements.items).length]));
  assert.deepEqual(counts, {
    'Default ADV': 8, 'Default NVL': 6, 'Default Choice': 4, Title: 9, 'Menu Page': 10, 'Confirm go to title': 7,
    Load: 31, Save: 31, Options: 11, 'Dialogue Menu': 11,
  });
  const prologue = nonFolders(template.scenes).find((scene) => scene.name === 'Prologue');
  const [section] = Object.values(prologue.sections.items);
  const firstLine = section.lines.items[section.lines.tree[0].id];
  const adv = nonFolders(template.layouts).find((layout) => layout.name === 'Default ADV');
  assert.deepEqual(firstLine.actions.dialogue, { ui: { resourceId: adv.id }, mode: 'adv' });
});

// Every layout is listed front-most first: a full-screen picture or shade painted after anything else would
// hide it (the title screen showed only its background).
test('in every layout, full-screen backdrops are painted before everything else', () => {
  const fullScreen = (item) => item.x === 0 && item.y === 0 && item.width === 1920 && item.height === 1080 && ['sprite', 'rect'].includes(item.type);
  for (const layout of nonFolders(template.layouts)) {
    const painted = [];
    const walk = (nodes) => nodes.forEach((node) => { painted.push(node); walk(node.children ?? []); });
    walk(orderForRenderer(nestedNodes(layout.elements), schemaVersionOf(layout.layoutSchemaVersion)));
    const lastBackdrop = painted.findLastIndex(fullScreen);
    const firstOther = painted.findIndex((node) => !fullScreen(node));
    assert.ok(lastBackdrop === -1 || firstOther === -1 || lastBackdrop < firstOther, `${layout.name}: ${painted.map((node) => node.name).join(', ')}`);
  }
  const title = nonFolders(template.layouts).find((layout) => layout.name === 'Title');
  assert.deepEqual(orderForRenderer(nestedNodes(title.elements), 2).map((node) => node.name), ['Background', 'Shade', 'Heading', 'Subtitle', 'Menu', 'Footer']);
});

/**
 * Boxes of every element of a layout in screen coordinates, fragments placed where their references are:
 * children of absolute containers at their offsets, children of flow containers at the container's corner.
 */
function screenBoxes(state, layout, origin = { x: 0, y: 0 }) {
  const boxes = [];
  const place = (nodes, at, flow) => {
    for (const node of nodes) {
      const width = node.width ?? 0;
      const height = node.height ?? 0;
      const x = at.x + (flow ? 0 : (node.x ?? 0) - (node.anchorX ?? 0) * width);
      const y = at.y + (flow ? 0 : (node.y ?? 0) - (node.anchorY ?? 0) * height);
      boxes.push({ name: `${layout.name} / ${node.name}`, x, y, width, height });
      if (node.type === 'fragment-ref') boxes.push(...screenBoxes(state, state.layouts.items[node.fragmentLayoutId], { x, y }));
      place(node.children ?? [], { x, y }, node.direction === 'horizontal' || node.direction === 'vertical');
    }
  };
  place(nestedNodes(layout.elements), origin, false);
  return boxes;
}

test('every element of every layout lies on screen, at the template\'s resolution and scaled to others', () => {
  for (const resolution of [{ width: 1920, height: 1080 }, { width: 1280, height: 720 }, { width: 3840, height: 2160 }]) {
    const state = scaleTemplateToResolution(template, resolution);
    const outside = nonFolders(state.layouts).filter((layout) => !layout.isFragment)
      .flatMap((layout) => screenBoxes(state, layout))
      .filter((box) => box.x < 0 || box.y < 0 || box.x + box.width > resolution.width + 1 || box.y + box.height > resolution.height + 1)
      .map((box) => `${box.name} at ${Math.round(box.x)}, ${Math.round(box.y)}`);
    assert.deepEqual(outside, [], `${resolution.width} x ${resolution.height}`);
  }
});

test('at 1920 x 1080 the template passes the whole-state check and compiles to runtime data', () => {
  const atSource = { ...template, project: { resolution: { width: 1920, height: 1080 } } };
  assert.deepEqual(scaleTemplateToResolution(template, { width: 1920, height: 1080 }), atSource, 'scaling to the source size changes nothing');
  const state = assertRepositoryState(atSource);
  const data = buildRuntimeProjectData(state);
  const title = nonFolders(template.scenes).find((scene) => scene.name === 'Title');
  assert.equal(data.story.initialSceneId, title.id);
  assert.equal(Object.keys(data.resources.layouts).length, 10);
});

test('the generator makes exactly the committed template again', () => {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-template-'));
  try {
    execFileSync(process.execPath, [fileURLToPath(new URL('../../../scripts/gen-template.mjs', import.meta.url)), out], { stdio: 'ignore' });
    const listing = (folder) => fs.readdirSync(folder, { recursive: true }).sort();
    const committed = fileURLToPath(root);
    assert.deepEqual(listing(out), listing(committed));
    for (const name of listing(committed)) {
      const file = path.join(committed, name);
      if (fs.statSync(file).isFile()) assert.ok(fs.readFileSync(file).equals(fs.readFileSync(path.join(out, name))), `${name} is reproduced`);
    }
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
});
