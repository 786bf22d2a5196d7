import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { visibilityOf, withVisibility } from './conditionTargets.js';
import { applyFieldChanges } from './fieldChange.js';
import { changesOf, imageChanges, imageRemovalChanges, wheelValue } from './panelChanges.js';
import { capabilitiesOf, panelSections, panelSectionsOf } from './panelSections.js';

describe('edit panel sections', () => {
  it('gives every element type its sections after layout, appearance and visibility', () => {
    const cases = [
      ['container', ['actions', 'childInteraction', 'scroll']],
      ['container-ref-choice-item', ['actions', 'childInteraction']],
      ['container-ref-dialogue-line', ['actions', 'childInteraction']],
      ['container-ref-history-line', ['actions', 'childInteraction']],
      ['container-ref-save-load-slot', ['actions', 'pagination', 'childInteraction']],
      ['container-ref-confirm-dialog-ok', ['actions']],
      ['container-ref-confirm-dialog-cancel', ['actions']],
      ['sprite', ['images', 'actions']],
      ['sprite-ref-save-load-slot-image', ['images']],
      ['particle', ['particle', 'actions']],
      ['spritesheet-animation', ['spritesheet', 'actions']],
      ['text', ['text', 'textStyles', 'actions']],
      ['text-revealing', ['text', 'textStyles', 'revealEffect', 'actions']],
      ['text-revealing-ref-dialogue-content', ['text', 'textStyles', 'revealEffect']],
      ...['text-ref-character-name', 'text-ref-choice-item-content', 'text-ref-save-load-slot-date', 'text-ref-dialogue-line-character-name',
        'text-ref-dialogue-line-content', 'text-ref-history-line-character-name', 'text-ref-history-line-content'].map((type) => [type, ['textStyles']]),
      ['slider', ['slider', 'actions']],
      ['rect', ['actions']],
      ['fragment-ref', ['fragmentRef']],
      ['something-else', []],
    ];
    for (const [type, further] of cases) assert.deepEqual(panelSectionsOf(type), ['layout', 'appearance', 'visibility', ...further], type);
  });

  it('offers size, anchor and alignment by capability', () => {
    const layoutFields = (element) => panelSections(element, { state: {} })[0].fields.map((field) => field.field);
    assert.deepEqual(layoutFields({ id: 'f', type: 'fragment-ref' }), ['x', 'y', 'anchor']);
    assert.deepEqual(layoutFields({ id: 't', type: 'text' }), ['x', 'y', 'anchor', 'widthMode']);
    assert.deepEqual(layoutFields({ id: 't', type: 'text', width: 300 }), ['x', 'y', 'anchor', 'widthMode', 'width']);
    assert.deepEqual(layoutFields({ id: 'c', type: 'container', direction: 'vertical' }), ['x', 'y', 'anchor', 'direction', 'gapX', 'gapY', 'widthMode', 'heightMode']);
    assert.deepEqual(layoutFields({ id: 'r', type: 'rect' }), ['x', 'y', 'width', 'height', 'aspectMode']);
    assert.equal(capabilitiesOf('text-revealing-ref-dialogue-content').supportsTextAlignment, false);
    const styles = panelSections({ id: 'd', type: 'text-revealing-ref-dialogue-content' }, { state: {} }).find((section) => section.id === 'textStyles');
    assert.equal(styles.fields.some((field) => field.field === 'textStyle.align'), false);
  });
});

describe('edit panel changes', () => {
  it('steps positions, sizes and gaps by 1 (10 with Shift) and opacity by 0.01 (0.1), clamped and rounded', () => {
    const cases = [
      ['x', '5', -1, false, 6], ['y', '5', 1, false, 4], ['gapX', '', -1, true, 10], ['width', '100', 1, true, 90],
      ['opacity', '0.5', -1, false, 0.51], ['opacity', '0.5', -1, true, 0.6], ['opacity', '0.95', -1, true, 1],
      ['opacity', '0.03', 1, true, 0], ['opacity', '0.1', -2, false, 0.11], ['opacity', '', 1, false, 0.99],
      ['min', '5', -1, false, undefined], ['x', '5', 0, false, undefined],
    ];
    for (const [field, current, deltaY, shiftKey, expected] of cases) {
      assert.equal(wheelValue(field, current, { deltaY, shiftKey }), expected, `${field} ${current} ${deltaY} ${shiftKey}`);
    }
  });

  it('turns size modes into widths and heights', () => {
    const state = { textStyles: { items: { s: { type: 'textStyle', wordWrapWidth: 480 } }, tree: [] } };
    const context = { state, resolution: { width: 1920, height: 1080 } };
    const cases = [
      [{ id: 't', type: 'text', width: 200 }, 'widthMode', 'auto', {}, [{ field: 'width', value: null }]],
      [{ id: 'c', type: 'container', direction: 'horizontal', width: 300 }, 'widthMode', 'auto', {}, [{ field: 'width', value: 0 }]],
      [{ id: 't', type: 'text' }, 'widthMode', 'fixed', { metrics: { id: 't', measuredWidth: 211.6 } }, [{ field: 'width', value: 212 }]],
      [{ id: 't', type: 'text' }, 'widthMode', 'fixed', { metrics: { id: 'other', measuredWidth: 50 } }, [{ field: 'width', value: 300 }]],
      [{ id: 't', type: 'text', textStyleId: 's' }, 'widthMode', 'fixed', {}, [{ field: 'width', value: 480 }]],
      [{ id: 'c', type: 'container', height: 40 }, 'heightMode', 'fixed', {}, [{ field: 'height', value: 40 }]],
      [{ id: 'c', type: 'container' }, 'heightMode', 'fixed', {}, [{ field: 'height', value: 100 }]],
    ];
    for (const [element, field, mode, extra, expected] of cases) {
      assert.deepEqual(changesOf(element, field, mode, { ...context, ...extra }), expected, `${element.type} ${field} ${mode}`);
    }
  });

  it('binds a slider initial value to a numeric setting, widening its range to the default', () => {
    const slider = { id: 's', type: 'slider', min: 0, max: 10, initialValue: 3 };
    assert.deepEqual(changesOf(slider, 'initialValueSource', 'autoForwardDelay'), [
      { field: 'initialValue', value: '${runtime.autoForwardDelay}' }, { field: 'max', value: 1000 },
    ]);
    assert.deepEqual(changesOf({ ...slider, min: 5 }, 'initialValueSource', 'number'), [{ field: 'initialValue', value: 5 }]);
  });

  it('gives a sprite without a size the chosen image size and ratio', () => {
    const images = { items: { wide: { type: 'image', width: 300, height: 100 } }, tree: [] };
    const sprite = { id: 'p', type: 'sprite', width: 0, height: 0, aspectRatioLock: 1 };
    const { element } = applyFieldChanges(sprite, imageChanges(sprite, 'imageId', 'wide', images), { images });
    assert.deepEqual([element.imageId, element.width, element.height, element.aspectRatioLock], ['wide', 300, 100, 3]);
    assert.deepEqual(imageChanges({ ...sprite, width: 10, height: 10 }, 'imageId', 'wide', images), [{ field: 'imageId', value: 'wide' }]);
  });

  it('removes a slider thumb and hover images with its bar, the hover thumb with its thumb', () => {
    const slider = { id: 's', type: 'slider' };
    assert.deepEqual(imageRemovalChanges(slider, 'barImageId').map((change) => change.field), ['barImageId', 'hoverBarImageId', 'thumbImageId', 'hoverThumbImageId']);
    assert.deepEqual(imageRemovalChanges(slider, 'thumbImageId').map((change) => change.field), ['thumbImageId', 'hoverThumbImageId']);
    assert.deepEqual(imageRemovalChanges({ id: 'p', type: 'sprite' }, 'imageId').map((change) => change.field), ['imageId']);
  });

  it('keeps the other parts of $when when the visibility condition changes', () => {
    const when = 'variables.score == 3 && runtime.autoMode == true';
    assert.deepEqual(visibilityOf(when), { target: 'variables.score', op: 'eq', value: 3 });
    assert.equal(withVisibility(when, { target: 'item.savedAt', op: 'eq', value: false }), '(runtime.autoMode == true) && (!item.savedAt)');
    assert.equal(withVisibility('line.characterName', null), 'line.characterName');
    assert.equal(withVisibility('runtime.skipMode == true', null), null);
    const element = { id: 'e', type: 'sprite', $when: 'line.characterName' };
    assert.deepEqual(changesOf(element, 'visibility.target', 'runtime.soundVolume'), [{ field: '$when', value: '(line.characterName) && (runtime.soundVolume == 0)' }]);
  });

  it('restores a slider images and size after a round trip of directions, keeping the saved sets off the element', () => {
    const slider = { id: 's', type: 'slider', direction: 'horizontal', width: 400, height: 20, barImageId: 'bar', thumbImageId: 'thumb' };
    const images = { items: { v: { type: 'image', name: 'slider_bar_vertical' } }, tree: [] };
    const vertical = applyFieldChanges(slider, [{ field: 'direction', value: 'vertical' }], { images });
    assert.deepEqual([vertical.element.width, vertical.element.height, vertical.element.barImageId], [20, 400, 'v']);
    assert.deepEqual(Object.keys(vertical.element).filter((key) => key.startsWith('_')), []);
    const back = applyFieldChanges(vertical.element, [{ field: 'direction', value: 'horizontal' }], { images, savedSets: vertical.savedSets });
    assert.deepEqual(back.element, slider);
  });
});
