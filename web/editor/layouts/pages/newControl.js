// What a new control starts with: one full-screen sprite whose click runs the next line.
import { DEFAULT_SOURCE_RESOLUTION, scaleElementItem, scaleFactors } from '../../layout/index.js';

export function startingControlElements(resolution, generateId) {
  const sprite = {
    type: 'sprite', name: 'Control Sprite', x: 0, y: 0, anchorX: 0, anchorY: 0, scaleX: 1, scaleY: 1, rotation: 0,
    width: 1920, height: 1080, click: { payload: { actions: { nextLine: {} } } },
  };
  const scaled = resolution ? scaleElementItem(sprite, scaleFactors(resolution, DEFAULT_SOURCE_RESOLUTION)) : sprite;
  const id = generateId();
  return { items: { [id]: { ...scaled, id } }, tree: [{ id }] };
}
