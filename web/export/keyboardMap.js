// The global keyboard map as the renderer takes it: normalised key names, each with a keydown and a keyup part.
import { normalizeKeyName } from './controls.js';

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

const partPayload = (part) => (isObject(part?.payload) ? part.payload : { actions: part?.actions });

function normalizeEntry(entry) {
  if (!isObject(entry)) return { keydown: { payload: {} } };
  if (entry.keydown === undefined && entry.keyup === undefined) {
    const own = isObject(entry.payload) ? entry.payload : undefined;
    return { keydown: { payload: own ?? (entry.actions !== undefined ? { actions: entry.actions } : {}) } };
  }
  const out = {};
  if (entry.keydown !== undefined) out.keydown = { payload: partPayload(entry.keydown) };
  if (entry.keyup !== undefined) out.keyup = { payload: partPayload(entry.keyup) };
  return out;
}

export function normalizeKeyboardMap(keyboard) {
  if (!isObject(keyboard)) return keyboard;
  const out = {};
  for (const [key, entry] of Object.entries(keyboard)) out[normalizeKeyName(key)] = normalizeEntry(entry);
  return out;
}

/** The render state with its global keyboard map normalised (the state itself is not changed). */
export function withNormalizedKeyboard(renderState) {
  if (!isObject(renderState?.global?.keyboard)) return renderState;
  return { ...renderState, global: { ...renderState.global, keyboard: normalizeKeyboardMap(renderState.global.keyboard) } };
}
