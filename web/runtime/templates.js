// Conditions and payload texts go through the template library; parsed forms are cached because the
// same story texts and conditions are evaluated again on every visit.
import { parse, render } from '../tovaro/index.js';

const FUNCTIONS = { now: () => Date.now() };
const MAX_CACHED_TEXTS = 2000;

const parsedConditions = new WeakMap();
const parsedTexts = new Map();

/** Whether a semantic JSON condition holds against the data. Text conditions are refused. */
export function conditionHolds(when, data) {
  if (typeof when === 'string') throw new Error('String condition expressions are not supported; use semantic JSON conditions');
  if (when === null || typeof when !== 'object') return Boolean(when);
  let node = parsedConditions.get(when);
  if (!node) {
    node = parse({ $when: when, holds: true });
    parsedConditions.set(when, node);
  }
  return render(node, data, { functions: FUNCTIONS }).holds === true;
}

/** Renders one text; a text made of a single "${...}" yields the value itself. */
export function renderText(text, data) {
  let node = parsedTexts.get(text);
  if (!node) {
    if (parsedTexts.size >= MAX_CACHED_TEXTS) parsedTexts.clear();
    node = parse(text);
    parsedTexts.set(text, node);
  }
  return render(node, data, { functions: FUNCTIONS });
}
