// The template's pictures: each file's id, MIME type, size and how it is drawn.
import { fixedId } from './ids.mjs';
import { createRaster, encodeJpeg, encodePng, gradient, paintBox, paintFrame, solid } from './raster.mjs';

const WHITE = [255, 255, 255, 1];
const GOLD = [255, 216, 77, 1];

function picture(width, height, draw) {
  const raster = createRaster(width, height);
  draw(raster);
  return raster;
}

const fill = (rgba) => (raster) => paintBox(raster, solid(rgba));
const rounded = (rgba, radius, frame) => (raster) => {
  const box = { left: 0, top: 0, width: raster.width, height: raster.height, radius };
  paintBox(raster, solid(rgba), box);
  if (frame) paintFrame(raster, solid(frame), box, 3);
};

function titleBackground(raster) {
  paintBox(raster, gradient(raster, [24, 28, 64, 1], [92, 44, 104, 1]));
  paintBox(raster, gradient(raster, [255, 255, 255, 0], [255, 255, 255, 0.12], 'horizontal'), { top: 700, height: 380 });
}

function dialogueBox(raster) {
  paintBox(raster, gradient(raster, [0, 0, 0, 0.15], [0, 0, 0, 0.85]));
}

// The swipe mask: red rises from 0 at the left edge to 255 at the right; the transition reads that channel.
function swipeMask(raster) {
  paintBox(raster, (x) => [(255 * x) / (raster.width - 1), 0, 0, 1]);
}

const IMAGE_FILES = [
  ['options_black_bg', 1920, 1080, fill([0, 0, 0, 1])],
  ['options_white_bg', 1920, 1080, fill(WHITE)],
  ['options_grey_bg', 1920, 1080, fill([96, 96, 104, 1])],
  ['title_background', 1920, 1080, titleBackground],
  ['dialogue_box', 1920, 320, dialogueBox],
  ['dialogue_box_nvl', 1420, 853, rounded([0, 0, 0, 0.7], 24)],
  ['choice_box', 1420, 80, rounded([12, 14, 30, 0.8], 16, [255, 255, 255, 0.6])],
  ['choice_box_activated', 1420, 80, rounded([60, 48, 8, 0.9], 16, GOLD)],
  ['slider_bar', 1160, 40, rounded([255, 255, 255, 0.35], 20)],
  ['slider_bar_hover', 1160, 40, rounded([255, 255, 255, 0.55], 20)],
  ['slider_thumb', 16, 40, rounded(WHITE, 6)],
  ['slider_thumb_hover', 16, 40, rounded(GOLD, 6)],
  ['confirm_box', 1160, 240, rounded([12, 14, 30, 0.92], 20, [255, 255, 255, 0.7])],
  ['slot_idle', 400, 225, rounded([0, 0, 0, 0.5], 12, [255, 255, 255, 0.6])],
  ['slot_selected', 400, 225, rounded([40, 32, 4, 0.6], 12, GOLD)],
  ['swipe', 1908, 1080, swipeMask],
];

// A small picture of the screen with a marker where a transform puts its anchor.
function transformPicture(width, height, transform) {
  return (raster) => {
    paintBox(raster, gradient(raster, [40, 44, 80, 1], [70, 40, 90, 1]));
    const x = (transform.x / 1920) * width;
    const y = (transform.y / 1080) * height;
    const w = width * 0.16;
    const h = height * 0.5;
    paintBox(raster, solid([255, 255, 255, 0.85]), {
      left: x - w * transform.anchorX, top: y - h * transform.anchorY, width: w, height: h, radius: Math.min(w, h) * 0.2,
    });
  };
}

export const TRANSFORMS = [
  ['Bottom Left', 300, 1080, 0.5, 1],
  ['Bottom Center', 960, 1080, 0.5, 1],
  ['Bottom Right', 1620, 1080, 0.5, 1],
  ['Center Center', 960, 540, 0.5, 0.5],
].map(([name, x, y, anchorX, anchorY]) => ({ name, x, y, anchorX, anchorY }));

// Layout thumbnails: a sketch of where each layout puts its parts on the screen.
const LAYOUT_SKETCHES = {
  'Default ADV': [[0, 0.7, 1, 0.3]],
  'Default NVL': [[0.13, 0.1, 0.74, 0.8]],
  'Default Choice': [[0.13, 0.3, 0.74, 0.07], [0.13, 0.42, 0.74, 0.07], [0.13, 0.54, 0.74, 0.07]],
  Title: [[0.4, 0.25, 0.2, 0.08], [0.44, 0.55, 0.12, 0.04], [0.44, 0.62, 0.12, 0.04], [0.44, 0.69, 0.12, 0.04]],
  'Menu Page': [[0.03, 0.1, 0.15, 0.8], [0.22, 0.1, 0.75, 0.8]],
  'Confirm go to title': [[0.2, 0.39, 0.6, 0.22]],
  Load: [[0.1, 0.2, 0.2, 0.2], [0.4, 0.2, 0.2, 0.2], [0.7, 0.2, 0.2, 0.2], [0.1, 0.55, 0.2, 0.2], [0.4, 0.55, 0.2, 0.2], [0.7, 0.55, 0.2, 0.2]],
  Save: [[0.1, 0.2, 0.2, 0.2], [0.4, 0.2, 0.2, 0.2], [0.7, 0.2, 0.2, 0.2], [0.1, 0.55, 0.2, 0.2], [0.4, 0.55, 0.2, 0.2], [0.7, 0.55, 0.2, 0.2]],
  Options: [[0.2, 0.3, 0.6, 0.04], [0.2, 0.45, 0.6, 0.04], [0.2, 0.6, 0.6, 0.04]],
  'Dialogue Menu': [[0.55, 0.93, 0.4, 0.04]],
};
export const LAYOUT_NAMES = Object.keys(LAYOUT_SKETCHES);

function sketch(boxes) {
  return (raster) => {
    paintBox(raster, gradient(raster, [30, 34, 60, 1], [60, 36, 80, 1]));
    for (const [left, top, width, height] of boxes) {
      paintBox(raster, solid([255, 255, 255, 0.75]), {
        left: left * raster.width, top: top * raster.height, width: width * raster.width, height: height * raster.height, radius: 4,
      });
    }
  };
}

function file(label, mimeType, bytes, extra = {}) {
  return { id: fixedId(`file/${label}`), label, mimeType, bytes, ...extra };
}

/** Every drawn file with its bytes; `imageName` ties a picture to the image item that shows it. */
export function drawArtwork() {
  const files = [];
  for (const [name, width, height, draw] of IMAGE_FILES) {
    files.push(file(`image/${name}`, 'image/png', encodePng(picture(width, height, draw)), { imageName: name, width, height }));
  }
  files.push(file('thumbnail/swipe', 'image/png', encodePng(picture(320, 181, swipeMask))));
  for (const transform of TRANSFORMS) {
    files.push(file(`transform-preview/${transform.name}`, 'image/png', encodePng(picture(480, 270, transformPicture(480, 270, transform)))));
    files.push(file(`transform-thumbnail/${transform.name}`, 'image/jpeg', encodeJpeg(picture(160, 90, transformPicture(160, 90, transform)))));
  }
  for (const name of LAYOUT_NAMES) {
    files.push(file(`layout-thumbnail/${name}`, 'image/jpeg', encodeJpeg(picture(320, 180, sketch(LAYOUT_SKETCHES[name])))));
  }
  // Kept in the template though nothing refers to it: a blank screen sketch for new layouts.
  files.push(file('layout-thumbnail/blank', 'image/jpeg', encodeJpeg(picture(320, 180, sketch([])))));
  return files;
}

