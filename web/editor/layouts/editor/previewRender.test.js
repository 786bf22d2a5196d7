// What the preview data adds to the drawn layout: slot dates the date texts can format, the background
// behind the layout, and the image references whose files are loaded.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { formatDate } from '../../../runtime/templateFunctions.js';
import { defaultPreview } from './previewData.js';
import { namesPreviewImage, previewImageReferences, previewTemplateData, withPreviewBackground } from './previewRender.js';

test('a slot date becomes the saved time its date text formats; an empty or unreadable date none', () => {
  const preview = { ...defaultPreview('save-load'), saveSlots: [{ slotId: 1, date: '2026-03-10 18:00' }, { slotId: 2, date: '' }, { slotId: 3, date: 'soon' }] };
  const slots = previewTemplateData(preview).saveSlots;
  assert.deepEqual(slots.map((slot) => formatDate(slot.savedAt)), ['10/03/2026 - 18:00', '', '']);
  assert.equal(slots[0].date, '2026-03-10 18:00');
  assert.ok(slots.every((slot) => !('image' in slot) || slot.image === undefined), 'a slot without an image names none');
  assert.equal(preview.saveSlots[0].savedAt, undefined, 'the preview itself stays as stored');
});

test('the background sprite goes behind the layout over the whole resolution, only when chosen', () => {
  const elements = [{ id: 'box', type: 'container' }];
  const resolution = { width: 1280, height: 720 };
  assert.equal(withPreviewBackground(elements, { backgroundImageId: null }, resolution), elements);
  const [background, box] = withPreviewBackground(elements, { backgroundImageId: 'img1' }, resolution);
  assert.deepEqual([background.type, background.imageId, background.x, background.y, background.width, background.height], ['sprite', 'img1', 0, 0, 1280, 720]);
  assert.equal(box, elements[0]);
});

test('the images the preview names are loaded; image fields ask for a load', () => {
  const preview = { backgroundImageId: 'bg', saveSlots: [{ image: 's1' }, { image: null }, { image: 's3' }] };
  assert.deepEqual(previewImageReferences(preview), [{ imageId: 'bg' }, { imageId: 's1' }, { imageId: 's3' }]);
  assert.deepEqual(['backgroundImageId', 'slot.2.image', 'slot.2.date', 'choice.count'].map(namesPreviewImage), [true, true, false, false]);
});
