import test from 'node:test';
import assert from 'node:assert/strict';
import { applyCommands } from './commandPipeline.js';
import { cmd, commandRunner } from '../fixtures/commandRunner.js';
import { createStoryFixture } from '../fixtures/storyFixture.js';

const { run, applied } = commandRunner(createStoryFixture);

function refusal(...commands) {
  const state = createStoryFixture();
  const before = structuredClone(state);
  const result = applyCommands({ state, commands });
  assert.equal(result.valid, false, 'the batch should fail');
  assert.deepEqual(state, before);
  return result.error;
}

const variableData = (extra) => ({ type: 'variable', name: 'V', variableType: 'string', scope: 'context', default: '', value: '', ...extra });
const particleData = { type: 'particle', name: 'Snow', width: 10, height: 10, modules: { emission: {}, appearance: {} } };

test('refused resource payloads, by message', async (t) => {
  const cases = [
    ['a folder with a file', cmd('image.create', { imageId: 'n', data: { type: 'folder', name: 'F', fileId: 'imgFile' } }), 'payload.data.fileId is not allowed'],
    ['a wrong item type', cmd('sound.create', { soundId: 'n', data: { type: 'image', name: 'S', fileId: 'imgFile' } }), "payload.data.type must be 'folder' or 'sound'"],
    ['a file of an image without a file', cmd('image.create', { imageId: 'n', data: { type: 'image', name: 'I' } }), 'payload.data.fileId must be a non-empty string'],
    ['a video with an empty thumbnail', cmd('video.create', { videoId: 'n', data: { type: 'video', name: 'V', fileId: 'imgFile', thumbnailFileId: '' } }),
      'payload.data.thumbnailFileId must be a non-empty string when provided'],
    ['a colour field on a font', cmd('font.create', { fontId: 'n', data: { type: 'font', name: 'F', fileId: 'fontFile', fontFamily: 'X', hex: '#000000' } }), 'payload.data.hex is not allowed'],
    ['a short hex', cmd('color.create', { colorId: 'n', data: { type: 'color', name: 'C', hex: '#fff' } }), 'payload.data.hex must be a #RRGGBB string'],
    ['an update of a hex', cmd('color.update', { colorId: 'color1', data: { hex: 'red' } }), 'payload.data.hex must be a #RRGGBB string when provided'],
    ['a text style without colour', cmd('textStyle.create', { textStyleId: 'n', data: { type: 'textStyle', name: 'T', fontId: 'font1', fontSize: 1, lineHeight: 1, fontWeight: '400' } }),
      'payload.data.colorId must be a non-empty string'],
    ['an alignment', cmd('textStyle.update', { textStyleId: 'style1', data: { align: 'justify' } }), "payload.data.align must be 'left', 'center', or 'right' when provided"],
    ['a variable type that changes', cmd('variable.update', { variableId: 'v', data: { variableType: 'number' } }), 'payload.data.variableType is not allowed'],
    ['a number variable with a text default', cmd('variable.create', { variableId: 'n', data: variableData({ variableType: 'number', default: '1', value: 1 }) }),
      'payload.data.default must be a finite number'],
    ['enum fields on a boolean', cmd('variable.create', { variableId: 'n', data: variableData({ variableType: 'boolean', default: true, value: true, isEnum: true }) }),
      'payload.data.isEnum and payload.data.enumValues are only supported for string variables'],
    ['an empty variable tag list', cmd('variable.create', { variableId: 'n', data: variableData({ tagIds: [] }) }), 'payload.data.tagIds must be a non-empty array when provided'],
    ['a variable scope', cmd('variable.create', { variableId: 'n', data: variableData({ scope: 'world' }) }), "payload.data.scope must be 'context', 'device', or 'account'"],
    ['a particle of no width', cmd('particle.update', { particleId: 'p', data: { width: 0 } }), 'payload.data.width must be a positive finite number when provided'],
    ['particle modules', cmd('particle.create', { particleId: 'n', data: { ...particleData, modules: { emission: {} } } }), 'payload.data.modules.appearance must be an object'],
    ['a transform missing rotation', cmd('transform.create', { transformId: 'n', data: { type: 'transform', name: 'T', x: 0, y: 0, scaleX: 1, scaleY: 1, anchorX: 0, anchorY: 0 } }),
      'payload.data.rotation must be a finite number'],
    ['a layout type', cmd('layout.create', { layoutId: 'n', data: { type: 'layout', name: 'L', layoutType: 'menu', elements: { items: {}, tree: [] } } }),
      "payload.data.layoutType must be 'general', 'save-load', 'confirmDialog', 'dialogue-adv', 'dialogue-nvl', 'choice', or 'history'"],
    ['a layout schema', cmd('layout.create', { layoutId: 'n', data: { type: 'layout', name: 'L', layoutType: 'general', layoutSchemaVersion: 1, elements: { items: {}, tree: [] } } }),
      'payload.data.layoutSchemaVersion must be 2 when provided'],
    ['elements of a layout update', cmd('layout.update', { layoutId: 'n', data: { elements: {} } }), 'payload.data.elements is not allowed'],
    ['a control key', cmd('control.create', { controlId: 'n', data: { type: 'control', name: 'C', elements: { items: {}, tree: [] }, keyboard: { tab: {} } } }),
      "payload.data.keyboard.tab must be one of: 'enter', 'space', 'esc', 'ctrl', 'left', 'right', 'up', 'down'"],
    ['a spritesheet frame', cmd('spritesheet.create', { spritesheetId: 'n', data: { type: 'spritesheet', name: 'S', fileId: 'imgFile', jsonData: {}, animations: { walk: { frames: [0, -1] } } } }),
      'payload.data.animations.walk.frames.1 must be an integer greater than or equal to 0'],
    ['an animation easing', cmd('animation.create', { animationId: 'n', data: { type: 'animation', name: 'A', animation: { type: 'update', tween: { x: { auto: { duration: 5, easing: 'wobble' } } } } } }),
      'payload.data.animation.tween.x.auto.easing must be a supported Velmora Graphics easing'],
    ['a transition tween', cmd('animation.create', { animationId: 'n', data: { type: 'animation', name: 'A', animation: { type: 'transition', tween: {} } } }),
      'payload.data.animation.transition animations cannot define tween'],
    ['a file type', cmd('file.create', { fileId: 'n', data: { type: '', mimeType: 'a/b', size: 1, sha256: 'x' } }), 'payload.data.type must be a non-empty string when provided'],
    ['a file update', cmd('file.update', { fileId: 'imgFile', data: {} }), "unknown command type 'file.update'"],
  ];
  for (const [name, command, message] of cases) {
    await t.test(name, () => assert.equal(refusal(command).message, message));
  }
});

test('file ids are plain file names', async (t) => {
  const data = { mimeType: 'image/png', size: 1, sha256: 'ff' };
  for (const fileId of ['../escape', 'a/b', 'x'.repeat(129), 'con:1', 'dot.png']) {
    await t.test(`${fileId.slice(0, 20)} is refused`, () => {
      assert.equal(refusal(cmd('file.create', { fileId, data })).message, "payload.fileId must be 1 to 128 characters of A-Z, a-z, 0-9, '_' or '-'");
    });
  }
  await t.test('a valid id stores the file record without a type', () => {
    const state = applied(cmd('file.create', { fileId: 'Abc_12-x', data: { type: 'image/png', ...data }, parentId: 'fileFolder', position: 'first' }));
    assert.deepEqual(state.files.items['Abc_12-x'], { id: 'Abc_12-x', ...data });
    assert.deepEqual(state.files.tree[0].children.map((node) => node.id), ['Abc_12-x', 'thumbFile']);
  });
});

test('state checks of resources', async (t) => {
  const cases = [
    ['a missing parent, two-step', cmd('image.create', { imageId: 'n', parentId: 'nope', data: { type: 'folder', name: 'F' } }), 'payload.parentId must reference an existing image item'],
    ['a parent that is no folder, two-step', cmd('image.create', { imageId: 'n', parentId: 'img2', data: { type: 'folder', name: 'F' } }), 'payload.parentId must reference a folder image item'],
    ['a missing parent, one-step', cmd('spritesheet.create', { spritesheetId: 'n', parentId: 'nope', data: { type: 'folder', name: 'F' } }), 'payload.parentId must reference a folder spritesheet item'],
    ['an existing id', cmd('color.create', { colorId: 'color1', data: { type: 'folder', name: 'F' } }), 'payload.colorId must not already exist'],
    ['a file that is a folder', cmd('image.create', { imageId: 'n', data: { type: 'image', name: 'I', fileId: 'fileFolder' } }), 'payload.data.fileId must reference an existing non-folder file'],
    ['an unknown tag', cmd('image.update', { imageId: 'img2', data: { tagIds: ['tagA', 'zz'] } }), "payload.data.tagIds[1] must reference an existing tag in scope 'images'"],
    ['a folder update with a file field', cmd('image.update', { imageId: 'imgFolder', data: { width: 5 } }), 'folder image items cannot update file fields'],
    ['a text style of an unknown colour', cmd('textStyle.update', { textStyleId: 'style1', data: { strokeColorId: 'nope' } }), 'payload.data.strokeColorId must reference an existing non-folder color'],
    ['a move into its own subtree', cmd('image.move', { imageId: 'imgFolder', parentId: 'imgFolder' }), 'payload.parentId must not target the moved image item or its descendants'],
    ['a move beside itself', cmd('image.move', { imageId: 'img2', position: 'before', positionTargetId: 'img2' }), 'payload.positionTargetId must not reference the moved image item'],
    ['unknown text styles', cmd('textStyle.delete', { textStyleIds: ['gone'] }), 'payload.textStyleIds must reference existing text style items'],
    ['transform preview images', cmd('transform.create', {
      transformId: 'n', data: { type: 'transform', name: 'T', x: 0, y: 0, scaleX: 1, scaleY: 1, anchorX: 0, anchorY: 0, rotation: 0, preview: { target: { imageId: 'imgFolder' } } },
    }), 'payload.data.preview.target.imageId must reference an existing non-folder image'],
    ['a transition mask image', cmd('animation.create', {
      animationId: 'n', data: { type: 'animation', name: 'A', animation: { type: 'transition', mask: { kind: 'sequence', imageIds: ['img1', 'gone'] } } },
    }), 'payload.data.animation.mask.imageIds[1] must reference an existing non-folder image'],
  ];
  for (const [name, command, message] of cases) {
    await t.test(name, () => {
      const error = refusal(command);
      assert.equal(error.kind, 'precondition');
      assert.equal(error.message, message);
    });
  }
});

test('deletes that would leave references dangling change nothing', async (t) => {
  await t.test('a folder whose file is an image thumbnail', () => {
    const error = refusal(cmd('file.delete', { fileIds: ['fileFolder'] }));
    assert.equal(error.message, 'payload.fileIds cannot delete a referenced file');
    assert.deepEqual(error.details, {
      fileId: 'thumbFile', referenceKind: 'image', referenceField: 'thumbnailFileId', referenceOwnerId: 'img1', commandIndex: 0, commandType: 'file.delete',
    });
  });
  await t.test('a file used by a character sprite', () => {
    const state = applied(
      cmd('character.create', { characterId: 'hero', data: { type: 'character', name: 'Hero', sprites: { items: { s1: { id: 's1', type: 'image', name: 'Smile', fileId: 'loose' } }, tree: [{ id: 's1' }] } } }),
    );
    const result = applyCommands({ state, commands: [cmd('file.delete', { fileIds: ['loose'] })] });
    assert.deepEqual(result.error.details, {
      fileId: 'loose', referenceKind: 'character.sprite', referenceField: 'fileId', referenceOwnerId: 's1', characterId: 'hero', commandIndex: 0, commandType: 'file.delete',
    });
  });
  await t.test('a font used by a text style fails at the final check', () => {
    const error = refusal(cmd('font.delete', { fontIds: ['font1'] }));
    assert.equal(error.kind, 'invariant');
    assert.equal(error.message, 'state.textStyles.items.style1.fontId must reference an existing non-folder font');
  });
  await t.test('an unused file goes', () => {
    const state = applied(cmd('file.delete', { fileIds: ['loose'] }));
    assert.equal(Object.hasOwn(state.files.items, 'loose'), false);
  });
});

test('stored items', async (t) => {
  await t.test('a video without a thumbnail is stored without the key', () => {
    const state = applied(cmd('video.create', { videoId: 'vid', data: { type: 'video', name: 'Clip', fileId: 'imgFile', duration: 2, width: 160, height: 90 } }));
    assert.deepEqual(state.videos.items.vid, { id: 'vid', type: 'video', name: 'Clip', fileId: 'imgFile', duration: 2, width: 160, height: 90 });
  });
  await t.test('a null outline colour removes the outline; an empty one is refused', () => {
    const state = applied(
      cmd('textStyle.update', { textStyleId: 'style1', data: { strokeColorId: 'color1', strokeWidth: 2 } }),
      cmd('textStyle.update', { textStyleId: 'style1', data: { strokeColorId: null, strokeWidth: 0 } }),
    );
    assert.equal(Object.hasOwn(state.textStyles.items.style1, 'strokeColorId'), false);
    assert.equal(state.textStyles.items.style1.strokeWidth, 0);
    const error = refusal(cmd('textStyle.update', { textStyleId: 'style1', data: { strokeColorId: '' } }));
    assert.equal(error.message, 'payload.data.strokeColorId must be a non-empty string or null when provided');
  });
  await t.test('a sound keeps a null waveform without checking a file', () => {
    const state = applied(cmd('sound.create', { soundId: 'snd', data: { type: 'sound', name: 'Rain', fileId: 'imgFile', waveformDataFileId: null, duration: 3 } }));
    assert.deepEqual(state.sounds.items.snd, { id: 'snd', type: 'sound', name: 'Rain', fileId: 'imgFile', waveformDataFileId: null, duration: 3 });
  });
  await t.test('string enumerations are trimmed and de-duplicated', () => {
    const state = applied(
      cmd('variable.create', { variableId: 'mood', data: variableData({ enumValues: [' a', 'a', '', 'b'] }) }),
      cmd('variable.create', { variableId: 'plain', data: variableData({ isEnum: false, enumValues: ['x'] }) }),
    );
    assert.equal(state.variables.items.mood.isEnum, true);
    assert.deepEqual(state.variables.items.mood.enumValues, ['a', 'b']);
    assert.equal('isEnum' in state.variables.items.plain, false);
    assert.equal('enumValues' in state.variables.items.plain, false);
  });
  await t.test('an enumeration stays one when an update leaves isEnum out, and stops being one with isEnum false', () => {
    const kept = applied(
      cmd('variable.create', { variableId: 'mood', data: variableData({ isEnum: true, enumValues: ['a'] }) }),
      cmd('variable.update', { variableId: 'mood', data: { enumValues: ['b', ' b '] } }),
    );
    assert.deepEqual(kept.variables.items.mood.enumValues, ['b']);
    const dropped = applied(
      cmd('variable.create', { variableId: 'mood', data: variableData({ isEnum: true, enumValues: ['a'] }) }),
      cmd('variable.update', { variableId: 'mood', data: { isEnum: false } }),
    );
    assert.equal('enumValues' in dropped.variables.items.mood, false);
  });
  await t.test('variable updates are checked against the stored type', () => {
    const result = run(
      cmd('variable.create', { variableId: 'n', data: variableData({ variableType: 'number', default: 0, value: 0 }) }),
      cmd('variable.update', { variableId: 'n', data: { value: 'x' } }),
    );
    assert.equal(result.error.kind, 'precondition');
    assert.equal(result.error.message, 'payload.data.value must be a finite number');
  });
  await t.test('a particle seed of null is not stored and an update with null removes it', () => {
    const state = applied(
      cmd('particle.create', { particleId: 'p', data: { ...particleData, seed: null } }),
      cmd('particle.create', { particleId: 'q', data: { ...particleData, seed: 7 } }),
      cmd('particle.update', { particleId: 'q', data: { seed: null } }),
    );
    assert.equal('seed' in state.particles.items.p, false);
    assert.equal('seed' in state.particles.items.q, false);
  });
  await t.test('an empty tag list removes the tags, also of families whose new items may not carry an empty list', () => {
    const state = applied(
      cmd('image.update', { imageId: 'img1', data: { tagIds: [] } }),
      cmd('tag.create', { scopeKey: 'textStyles', tagId: 'warm', data: { type: 'tag', name: 'Warm' } }),
      cmd('textStyle.update', { textStyleId: 'style1', data: { tagIds: ['warm'] } }),
      cmd('textStyle.update', { textStyleId: 'style1', data: { tagIds: [] } }),
    );
    assert.equal('tagIds' in state.images.items.img1, false);
    assert.equal('tagIds' in state.textStyles.items.style1, false);
  });
  await t.test('deleting a folder deletes its contents', () => {
    const state = applied(cmd('image.delete', { imageIds: ['imgFolder'] }));
    assert.deepEqual(Object.keys(state.images.items), ['img2']);
  });
  await t.test('an item moves into a folder at an index', () => {
    const state = applied(cmd('image.move', { imageId: 'img2', parentId: 'imgFolder', index: 0 }));
    assert.deepEqual(state.images.tree, [{ id: 'imgFolder', children: [{ id: 'img2', children: [] }, { id: 'img1', children: [] }] }]);
  });
});

test('ids named like prototype members are plain items', () => {
  assert.equal(refusal(cmd('image.create', { imageId: 'n', parentId: 'constructor', data: { type: 'folder', name: 'F' } })).message,
    'payload.parentId must reference an existing image item');
  assert.equal(refusal(cmd('image.update', { imageId: 'toString', data: { name: 'X' } })).message, 'payload.imageId must reference an existing image item');
  const state = applied(
    cmd('image.create', { imageId: '__proto__', data: { type: 'folder', name: 'Proto' } }),
    cmd('image.create', { imageId: 'constructor', parentId: '__proto__', data: { type: 'image', name: 'C', fileId: 'imgFile' } }),
    cmd('tag.create', { scopeKey: 'images', tagId: '__proto__', data: { type: 'tag', name: 'Odd' } }),
    cmd('image.update', { imageId: 'constructor', data: { tagIds: ['__proto__'] } }),
  );
  assert.equal(Object.getPrototypeOf(state.images.items), Object.prototype);
  assert.deepEqual(Object.keys(state.images.items), ['imgFolder', 'img1', 'img2', '__proto__', 'constructor']);
  assert.deepEqual(state.images.items.constructor.tagIds, ['__proto__']);
  assert.equal({}.name, undefined);
  const cleaned = applyCommands({ state, commands: [cmd('image.delete', { imageIds: ['__proto__'] })] }).state;
  assert.deepEqual(Object.keys(cleaned.images.items), ['imgFolder', 'img1', 'img2']);
});

test('folders of every collection carry only type, name and description', async (t) => {
  const cases = [
    ['image', 'imageId', 'fileId'], ['spritesheet', 'spritesheetId', 'jsonData'], ['sound', 'soundId', 'duration'],
    ['video', 'videoId', 'thumbnailFileId'], ['animation', 'animationId', 'animation'], ['particle', 'particleId', 'modules'],
    ['character', 'characterId', 'sprites'], ['font', 'fontId', 'fontFamily'], ['transform', 'transformId', 'rotation'],
    ['color', 'colorId', 'hex'], ['textStyle', 'textStyleId', 'fontId'], ['variable', 'variableId', 'scope'],
    ['layout', 'layoutId', 'elements'], ['control', 'controlId', 'keyboard'], ['file', 'fileId', 'description'],
  ];
  for (const [family, idField, key] of cases) {
    await t.test(family, () => {
      const data = { type: 'folder', name: 'F', [key]: 1 };
      assert.equal(refusal(cmd(`${family}.create`, { [idField]: 'n', data })).message, `payload.data.${key} is not allowed`);
    });
  }
});
