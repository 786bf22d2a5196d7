// Tovaro: JSON templates with interpolation, conditions, loops and partials.
import { parse } from './parser.js';
import { render } from './renderer.js';

export { TovaroParseError, TovaroRenderError } from './errors.js';
export { RenderMemo } from './memo.js';
export { NodeType, BinaryOp, UnaryOp } from './nodes.js';
export { parse, render };

/** Parses the template and every partial, then renders; `now` is always available unless overridden. */
export function parseAndRender(template, data, { functions = {}, partials = {} } = {}) {
  const allFunctions = { now: () => Date.now(), ...functions };
  const parsedPartials = Object.fromEntries(Object.entries(partials).map(([name, partial]) => [name, parse(partial)]));
  return render(parse(template), data, { functions: allFunctions, partials: parsedPartials });
}
