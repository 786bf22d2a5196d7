import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  copyElements, defaultTextStyleId, normalizeElementField, normalizeSheetFps, sizeFromImage, spritesheetAnimationChoices,
  switchSliderDirection,
} from './index.js';

const collection = (items, tree = items.map(({ id }) => ({ id }))) => ({ items: Object.fromEntries(items.map((item) => [item.id, item])), tree });

describe('element editing rules', () => {
  it('clears or defaults empty field values by type', () => {
    const cases = [
      ['container', 'direction', '', { clear: true }],
      ['slider', 'direction', null, { clear: true }],
      ['sprite', 'direction', '', { value: '' }],
      ['fragment-ref', 'fragmentLayoutId', '', { clear: true }],
      ['particle', 'particleId', null, { clear: true }],
      ['spritesheet-animation', 'animationName', '', { clear: true }],
      ['container-ref-save-load-slot', 'paginationMode', '', { value: 'continuous' }],
      ['container-ref-save-load-slot', 'paginationMode', 'paginated', { value: 'paginated' }],
    ];
    for (const [type, field, value, expected] of cases) assert.deepEqual(normalizeElementField(type, field, value), expected, `${type}.${field}`);
  });

  it('sizes an unsized sprite from its image', () => {
    assert.deepEqual(sizeFromImage({ width: 0, height: 50 }, { width: 200, height: 100 }), { width: 200, height: 100, aspectRatioLock: 2 });
    assert.deepEqual(sizeFromImage({ width: 10, height: 50 }, { width: 200, height: 100 }), {});
  });

  it('switches slider direction with saved and standard images', () => {
    const images = collection([{ id: 'vb', type: 'image', name: 'slider_bar_vertical' }, { id: 'th', type: 'image', name: 'slider_thumb' }]);
    const slider = { direction: 'horizontal', width: 400, height: 20, barImageId: 'hb', thumbImageId: 'ht' };
    const first = switchSliderDirection(slider, 'vertical', images);
    assert.deepEqual(first, {
      direction: 'vertical', '_saved Horizontal': { width: 400, height: 20, barImageId: 'hb', hoverBarImageId: undefined, thumbImageId: 'ht', hoverThumbImageId: undefined },
      barImageId: 'vb', thumbImageId: 'th', width: 20, height: 400,
    });
    const back = switchSliderDirection({ ...slider, ...first }, 'horizontal', images);
    assert.deepEqual([back.width, back.height, back.barImageId, back['_saved Vertical'].barImageId], [400, 20, 'hb', 'vb']);
    assert.deepEqual(switchSliderDirection(slider, 'horizontal', images), {});
  });

  it('offers sheet animations and normalises their speed', () => {
    const sheets = collection([{ id: 's1', type: 'spritesheet', name: 'Hero', animations: { walk: {}, run: {} } }, { id: 'f', type: 'folder', name: 'F' }]);
    assert.deepEqual(spritesheetAnimationChoices(sheets), [{ label: 'Hero / walk', value: 's1::walk' }, { label: 'Hero / run', value: 's1::run' }]);
    assert.deepEqual(normalizeSheetFps({ animations: { a: { frames: [0], animationSpeed: 0.5 }, b: { fps: 8 }, c: {} } }).animations, {
      a: { frames: [0], fps: 30 }, b: { fps: 8 }, c: { fps: 24 },
    });
  });

  it('picks the first text style in tree order', () => {
    assert.equal(defaultTextStyleId(collection([{ id: 'a' }, { id: 'f', type: 'folder' }, { id: 'b' }], [{ id: 'f', children: [{ id: 'b' }] }, { id: 'a' }])), 'b');
    assert.equal(defaultTextStyleId({ items: { x: { id: 'x' } }, tree: [] }), 'x');
  });

  it('copies elements under new ids', () => {
    let n = 0;
    const copy = copyElements(collection([{ id: 'c', type: 'container' }, { id: 't', type: 'text' }], [{ id: 'c', children: [{ id: 't' }] }]), () => `new${(n += 1)}`);
    assert.deepEqual(copy, { items: { new1: { id: 'new1', type: 'container' }, new2: { id: 'new2', type: 'text' } }, tree: [{ id: 'new1', children: [{ id: 'new2' }] }] });
  });
});
