import { test } from 'node:test';
import assert from 'node:assert/strict';
import { centredOffset, clampOffset, cropSelection, croppedName, displayedSize, maxZoom, zoomAround } from './cropMath.js';

test('a picture opens centred at zoom 1 and crops its centre square', () => {
  const cases = [
    // width, height, offset at open, max zoom, selection
    [1000, 500, { x: -160, y: 0 }, 4, { x: 250, y: 0, side: 500, output: 500 }],
    [100, 100, { x: 0, y: 0 }, 1.5625, { x: 0, y: 0, side: 100, output: 100 }],
    [40, 40, { x: 0, y: 0 }, 1, { x: 0, y: 0, side: 40, output: 64 }],
    [4000, 4000, { x: 0, y: 0 }, 4, { x: 0, y: 0, side: 4000, output: 512 }],
  ];
  for (const [width, height, offset, zoom, selection] of cases) {
    assert.deepEqual(centredOffset(width, height), offset, `${width}x${height}`);
    assert.equal(maxZoom(width, height), zoom);
    assert.deepEqual(cropSelection({ zoom: 1, offset, width, height }), selection);
  }
  assert.deepEqual(displayedSize(1, 1000, 500), { width: 640, height: 320 });
  assert.equal(maxZoom(0, 0), 4);
});

test('offsets never show outside the picture, and zoom keeps the centre point', () => {
  assert.deepEqual(clampOffset({ x: 50, y: -10 }, 1, 1000, 500), { x: 0, y: 0 });
  assert.deepEqual(clampOffset({ x: -900, y: 0 }, 1, 1000, 500), { x: -320, y: 0 });
  const zoomed = zoomAround({ x: -160, y: 0 }, 1, 2, 1000, 500);
  assert.deepEqual(zoomed, { x: -480, y: -160 });
  assert.deepEqual(cropSelection({ zoom: 2, offset: zoomed, width: 1000, height: 500 }), { x: 375, y: 125, side: 250, output: 250 });
});

test('the cropped file is named after the picked one', () => {
  for (const [name, expected] of [['cat.jpeg', 'cat.png'], ['archive.tar.gz', 'archive.tar.png'], ['', 'cropped-image.png'], ['.hidden', 'cropped-image.png'], [undefined, 'cropped-image.png']]) {
    assert.equal(croppedName(name), expected);
  }
});
