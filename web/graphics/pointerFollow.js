// Following a pressed pointer until its release. The window's events are used rather than the stage's, so that a
// drag goes on while the pointer is outside the canvas and no stage-wide hit testing is needed.
import { Point } from 'pixi.js';

/**
 * From a press until the release, calls `onMove(point)` with the pointer's stage position on every movement and
 * `onEnd()` once at the release (or a cancelled pointer).
 */
export function followPointer(context, onMove, onEnd = () => {}) {
  const events = context.app.renderer.events;
  const move = (event) => {
    const point = new Point();
    events.mapPositionToPoint(point, event.clientX, event.clientY);
    onMove(point);
  };
  const end = () => {
    window.removeEventListener('pointermove', move);
    window.removeEventListener('pointerup', end);
    window.removeEventListener('pointercancel', end);
    onEnd();
  };
  window.addEventListener('pointermove', move);
  window.addEventListener('pointerup', end);
  window.addEventListener('pointercancel', end);
}
