// Single-key commands of block mode, including the two-key sequences "c" + digit and "d" "d".
export const DELETE_SEQUENCE_MS = 1200;

const ALT_COMMANDS = {
  ArrowDown: { type: 'swapLine', direction: 'down' }, KeyJ: { type: 'swapLine', direction: 'down' },
  ArrowUp: { type: 'swapLine', direction: 'up' }, KeyK: { type: 'swapLine', direction: 'up' },
};

function singleKey({ key, shiftKey }) {
  if (key === 'ArrowUp' || key === 'k') return { type: 'move', step: -1 };
  if (key === 'ArrowDown' || key === 'j') return { type: 'move', step: 1 };
  if (key === 'Enter' || (key === 'A' && shiftKey)) return { type: 'edit', at: 'end' };
  if (key === 'i' || key === 'I') return { type: 'edit', at: 'start' };
  if (key === 'o') return { type: 'newLine', position: 'after' };
  if (key === 'O') return { type: 'newLine', position: 'before' };
  if (key === 'p' || key === 'P') return { type: 'preview' };
  if (key === 'c' || key === 'd') return { type: 'prefix' };
  return null;
}

/** Returns a reader of key events giving a command ({type, ...}), {type: 'consumed'} or null. */
export function createBlockKeyReader(now = () => Date.now()) {
  let pending = null;
  return (event) => {
    if (event.ctrlKey || event.metaKey) return null;
    if (event.altKey) return ALT_COMMANDS[event.code] ?? ALT_COMMANDS[event.key] ?? null;
    const previous = pending;
    pending = null;
    if (previous?.key === 'c') return /^[0-9]$/.test(event.key) ? { type: 'character', shortcut: event.key } : { type: 'consumed' };
    if (previous?.key === 'd' && event.key === 'd' && now() - previous.at <= DELETE_SEQUENCE_MS) return { type: 'deleteLine' };
    const command = singleKey(event);
    if (command?.type === 'prefix') pending = { key: event.key, at: now() };
    return command;
  };
}
