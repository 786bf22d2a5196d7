// Whether a layout or control may be deleted: nothing in scenes, layouts or controls may refer to it (a menu
// layout pushed by the title layout's buttons counts), and from a card the last dialogue or choice layout of
// its type must stay.
import { checkCanDeleteResourceItem } from '../../resources/engine/deletionGuard.js';
import { layoutTypeLabel, layoutTypeOf } from './layoutTypes.js';

const KEPT_TYPES = ['dialogue-adv', 'dialogue-nvl', 'choice'];

function lastOfItsType(layouts, itemId) {
  const items = layouts?.items ?? {};
  const type = layoutTypeOf(items[itemId]);
  if (items[itemId]?.type !== 'layout' || !KEPT_TYPES.includes(type)) return undefined;
  const others = Object.entries(items).some(([id, item]) => id !== itemId && item?.type === 'layout' && layoutTypeOf(item) === type);
  if (others) return undefined;
  const label = layoutTypeLabel(type);
  return `Cannot delete the last ${label} layout. At least one ${label} layout must remain.`;
}

/** {canDelete: true} or {canDelete: false, message}. `fromCard` adds the last-of-its-type rule for layouts. */
export async function checkLayoutOrControlDeletion({ projectService, state, resourceType, itemId, fromCard = false }) {
  const usage = await checkCanDeleteResourceItem({ projectService, state, resourceType, itemId });
  if (!usage.canDelete) return usage;
  const last = resourceType === 'layouts' && fromCard ? lastOfItsType(state.layouts, itemId) : undefined;
  return last ? { canDelete: false, reason: 'last-of-type', message: last } : { canDelete: true };
}
