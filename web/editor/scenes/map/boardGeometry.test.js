import { test } from 'node:test';
import assert from 'node:assert/strict';
import { anyItemVisible, gridPitch, minimapFit, pinchView, stepZoom, toBoard, zoomAt } from './boardGeometry.js';

test('zoom buttons step through the levels and stop at the limits', () => {
  const cases = [[0.6, 1, 0.75], [0.2, -1, 0.2], [2, 1, 2], [1, 1, 1.25], [1, -1, 0.75], [0.35, -1, 0.2], [1.1, 1, 1.25]];
  for (const [from, direction, expected] of cases) assert.equal(stepZoom(from, direction), expected, `${from} ${direction}`);
});

test('zooming at a point keeps the board point under it and clamps', () => {
  const view = { zoomLevel: 1, panX: -80, panY: -40 };
  for (const zoom of [1.1, 0.9, 5, 0.01]) {
    const next = zoomAt(view, 300, 200, zoom);
    const before = toBoard(view, 300, 200);
    const after = toBoard(next, 300, 200);
    assert.ok(Math.abs(before.x - after.x) < 1e-9 && Math.abs(before.y - after.y) < 1e-9);
    assert.ok(next.zoomLevel >= 0.2 && next.zoomLevel <= 2);
  }
});

test('grid pitch, minimap fit and visibility', () => {
  assert.equal(gridPitch(1), 40);
  assert.equal(gridPitch(2), 40);
  assert.ok(Math.abs(gridPitch(0.2) - 28) < 1e-9);
  const fit = minimapFit([{ x: 0, y: 0 }], { x: 0, y: 0, width: 400, height: 300 });
  assert.ok(Math.abs(fit.scale - 150 / 360) < 1e-9);
  assert.equal(anyItemVisible([{ x: 200, y: 200 }], { zoomLevel: 1, panX: -80, panY: -40 }, { width: 1200, height: 800 }), true);
  assert.equal(anyItemVisible([{ x: 200, y: 200 }], { zoomLevel: 1, panX: -5000, panY: 0 }, { width: 1200, height: 800 }), false);
});

test('a pinch zooms about the fingers by their distance ratio, clamped, and follows their centre', () => {
  const view = { zoomLevel: 1, panX: 0, panY: 0 };
  const start = [{ x: 100, y: 100 }, { x: 200, y: 100 }];
  const doubled = pinchView(view, start, [{ x: 50, y: 100 }, { x: 250, y: 100 }]);
  assert.deepEqual(doubled, { zoomLevel: 2, panX: -150, panY: -100 });
  assert.deepEqual(toBoard(doubled, 150, 100), toBoard(view, 150, 100));
  assert.equal(pinchView(view, start, [{ x: 149, y: 100 }, { x: 151, y: 100 }]).zoomLevel, 0.2);
  assert.equal(pinchView(view, start, [{ x: 0, y: 100 }, { x: 1000, y: 100 }]).zoomLevel, 2);
  const moved = pinchView(view, start, [{ x: 110, y: 130 }, { x: 210, y: 130 }]);
  assert.deepEqual(moved, { zoomLevel: 1, panX: 10, panY: 30 });
});
