// Fixed ids of the template: 12 base58 characters derived from a label, so every run names things alike.
import { createHash } from 'node:crypto';

const ALPHABET = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz';
const seen = new Map();

export function fixedId(label) {
  const digest = createHash('sha256').update(`velmora-template/${label}`).digest();
  let id = '';
  for (const byte of digest) {
    if (byte < 232) id += ALPHABET[byte % 58];
    if (id.length === 12) break;
  }
  const owner = seen.get(id);
  if (owner !== undefined && owner !== label) throw new Error(`id clash between ${owner} and ${label}`);
  seen.set(id, label);
  return id;
}

/** Ids of the template's items by collection and name. */
export const ref = new Proxy({}, { get: (_, kind) => (name) => fixedId(`${String(kind)}/${name}`) });
