import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  getElementCatalogueEntry, requireResolution, resizeHandles, resolutionOfChoice, scaleElementItem, scaleFactors,
  scaleTextStyleItem, scaleTransformItem,
} from './index.js';

describe('resolutions', () => {
  const bad = [undefined, {}, { width: 0, height: 1080 }, { width: 1920.5, height: 1080 }, { width: '1920', height: 'abc' }, { width: -1, height: 2 }];
  for (const resolution of bad) {
    it(`refuses ${JSON.stringify(resolution)}`, () => {
      assert.throws(() => requireResolution(resolution), { message: 'Project resolution is required and must include positive integer width and height values.' });
    });
  }
  it('accepts numbers and numeric texts, presets and custom sizes', () => {
    assert.deepEqual(requireResolution({ width: '1280', height: 720 }), { width: 1280, height: 720 });
    assert.deepEqual(resolutionOfChoice('1920x1080'), { width: 1920, height: 1080 });
    assert.deepEqual(resolutionOfChoice('custom', { width: 800, height: 600 }), { width: 800, height: 600 });
    assert.throws(() => scaleFactors({ width: 1, height: 1 }, { width: 0, height: 1 }), /^Error: Source project resolution is required/);
  });
});

describe('scaling', () => {
  const factors = scaleFactors({ width: 1280, height: 1080 });
  it('scales element sizes per axis and type sizes uniformly, rounding', () => {
    const element = { x: 100, y: 100, width: 301, height: 50, gapX: 10, gapY: 'auto', textStyle: { wordWrapWidth: 300, fontSize: 30, align: 'left' }, rotation: 45 };
    assert.deepEqual(scaleElementItem(element, factors), {
      x: 67, y: 100, width: 201, height: 50, gapX: 7, gapY: 'auto', textStyle: { wordWrapWidth: 200, fontSize: 20, align: 'left' }, rotation: 45,
    });
    assert.deepEqual(scaleTextStyleItem({ fontSize: 24, strokeWidth: 3, lineHeight: 1.2 }, factors), { fontSize: 16, strokeWidth: 2, lineHeight: 1.2 });
    assert.deepEqual(scaleTransformItem({ x: 960, y: 540, scaleX: 1 }, factors), { x: 640, y: 540, scaleX: 1 });
  });
});

describe('element catalogue', () => {
  it('gives creation templates with starred sizes scaled', () => {
    const at720 = { width: 1280, height: 720 };
    assert.deepEqual(getElementCatalogueEntry('rect', at720).template, { type: 'rect', name: 'Rect', x: 0, y: 0, width: 100, height: 100 });
    assert.deepEqual(getElementCatalogueEntry('slider-vertical').template, {
      type: 'slider', name: 'Slider', x: 0, y: 0, anchorX: 0, anchorY: 0, scaleX: 1, scaleY: 1, rotation: 0,
      width: 20, height: 400, direction: 'vertical', min: 0, max: 100, step: 1, initialValue: 0,
    });
    const choiceText = getElementCatalogueEntry('text-choice-item-content', at720).template;
    assert.deepEqual([choiceText.x, choiceText.y, choiceText.anchorX, choiceText.textStyle], [640, 16, 0.5, { wordWrapWidth: 300, align: 'center' }]);
    assert.equal(getElementCatalogueEntry('nothing'), undefined);
  });

  it('describes families, capabilities, panels and handles', () => {
    const cases = [
      ['container', 'container', { supportsSize: false, supportsScroll: true }, ['layout', 'appearance', 'visibility', 'actions', 'childInteraction', 'scroll'], []],
      ['fragment-ref', 'fragment', { supportsSize: false, supportsHeight: false, supportsAnchor: true }, ['layout', 'appearance', 'visibility', 'fragmentRef'], ['fragments']],
      ['text-dialogue-content', 'text', { supportsTextRevealEffect: true, supportsTextAlignment: false, supportsTextEditing: false }, ['layout', 'appearance', 'visibility', 'text', 'textStyles', 'revealEffect'], ['dialogue']],
      ['sprite-save-load-slot-image', 'sprite', { supportsSpriteImages: true, supportsActions: true }, ['layout', 'appearance', 'visibility', 'images'], ['saveLoad']],
      ['slider', 'slider', { supportsSize: true, supportsHeight: true, supportsAnchor: false }, ['layout', 'appearance', 'visibility', 'slider', 'actions'], []],
    ];
    for (const [createType, family, flags, panels, dependencies] of cases) {
      const entry = getElementCatalogueEntry(createType);
      assert.equal(entry.type, family, createType);
      for (const [flag, value] of Object.entries(flags)) assert.equal(entry.capabilities[flag], value, `${createType} ${flag}`);
      assert.deepEqual(entry.panelFeatures, panels, createType);
      assert.deepEqual(entry.previewDependencies, dependencies, createType);
    }
    const text = getElementCatalogueEntry('text');
    assert.deepEqual([resizeHandles(text, {}), resizeHandles(text, { width: 10 })], [[], ['left', 'right']]);
    assert.deepEqual(resizeHandles(getElementCatalogueEntry('rect'), {}), ['left', 'right', 'top', 'bottom']);
    assert.deepEqual(getElementCatalogueEntry('container-save-load-slot').immediatePersistFields, ['click', 'rightClick', 'scrollUp', 'scrollDown', 'change', 'paginationMode', 'paginationSize']);
  });
});
