import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { arrowedElement, draggedElement } from './canvasGeometry.js';
import { explorerMenu, moveOfDrop, tidyMenu } from './explorerMenus.js';
import { plannedElements } from './creationFlows.js';
import { compiledLayout } from './compiledLayoutCache.js';
import { compile, nestedNodes } from '../../layout/index.js';

describe('canvas geometry', () => {
  it('resizing a locked sprite from the left edge keeps its right edge and the ratio', () => {
    const sprite = { type: 'sprite', x: 100, y: 50, width: 200, height: 100, aspectRatioLock: 2 };
    assert.deepEqual(draggedElement(sprite, { edge: 'left', dx: -40, dy: 0 }), { ...sprite, x: 60, width: 240, height: 120 });
  });

  it('sizes stay at least 1 and top resizes keep the bottom edge', () => {
    const rect = { type: 'rect', x: 0, y: 100, width: 10, height: 50 };
    assert.deepEqual(draggedElement(rect, { edge: 'top', dx: 0, dy: 80 }), { ...rect, y: 149, height: 1 });
    assert.deepEqual(draggedElement(rect, { dx: 3.4, dy: -2.6 }), { ...rect, x: 3, y: 97 });
  });

  it('arrow keys move, Meta resizes only along supported edges', () => {
    const text = { type: 'text', x: 5, y: 5 };
    assert.equal(arrowedElement(text, { key: 'ArrowRight', shiftKey: true }).x, 15);
    assert.equal(arrowedElement(text, { key: 'ArrowRight', resize: true }), undefined);
    const rect = { type: 'rect', x: 0, y: 0, width: 10, height: 10 };
    assert.equal(arrowedElement(rect, { key: 'ArrowDown', resize: true }).height, 11);
  });
});

describe('explorer menus', () => {
  const values = (items) => items.map((item) => item.value ?? item.type);

  it('layouts add by type on containers and the empty area; other rows only edit', () => {
    assert.ok(values(explorerMenu({ kind: 'layout', layoutType: 'save-load' })).includes('add:save-load-slot'));
    assert.deepEqual(values(explorerMenu({ kind: 'layout', layoutType: 'general', row: { canHoldChildren: false } })), ['section', 'rename-item', 'delete-item']);
    assert.deepEqual(values(explorerMenu({ kind: 'control' })), ['add:rect']);
  });

  it('empty groups and stray separators are dropped', () => {
    const menu = [{ type: 'separator' }, { type: 'section', label: 'A' }, { type: 'separator' }, { type: 'separator' }, { label: 'x', value: 'x' }, { type: 'separator' }];
    assert.deepEqual(tidyMenu(menu), [{ label: 'x', value: 'x' }]);
  });

  it('drops become moves', () => {
    assert.deepEqual(moveOfDrop({ target: { id: 't', parentId: 'p' }, position: 'inside' }), { parentId: 't', position: 'last' });
    assert.deepEqual(moveOfDrop({ target: { id: 't' }, position: 'above' }), { parentId: null, position: 'before', positionTargetId: 't' });
  });
});

describe('creation flows', () => {
  const empty = { items: {}, tree: [] };
  const state = { layouts: empty, spritesheets: empty, particles: empty, images: empty, textStyles: { items: { s: { type: 'textStyle' } }, tree: [{ id: 's' }] } };
  const ask = () => { throw new Error('no form expected'); };

  it('a missing source warns and plans nothing', async () => {
    for (const [type, text] of [['spritesheet-animation', 'Import a spritesheet first.'], ['particle', 'Create a particle effect first.'], ['fragment-ref', 'Mark a layout as a fragment first.']]) {
      const warned = [];
      assert.equal(await plannedElements(type, { state, ask, warn: (message) => warned.push(message) }), null);
      assert.deepEqual(warned, [text]);
    }
  });

  it('a text takes the first text style; a save/load slot is three elements inside the first', async () => {
    const [text] = await plannedElements('text', { state, ask });
    assert.equal(text.data.textStyleId, 's');
    const slot = await plannedElements('save-load-slot', { state, ask });
    assert.deepEqual(slot.map((entry) => [entry.data.type, entry.parent]), [
      ['container-ref-save-load-slot', 'clicked'], ['sprite-ref-save-load-slot-image', 'first'], ['text-ref-save-load-slot-date', 'first'],
    ]);
  });

  it("a sprite takes the chosen image's size and locks its ratio; a slider keeps only the hover images chosen", async () => {
    const images = { items: { i: { type: 'image', name: 'bg', width: 300, height: 150 } }, tree: [{ id: 'i' }] };
    const choose = (values) => async () => values;
    const [sprite] = await plannedElements('sprite', { state: { ...state, images }, ask, choose: choose({ name: 'Logo', imageId: 'i' }) });
    assert.deepEqual([sprite.data.name, sprite.data.width, sprite.data.height, sprite.data.aspectRatioLock], ['Logo', 300, 150, 2]);
    const [slider] = await plannedElements('slider', { state, ask, choose: choose({ name: 'Volume', direction: 'vertical', barImageId: 'b', thumbImageId: 't' }) });
    assert.deepEqual([slider.data.type, slider.data.direction, slider.data.width, slider.data.barImageId, slider.data.thumbImageId], ['slider', 'vertical', 20, 'b', 't']);
    assert.equal('hoverBarImageId' in slider.data || 'hoverThumbImageId' in slider.data, false);
    assert.equal(await plannedElements('sprite', { state, ask, choose: choose(null) }), null);
  });
});

describe('compiled layout cache', () => {
  const empty = { items: {}, tree: [] };
  const textStyles = { items: { s: { type: 'textStyle', name: 'Body', fontSize: 24 } }, tree: [{ id: 's' }] };
  const compileOf = (items, tree) => compile(nestedNodes({ items, tree }), empty, textStyles, empty, empty, { layoutId: 'l' });

  it('a moved element gives what compiling the whole layout gives, at every depth and for each type', () => {
    const items = {
      box: { id: 'box', type: 'rect', x: 10, y: 20, width: 80, height: 40, fill: '#fff' },
      group: { id: 'group', type: 'container', x: 100, y: 100, width: 300, height: 200 },
      label: { id: 'label', type: 'text', x: 5, y: 6, text: 'Hi', textStyleId: 's', anchorX: 0.5 },
      picture: { id: 'picture', type: 'sprite', x: 0, y: 0, width: 40, height: 40, opacity: 0.5 },
    };
    const tree = [{ id: 'box' }, { id: 'group', children: [{ id: 'label' }, { id: 'picture' }] }];
    const runtime = {};
    const state = {};
    compiledLayout(runtime, { state, elements: items }, () => compileOf(items, tree));
    for (const id of Object.keys(items)) {
      const moved = { ...items, [id]: { ...items[id], x: items[id].x + 33, y: items[id].y - 7 } };
      let compiledAgain = false;
      const cached = compiledLayout(runtime, { state, elements: moved, movedId: id }, () => { compiledAgain = true; return compileOf(moved, tree); });
      assert.equal(compiledAgain, false, id);
      assert.deepEqual(cached, compileOf(moved, tree), id);
    }
  });

  it('another changed element or a new repository state compiles again', () => {
    const items = { a: { id: 'a', type: 'rect', x: 0, y: 0, width: 1, height: 1 }, b: { id: 'b', type: 'rect', x: 0, y: 0, width: 1, height: 1 } };
    const runtime = {};
    const state = {};
    let compiles = 0;
    const count = () => { compiles += 1; return { elements: [], resources: {} }; };
    compiledLayout(runtime, { state, elements: items }, count);
    compiledLayout(runtime, { state, elements: { ...items, b: { ...items.b, width: 5 } }, movedId: 'a' }, count);
    compiledLayout(runtime, { state: {}, elements: items, movedId: 'a' }, count);
    assert.equal(compiles, 3);
  });
});
