import { parseAtom } from './condition.js';
import { TovaroParseError } from './errors.js';
import { IDENTIFIER } from './scan.js';

const RESERVED = new Set(['this', 'undefined', 'null', 'true', 'false']);
const EXPECTED_FORMS = '"item in items" or "item, index in items"';

/**
 * Parses loop text "item in items" or "item, index in items"; `word` ("$for" or
 * "$each") names the construct in messages.
 */
export function parseLoopText(text, word) {
  const loop = text.trim().replace(/:$/, '').trim();
  const got = `(got: '${word} ${loop}')`;
  const fail = (reason) => {
    throw new TovaroParseError(`${reason} ${got}`);
  };
  if (loop === 'in' || loop.endsWith(' in')) fail("Missing iterable expression after 'in'");
  const at = loop.indexOf(' in ');
  if (at < 0) fail("Invalid loop syntax - missing 'in' keyword");
  const iterableText = loop.slice(at + 4).trim();
  if (iterableText === '') fail("Missing iterable expression after 'in'");
  const varsText = loop.slice(0, at).trim();
  const names = varsText.split(',').map((name) => name.trim());
  if (names.length > 2) throw new TovaroParseError(`Invalid loop variables: ${varsText}. Expected format: ${EXPECTED_FORMS}`);
  for (const name of names) {
    if (name === '') fail('Invalid loop variable - variable name cannot be empty');
    if (!IDENTIFIER.test(name)) fail('Invalid loop syntax');
    if (RESERVED.has(name)) throw new TovaroParseError(`Reserved variable name: ${name}`);
  }
  return { itemVar: names[0], indexVar: names[1] ?? null, iterable: parseAtom(iterableText) };
}
