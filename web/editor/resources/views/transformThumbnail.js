// vlm-transform-thumbnail: a transform drawn small: a white 300 by 300 box scaled, rotated about its anchor and
// placed at the transform's position, scaled from the project's resolution to the canvas.
import { composite } from '../../../ui/library/composites/composite.js';

const BOX = 300;
const numberOr = (value, fallback) => (Number.isFinite(Number(value)) && value !== null && value !== '' ? Number(value) : fallback);

/** The box's drawing on a canvas of `width` x `height` for the project `resolution`. */
export function transformDrawing(item, resolution, width, height) {
  const scaleX = numberOr(item?.scaleX, 1);
  const scaleY = numberOr(item?.scaleY, 1);
  const ratioX = width / numberOr(resolution?.width, 1920);
  const ratioY = height / numberOr(resolution?.height, 1080);
  const boxWidth = BOX * scaleX * ratioX;
  const boxHeight = BOX * scaleY * ratioY;
  return {
    x: numberOr(item?.x, 0) * ratioX,
    y: numberOr(item?.y, 0) * ratioY,
    angle: (numberOr(item?.rotation, 0) * Math.PI) / 180,
    left: -numberOr(item?.anchorX, 0) * boxWidth,
    top: -numberOr(item?.anchorY, 0) * boxHeight,
    boxWidth,
    boxHeight,
    marker: 50 * Math.min(scaleX, scaleY) * Math.min(ratioX, ratioY),
  };
}

function draw(deps) {
  const canvas = deps.refs.canvas;
  const context = canvas?.getContext?.('2d');
  if (!context) return;
  const width = Math.max(1, Math.round(numberOr(deps.props.w, 320)));
  const height = Math.max(1, Math.round(numberOr(deps.props.h, 180)));
  canvas.width = width;
  canvas.height = height;
  // Drawn at its own size, never wider than the box it sits in, in the screen's shape.
  canvas.style.setProperty('width', `${width}px`);
  canvas.style.setProperty('aspect-ratio', String(deps.props.canvasAspectRatio ?? '16 / 9'));
  const shape = transformDrawing(deps.props.item, deps.props.resolution, width, height);
  context.fillStyle = '#4A4A4A';
  context.fillRect(0, 0, width, height);
  context.save();
  context.translate(shape.x, shape.y);
  context.rotate(shape.angle);
  context.fillStyle = '#FFFFFF';
  context.fillRect(shape.left, shape.top, shape.boxWidth, shape.boxHeight);
  context.strokeStyle = '#666666';
  context.strokeRect(shape.left, shape.top, shape.boxWidth, shape.boxHeight);
  context.fillStyle = '#ff0000';
  context.fillRect(-shape.marker / 2, -shape.marker / 2, shape.marker, shape.marker);
  context.restore();
}

export const transformThumbnail = composite({
  name: 'vlm-transform-thumbnail',
  props: ['item', 'resolution', 'canvasAspectRatio', 'w', 'h'],
  template: [{ 'canvas#canvas class=canvas': [] }],
  refs: { canvas: {} },
  styles: { '.canvas': { display: 'block', 'max-width': '100%', height: 'auto' } },
  handlers: {
    handleAfterMount: (deps) => draw(deps),
    handleOnUpdate: (deps) => {
      deps.render();
      draw(deps);
    },
  },
});
