// Keyboard navigation of a resource page's explorer, and the group view's zoom keys.
import { flag } from '../../../ui/library/composites/composite.js';

const TYPING = new Set(['INPUT', 'TEXTAREA', 'SELECT', 'BUTTON', 'A', 'LMCR-INPUT', 'LMCR-TEXTAREA', 'LMCR-BUTTON']);

/** The innermost focused element, across shadow roots. */
function focusedElement(event) {
  const path = event.composedPath?.() ?? [event.target];
  return path.find((node) => node?.nodeType === 1) ?? null;
}

export function isTyping(event) {
  const element = focusedElement(event);
  return Boolean(element && (TYPING.has(element.tagName) || element.isContentEditable));
}

/** What a key asks of the explorer: {kind: "move", direction, distance, clamp} | {kind: "expand", expanded} | {kind: "enter"} | null. */
export function explorerKeyOf(event) {
  if (event.altKey || event.metaKey) return null;
  if (event.ctrlKey) {
    const key = event.key.toLowerCase();
    if (key === 'd') return { kind: 'move', direction: 'next', distance: 10, clamp: true };
    if (key === 'u') return { kind: 'move', direction: 'previous', distance: 10, clamp: true };
    return null;
  }
  switch (event.key) {
    case 'ArrowDown': case 'j': return { kind: 'move', direction: 'next', distance: 1 };
    case 'ArrowUp': case 'k': return { kind: 'move', direction: 'previous', distance: 1 };
    case 'ArrowRight': case 'l': return { kind: 'expand', expanded: true };
    case 'ArrowLeft': case 'h': return { kind: 'expand', expanded: false };
    case 'Enter': return { kind: 'enter' };
    default: return null;
  }
}

/** "in", "out" or null for the group view's zoom keys. */
export function zoomKeyOf(event) {
  if (event.altKey || event.ctrlKey || event.metaKey) return null;
  if (event.key === '+' || event.code === 'NumpadAdd' || (event.shiftKey && event.code === 'Equal')) return 'in';
  if (event.key === '-' || event.code === 'Minus' || event.code === 'NumpadSubtract') return 'out';
  return null;
}

/** Zooms `groupView` by a zoom key when it shows zoom controls (else the key passes); true when the key was used. */
export function zoomGroupView(event, groupView) {
  const zoom = zoomKeyOf(event);
  if (!zoom || isTyping(event) || !groupView || !flag(groupView.showZoomControls)) return false;
  event.preventDefault();
  if (zoom === 'in') groupView.zoomIn?.();
  else groupView.zoomOut?.();
  return true;
}

/** `getExplorer()` gives the explorer element; returns the scope's keydown handler (true when the key was used). */
export function createKeyboardScope({ getExplorer, isNavigationBlocked = () => false, onEnterKey = () => {}, resolveSelectedItemId }) {
  return function handleKeyDown(event) {
    if (isTyping(event) || isNavigationBlocked()) return false;
    const action = explorerKeyOf(event);
    const explorer = getExplorer();
    if (!action || !explorer) return false;
    event.preventDefault();
    const selected = explorer.getSelectedItem();
    const selectedId = resolveSelectedItemId?.() ?? selected?.id;
    if (action.kind === 'move') {
      explorer.navigateSelection({ direction: selectedId ? action.direction : 'first', distance: action.distance, clamp: action.clamp });
    } else if (!selectedId && action.kind !== 'enter') {
      explorer.navigateSelection({ direction: 'first' });
    } else if (action.kind === 'expand') {
      explorer.setSelectedFolderExpanded({ expanded: action.expanded });
    } else if (selected && !selected.isFolder) {
      onEnterKey(selected);
    }
    event.currentTarget?.focus?.();
    return true;
  };
}
