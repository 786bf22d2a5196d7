import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chooseProjectResolution, scaleTemplateToResolution } from './scaleTemplate.js';

const collection = (...items) => ({ items: Object.fromEntries(items.map((item) => [item.id, item])), tree: items.map(({ id }) => ({ id })) });
const element = { id: 'e', type: 'text', name: 'E', x: 960, y: 540, width: 480, height: 90, gapX: 10, gapY: 10, opacity: 0.5, textStyle: { wordWrapWidth: 1000, align: 'left' } };
const template = () => ({
  project: {},
  transforms: collection({ id: 't', type: 'transform', x: 1620, y: 1080, anchorX: 0.5 }, { id: 'f', type: 'folder', name: 'F', x: 1000 }),
  layouts: collection({ id: 'l', type: 'layout', elements: collection(element) }),
  controls: collection({ id: 'c', type: 'control', elements: collection({ ...element, id: 'm', textStyle: undefined }) }),
  textStyles: collection({ id: 's', type: 'textStyle', fontSize: 40, strokeWidth: 4, lineHeight: 1.5 }, { id: 'title', type: 'textStyle', fontSize: 58 }),
});

test('scaling moves positions and sizes per axis and type sizes by the smaller factor', () => {
  const cases = [
    // [target, element {x, width, y, height, wrap}, transform {x, y}, font sizes [40, 58], stroke]
    [{ width: 1280, height: 720 }, [640, 320, 360, 60, 667], [1080, 720], [27, 39], 3],
    [{ width: 1920, height: 1080 }, [960, 480, 540, 90, 1000], [1620, 1080], [40, 58], 4],
    [{ width: 1080, height: 1080 }, [540, 270, 540, 90, 563], [911, 1080], [23, 33], 2],
  ];
  for (const [target, [x, width, y, height, wrap], [tx, ty], [size40, size58], stroke] of cases) {
    const state = scaleTemplateToResolution(template(), target);
    assert.deepEqual(state.project.resolution, target);
    const scaled = state.layouts.items.l.elements.items.e;
    assert.deepEqual([scaled.x, scaled.width, scaled.y, scaled.height, scaled.textStyle.wordWrapWidth], [x, width, y, height, wrap], JSON.stringify(target));
    assert.equal(scaled.opacity, 0.5);
    assert.equal(scaled.textStyle.align, 'left');
    assert.equal(state.controls.items.c.elements.items.m.x, x);
    assert.deepEqual([state.transforms.items.t.x, state.transforms.items.t.y], [tx, ty]);
    assert.equal(state.transforms.items.f.x, 1000, 'folders are left alone');
    assert.deepEqual([state.textStyles.items.s.fontSize, state.textStyles.items.title.fontSize, state.textStyles.items.s.strokeWidth], [size40, size58, stroke]);
    assert.equal(state.textStyles.items.s.lineHeight, 1.5);
  }
});

test('the template itself is not changed, and a template with its own resolution scales from it', () => {
  const source = template();
  scaleTemplateToResolution(source, { width: 1280, height: 720 });
  assert.deepEqual(source, template());
  const own = { ...template(), project: { resolution: { width: 1280, height: 720 } } };
  assert.equal(scaleTemplateToResolution(own, { width: 1920, height: 1080 }).textStyles.items.s.fontSize, 60);
});

test('the chosen resolution falls back to the template and then to 1920 x 1080; a bad target is refused', () => {
  const withOwn = { project: { resolution: { width: 800, height: 600 } } };
  assert.deepEqual(chooseProjectResolution({ width: 1280 }, withOwn), { width: 1280, height: 600 });
  assert.deepEqual(chooseProjectResolution(undefined, {}), { width: 1920, height: 1080 });
  assert.deepEqual(chooseProjectResolution({ width: 0, height: 720 }, {}), { width: 1920, height: 1080 });
  assert.throws(() => scaleTemplateToResolution(template(), { width: 12.5, height: 720 }),
    { message: 'Project resolution is required and must include positive integer width and height values.' });
});
