import { parseAnimations } from './animation/validateAnimations.js';
import { isObject } from './values.js';

const LISTS = ['elements', 'animations', 'audio', 'audioEffects'];

/** Checks the render state's shape; missing lists count as empty. Returns the lists and `global`. */
export function validateRenderState(state) {
  if (!isObject(state)) throw new Error('Input error: render state must be an object.');
  if (Object.hasOwn(state, 'transitions')) throw new Error('Input error: `transitions` is no longer supported. Use `animations` instead.');
  const lists = {};
  for (const name of LISTS) {
    const value = state[name] ?? [];
    if (!Array.isArray(value)) throw new Error(`Input error: \`${name}\` must be an array.`);
    lists[name] = value;
  }
  return {
    id: state.id,
    elements: lists.elements,
    animations: parseAnimations(lists.animations),
    audio: lists.audio,
    audioEffects: lists.audioEffects,
    global: isObject(state.global) ? state.global : {},
  };
}

/** Parses a list of elements with the parser plugin of each type. */
export function parseElements(elements, parserPlugins, state) {
  return elements.map((element) => {
    if (!isObject(element)) throw new Error('Input Error: every element must be an object.');
    const plugin = parserPlugins[element.type];
    if (!plugin) throw new Error(`No parser plugin found for element type: ${element.type} (id: ${element.id})`);
    return plugin.parse(element, { state, parserPlugins });
  });
}
