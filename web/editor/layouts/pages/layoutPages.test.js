import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { checkLayoutOrControlDeletion } from './deleteGuards.js';
import { availableKeys, keyBindingRows, withKeyBinding, withoutKeyBinding } from './keyBindings.js';
import { isFragmentValue, layoutTypeOf } from './layoutTypes.js';
import { startingControlElements } from './newControl.js';

const layout = (layoutType) => ({ type: 'layout', name: layoutType, layoutType });

describe('layout and control delete guards', () => {
  // The title layout's button pushes the menu layout as an overlay: a use found among layouts, not scenes.
  const usedBy = { menu: 'layouts', sceneBg: 'scenes' };
  const projectService = {
    checkResourceUsage: async ({ itemId, checkTargets }) => ({ isUsed: checkTargets.includes(usedBy[itemId]) }),
  };
  const state = { layouts: { items: {
    nvl: layout('dialogue-nvl'), adv1: layout('dialogue-adv'), adv2: layout('dialogue-adv'), menu: layout('general'),
    sceneBg: layout('general'), choice: layout('choice'),
  }, tree: [] } };
  const cases = [
    ['a layout another layout pushes', 'layouts', 'menu', true, 'Cannot delete resource, it is currently in use.'],
    ['a layout a scene uses', 'layouts', 'sceneBg', true, 'Cannot delete resource, it is currently in use.'],
    ['the last NVL layout', 'layouts', 'nvl', true, 'Cannot delete the last Dialogue NVL layout. At least one Dialogue NVL layout must remain.'],
    ['the last choice layout', 'layouts', 'choice', true, 'Cannot delete the last Choice layout. At least one Choice layout must remain.'],
    ['one of two ADV layouts', 'layouts', 'adv1', true, undefined],
    ['the last NVL layout from the explorer', 'layouts', 'nvl', false, undefined],
  ];
  for (const [name, resourceType, itemId, fromCard, message] of cases) {
    it(name, async () => {
      const answer = await checkLayoutOrControlDeletion({ projectService, state, resourceType, itemId, fromCard });
      assert.equal(answer.canDelete, message === undefined);
      assert.equal(answer.message, message);
    });
  }
});

describe('layout types', () => {
  it('reads stored save and load as save-load, and a missing type as general', () => {
    assert.deepEqual([layoutTypeOf({ layoutType: 'save' }), layoutTypeOf({ layoutType: 'load' }), layoutTypeOf({}), layoutTypeOf({ layoutType: 'choice' })],
      ['save-load', 'save-load', 'general', 'choice']);
    assert.deepEqual([isFragmentValue('true'), isFragmentValue(true), isFragmentValue('false'), isFragmentValue(undefined)], [true, true, false, false]);
  });
});

describe('a new control', () => {
  const cases = [[{ width: 1920, height: 1080 }, 1920, 1080], [{ width: 1280, height: 720 }, 1280, 720]];
  for (const [resolution, width, height] of cases) {
    it(`starts with one ${width}x${height} sprite that runs the next line`, () => {
      const elements = startingControlElements(resolution, () => 'sprite1');
      assert.deepEqual(elements.tree, [{ id: 'sprite1' }]);
      const sprite = elements.items.sprite1;
      assert.deepEqual([sprite.type, sprite.name, sprite.x, sprite.y, sprite.width, sprite.height], ['sprite', 'Control Sprite', 0, 0, width, height]);
      assert.deepEqual(sprite.click, { payload: { actions: { nextLine: {} } } });
    });
  }
});

describe('key bindings', () => {
  it('lists keys in their fixed order, unknown keys after them by name, with action names', () => {
    const map = {
      zed: { payload: { actions: {} } },
      space: { payload: { actions: { toggleAutoMode: {}, sectionTransition: {} } } },
      enter: { payload: { actions: { nextLine: {} } } },
      alpha: { payload: { actions: { customThing: {} } } },
    };
    assert.deepEqual(keyBindingRows(map).map((row) => [row.label, row.actionsText]), [
      ['Enter', 'Next Line'], ['Space', 'Toggle Auto Mode, Transition'], ['alpha', 'customThing'], ['zed', 'No action'],
    ]);
  });

  it('offers only unbound keys, none once all eight are bound', () => {
    let map = {};
    for (const { value } of availableKeys(map)) map = withKeyBinding(map, value, { nextLine: {} });
    assert.equal(Object.keys(map).length, 8);
    assert.deepEqual(availableKeys(map), []);
    assert.deepEqual(availableKeys(withoutKeyBinding(map, 'esc')), [{ value: 'esc', label: 'Escape' }]);
  });
});
