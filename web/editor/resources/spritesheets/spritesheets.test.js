import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildClips, clipFps, normaliseAtlas, storedClip, tagIndexes } from './atlas.js';
import { frameAt, frameDrawing, playbackOffset } from './previewFrames.js';
import { classifyDroppedFiles, PAIR_REQUIRED, parseSpritesheetSources, suggestedName, UNSUPPORTED_FILES } from './spritesheetImport.js';

const png = { name: ' hero.PNG', width: 256, height: 64 };
const mapFrames = (count) => Object.fromEntries(Array.from({ length: count }, (_, i) => [`f${i}`, { frame: { x: i * 32, y: 0, w: 32, h: 48 } }]));
const parse = (json) => parseSpritesheetSources({ jsonText: JSON.stringify(json), jsonName: 'hero.json', png });

test('frame tags walk by direction, clamped to the frame list', () => {
  for (const [tag, expected] of [
    [{ from: 0, to: 3 }, [0, 1, 2, 3]],
    [{ from: 0, to: 3, direction: 'pingpong' }, [0, 1, 2, 3, 2, 1]],
    [{ from: 0, to: 3, direction: 'pingpong_reverse' }, [3, 2, 1, 0, 1, 2]],
    [{ from: 1, to: 3, direction: 'reverse' }, [3, 2, 1]],
    [{ from: 1, to: 2, direction: 'backward' }, [2, 1]],
    [{ from: 2, to: 9 }, [2, 3, 4]],
    [{ from: 0, to: 1, direction: 'pingpong' }, [0, 1]],
  ]) assert.deepEqual(tagIndexes(tag, 5), expected, JSON.stringify(tag));
});

test('a pingpong walk becomes a looping 24 FPS clip; named animations win and drop missing frames', () => {
  const result = parse({ frames: mapFrames(4), meta: { frameTags: [{ name: 'walk', from: 0, to: 3, direction: 'pingpong' }, { name: 'idle', from: 0, to: 0 }] }, animations: { idle: ['f2', 'nope', 'f1'] } });
  assert.deepEqual(result.clips, { walk: { frames: [0, 1, 2, 3, 2, 1], fps: 24, loop: true }, idle: { frames: [2, 1], fps: 24, loop: true } });
  assert.deepEqual(result.summaries[0], { name: 'walk', frameCount: 6, fps: 24, loop: true });
  assert.deepEqual([result.defaultWidth, result.defaultHeight, result.sheetWidth, result.sheetHeight, result.frameCount], [32, 48, 256, 64, 4]);
  assert.equal(result.suggestedName, 'hero');
  assert.deepEqual(Object.keys(parse({ frames: mapFrames(3) }).clips), ['default']);
});

test('frame forms: packing tool entries, flat entries and listed entries', () => {
  const atlas = normaliseAtlas({
    frames: [
      { filename: 'a', frame: { x: 1, y: 2, w: 3, h: 4 }, rotated: true, pivot: { x: 0.5, y: 1 }, borders: { left: 2 } },
      { name: 'b', x: 5, y: 6, width: 7, h: 8, offsetX: 1, offsetY: 2, sourceWidth: 10 },
      { x: 0 },
    ],
    scale: 2, width: 100, height: 50, meta: { app: 'packer' },
  });
  assert.deepEqual(atlas.frames.a, { frame: { x: 1, y: 2, w: 3, h: 4 }, rotated: true, trimmed: false, spriteSourceSize: { x: 0, y: 0, w: 3, h: 4 }, sourceSize: { w: 3, h: 4 }, anchor: { x: 0.5, y: 1 }, borders: { left: 2 } });
  assert.deepEqual(atlas.frames.b, { frame: { x: 5, y: 6, w: 7, h: 8 }, rotated: false, trimmed: false, spriteSourceSize: { x: 1, y: 2, w: 7, h: 8 }, sourceSize: { w: 10, h: 8 } });
  assert.deepEqual(Object.keys(atlas.frames), ['a', 'b']);
  assert.deepEqual(atlas.meta, { app: 'packer', scale: '2', size: { w: 100, h: 50 } });
});

test('names from the file stay ordinary keys', () => {
  const text = '{"frames":{"__proto__":{"frame":{"x":0,"y":0,"w":8,"h":8}},"constructor":{"frame":{"x":8,"y":0,"w":8,"h":8}}},"animations":{"__proto__":["constructor","__proto__"]},"meta":{"frameTags":[{"name":"toString","from":0,"to":1}]}}';
  const result = parseSpritesheetSources({ jsonText: text, jsonName: 'x.json', png });
  assert.deepEqual(Object.keys(result.jsonData.frames), ['__proto__', 'constructor']);
  assert.equal(Object.getPrototypeOf(result.jsonData.frames), Object.prototype);
  assert.deepEqual(Object.keys(result.clips), ['toString', '__proto__']);
  assert.deepEqual(result.clips.__proto__.frames, [1, 0]);
  assert.deepEqual(JSON.parse(JSON.stringify(result.clips)).__proto__.frames, [1, 0]);
  assert.equal({}.polluted, undefined);
});

test('each failure names its cause', () => {
  const frames = mapFrames(2);
  for (const [input, message] of [
    [{ jsonText: undefined, png }, 'A spritesheet JSON file is required.'],
    [{ jsonText: '{"frames":', png }, 'Spritesheet JSON is invalid.'],
    [{ jsonText: JSON.stringify({ frames: Array.from({ length: 8 }, (_, i) => ({ frame: { x: i, y: 0, w: 1, h: 1 } })) }), png }, 'Spritesheet JSON does not contain any frames.'],
    [{ jsonText: JSON.stringify({ frames, animations: { a: ['zz'] } }), png }, 'Spritesheet JSON did not produce any usable animations.'],
    [{ jsonText: JSON.stringify({ frames }), png: null }, 'A PNG spritesheet is required.'],
    [{ jsonText: JSON.stringify({ frames }), png: { name: 'a.png', width: 0, height: 4 } }, 'Failed to read spritesheet dimensions.'],
  ]) assert.throws(() => parseSpritesheetSources(input), { message });
});

test('clip FPS rule and the stored clip', () => {
  for (const [clip, fps] of [[{ fps: 12 }, 12], [{ animationSpeed: 0.5 }, 30], [{ fps: 0, animationSpeed: 0 }, 24], [{}, 24], [{ fps: -3, animationSpeed: 0.25 }, 15]]) {
    assert.equal(clipFps(clip), fps, JSON.stringify(clip));
  }
  assert.deepEqual(storedClip({ frames: [0], loop: true, animationSpeed: 0.5 }), { frames: [0], loop: true, fps: 30 });
  assert.deepEqual(storedClip({ frames: [0], loop: true, fps: 24 }, 8), { frames: [0], loop: true, fps: 8 });
  assert.deepEqual(buildClips(normaliseAtlas({ frames: {} })), {});
});

test('dropped files and suggested names', () => {
  for (const [names, expected] of [
    [['a.png', 'a.JSON'], null],
    [['a.png'], PAIR_REQUIRED],
    [['a.png', 'b.png'], PAIR_REQUIRED],
    [['a.png', 'b.json', 'c.json'], PAIR_REQUIRED],
    [['a.png', 'b.gif'], UNSUPPORTED_FILES],
  ]) {
    const result = classifyDroppedFiles(names.map((name) => ({ name })));
    assert.equal(result.warning ?? null, expected, names.join());
  }
  assert.deepEqual(['  a b.png', '.png', 'x.y.png', undefined].map(suggestedName), ['a b', 'Spritesheet', 'x.y', 'Spritesheet']);
});

test('submitted data: overrides, upload sizes and what is left out', async () => {
  const { spritesheetData, submitWarning } = await import('./spritesheetData.js');
  const imported = parse({ frames: mapFrames(4), meta: { frameTags: [{ name: 'walk', from: 0, to: 3, direction: 'pingpong' }] } });
  const data = spritesheetData({ values: { name: ' Hero ', width: '32', height: '0' }, imported, upload: { fileId: 'f', dimensions: { width: 1, height: 1 } }, fpsOverrides: { walk: 12 } });
  assert.deepEqual(data.animations, { walk: { frames: [0, 1, 2, 3, 2, 1], fps: 12, loop: true } });
  assert.deepEqual([data.name, data.width, 'height' in data, data.sheetWidth, data.frameCount, data.fileId], ['Hero', 32, false, 256, 4, 'f']);
  const item = { fileId: 'old', animations: { run: { frames: [0], loop: true, animationSpeed: 0.5 } }, jsonData: { frames: {}, meta: { size: { w: 9, h: 7 } } } };
  const edited = spritesheetData({ values: { name: 'x' }, item });
  assert.deepEqual([edited.fileId, edited.animations.run, edited.sheetWidth, edited.sheetHeight], ['old', { frames: [0], loop: true, fps: 30 }, 9, 7]);
  for (const [input, warning] of [
    [{ name: ' ', mode: 'create' }, 'Spritesheet name is required.'],
    [{ name: 'a', mode: 'create', hasJson: true }, 'Spritesheet image is required.'],
    [{ name: 'a', mode: 'create', hasPng: true }, 'Spritesheet JSON is required.'],
    [{ name: 'a', mode: 'edit' }, undefined],
  ]) assert.equal(submitWarning(input), warning);
});

test('the preview draws the clip frame at the offset, fitted inside the box and placed by its trim', () => {
  const atlas = { frames: {
    a: { frame: { x: 0, y: 0, w: 16, h: 24 } },
    b: { frame: { x: 16, y: 0, w: 10, h: 12 }, trimmed: true, spriteSourceSize: { x: 4, y: 6, w: 10, h: 12 }, sourceSize: { w: 16, h: 24 } },
  } };
  const walk = { frames: [1, 0], fps: 10, loop: true };
  assert.equal(frameAt(atlas, walk, 0), atlas.frames.b);
  assert.equal(frameAt(atlas, walk, 7), atlas.frames.b);
  assert.equal(frameAt(atlas, { frames: [] }, 0), undefined);
  // 16 x 24 fitted in 132 x 80 less 16 on each side: scale 2, centred at x 50.
  assert.deepEqual(frameDrawing(atlas.frames.b, { width: 132, height: 80 }, { width: 64, height: 24 }),
    { sx: 16, sy: 0, sw: 10, sh: 12, dx: 58, dy: 28, dw: 20, dh: 24 });
  assert.deepEqual(frameDrawing(undefined, { width: 96, height: 56 }, { width: 64, height: 24 }),
    { sx: 0, sy: 0, sw: 64, sh: 24, dx: 16, dy: 16, dw: 64, dh: 24 });
  const cases = [
    [walk, 250, { offset: 0, done: false }],
    [{ frames: [0, 1, 2], fps: 10, loop: false }, 150, { offset: 1, done: false }],
    [{ frames: [0, 1, 2], fps: 10, loop: false }, 900, { offset: 2, done: true }],
    [{ frames: [0, 1, 2], animationSpeed: 0.5 }, 40, { offset: 1, done: false }],
    [{ frames: [3] }, 5000, { offset: 0, done: true }],
  ];
  for (const [clip, elapsed, expected] of cases) assert.deepEqual(playbackOffset(clip, elapsed), expected, JSON.stringify(clip));
});
