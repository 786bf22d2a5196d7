// A drop in the explorer as the collection's move command: inside a folder goes last, above and below go beside
// the target under the target's parent.
import { isFolder } from './collection.js';

/** {id, parentId, position, positionTargetId} or null when the drop moves nothing. */
export function moveOf({ source, target, position }) {
  const id = source?.id;
  if (!id || !target?.id || id === target.id) return null;
  if (position === 'inside') {
    const receives = isFolder(target) || target.dragOptions?.canReceiveChildren === true;
    return receives ? { id, parentId: target.id, position: 'last' } : null;
  }
  if (position !== 'above' && position !== 'below') return null;
  return { id, parentId: target.parentId ?? null, position: position === 'above' ? 'before' : 'after', positionTargetId: target.id };
}
