// The one write of the autosave loop: create the animation on the first write, update it after that.
import { serialiseAnimation } from './serialise.js';

const messageOf = (result) => (typeof result?.error === 'string' ? result.error : result?.error?.message);

/** `getEdited()` gives the editor's state; `onCreated(id)` switches the page to the stored animation. */
export function createAnimationWriter({ projectService, getEdited, animationId, parentId, onCreated = () => {} }) {
  let id = animationId;
  return async function write() {
    const { name, description, animation } = serialiseAnimation(getEdited());
    if (id) {
      const result = await projectService.updateAnimation({ animationId: id, data: { name, description, animation } });
      if (result?.valid === false) throw new Error(messageOf(result) ?? 'Failed to update animation.');
      return;
    }
    const newId = projectService.createId();
    const result = await projectService.createAnimation({
      animationId: newId, data: { type: 'animation', name, description, animation }, parentId: parentId ?? undefined, position: 'last',
    });
    if (typeof result !== 'string') throw new Error(messageOf(result) ?? 'Failed to create animation.');
    id = result;
    onCreated(result);
  };
}
