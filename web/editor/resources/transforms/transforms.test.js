import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ANCHOR_OPTIONS, buildTransformForm, formValuesToTransform, previewAspectRatio, projectResolution, transformToFormValues } from './transformValues.js';
import { capturedImageFile, previewChoice, transformPreviewElements } from './transformPreview.js';

test('the project resolution bounds the position sliders and shapes the canvas', () => {
  const resolution = projectResolution({ resolution: { width: 1280, height: 720 } });
  const fields = Object.fromEntries(buildTransformForm({ resolution }).fields.map((field) => [field.name, field]));
  assert.deepEqual([fields.x.min, fields.x.max, fields.y.max, fields.scaleX.min, fields.scaleX.max], [0, 1280, 720, 0.1, 3]);
  assert.equal(previewAspectRatio(resolution), '1280 / 720');
  assert.deepEqual(projectResolution({}), { width: 1920, height: 1080 });
  for (const bad of [{ width: 0, height: 720 }, { width: 1280.5, height: 720 }, { width: '1280', height: 720 }, null]) {
    assert.throws(() => projectResolution({ resolution: bad }), { message: 'Project resolution is required and must include positive integer width and height values.' });
  }
  assert.deepEqual(ANCHOR_OPTIONS.find((option) => option.id === 'br').value, { anchorX: 1, anchorY: 1 });
  assert.deepEqual([buildTransformForm({ editMode: true, resolution }).title, buildTransformForm({ resolution }).actions.buttons[0].label], ['Edit Transform', 'Add Transform']);
});

test('form values round trip, with defaults for what is not a number', () => {
  assert.deepEqual(transformToFormValues(), { name: '', description: '', tagIds: [], x: '0', y: '0', scaleX: '1', scaleY: '1', anchor: { anchorX: 0, anchorY: 0 }, rotation: '0' });
  const item = { name: 'Left', description: 'd', tagIds: ['t'], x: 320, y: 700, scaleX: 1.5, scaleY: 0.5, anchorX: 0.5, anchorY: 1 };
  assert.deepEqual(formValuesToTransform(transformToFormValues(item)), { ...item, rotation: 0 });
  // The form has no rotation field: an edit keeps the stored rotation.
  const turned = { ...item, rotation: 45 };
  assert.deepEqual(formValuesToTransform({ ...transformToFormValues(turned), name: 'Turned' }), { ...turned, name: 'Turned' });
  assert.deepEqual(
    formValuesToTransform({ name: '  a ', x: '12.9', y: 'x', scaleX: '', scaleY: '2', anchor: { anchorX: 1, anchorY: 0.5 }, rotation: 'r' }),
    { name: 'a', description: '', tagIds: [], x: 12, y: 0, scaleX: 1, scaleY: 2, anchorX: 1, anchorY: 0.5, rotation: 0 },
  );
});

test('the preview scene: background, target and marker, with and without images', () => {
  const resolution = { width: 1280, height: 720 };
  const transform = { x: 100, y: 50, scaleX: 2, scaleY: 1, anchorX: 0.5, anchorY: 1 };
  const [bg, target, marker] = transformPreviewElements(transform, resolution);
  assert.deepEqual(bg, { id: 'bg', type: 'rect', x: 0, y: 0, width: 1280, height: 720, fill: '#4a4a4a' });
  assert.deepEqual([target.type, target.width, target.fill, target.x, target.scaleX, target.anchorY, target.rotation], ['rect', 200, '#ffffff', 100, 2, 1, 0]);
  assert.deepEqual(marker, { id: 'id1', type: 'rect', x: 85, y: 35, width: 31, height: 31, fill: '#ff0000' });
  const withImages = transformPreviewElements(transform, { width: 1279, height: 719 }, { background: { fileId: 'fb' }, target: { fileId: 'ft', width: 64, height: 0 } });
  assert.deepEqual([withImages[0].src, withImages[0].x, withImages[0].y, withImages[0].width], ['fb', 640, 360, 1279]);
  assert.deepEqual([withImages[1].type, withImages[1].src, withImages[1].width, withImages[1].height], ['sprite', 'ft', 64, 200]);
  assert.equal(previewChoice({}), undefined);
  assert.deepEqual(previewChoice({ targetImageId: 'i' }), { target: { imageId: 'i' } });
});

test('captured data URLs become files or name the fault', () => {
  assert.deepEqual(capturedImageFile('data:image/png;base64,iVBO'), { bytes: Uint8Array.from([0x89, 0x50, 0x4e]), mimeType: 'image/png' });
  assert.deepEqual(capturedImageFile('data:,a%20b'), { bytes: new TextEncoder().encode('a b'), mimeType: 'application/octet-stream' });
  for (const [url, message] of [[undefined, 'Thumbnail image is missing'], ['', 'Thumbnail image is missing'], ['data:image/png;base64', 'Thumbnail image is not a valid data URL'], ['image/png,abc', 'Thumbnail image is not a valid data URL'], ['data:image/png;base64,@@@', 'Thumbnail image is not a valid data URL']]) {
    assert.throws(() => capturedImageFile(url), { message }, String(url));
  }
});
