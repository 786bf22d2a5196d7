// Identifiers of projects, items, files and versions: 12 random base58 characters.

export const BASE58_ALPHABET = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz';
export const ID_LENGTH = 12;

export function generateId() {
  const bytes = new Uint8Array(ID_LENGTH * 2);
  let id = '';
  while (id.length < ID_LENGTH) {
    globalThis.crypto.getRandomValues(bytes);
    for (const byte of bytes) {
      // 58 * 4 = 232: dropping bytes from 232 up keeps every character equally likely.
      if (byte < 232 && id.length < ID_LENGTH) id += BASE58_ALPHABET[byte % 58];
    }
  }
  return id;
}

// Base58 digits of a non-negative safe integer, most significant first ("1" for zero).
export function encodeBase58(value) {
  let rest = value;
  let digits = '';
  do {
    digits = BASE58_ALPHABET[rest % 58] + digits;
    rest = Math.floor(rest / 58);
  } while (rest > 0);
  return digits;
}
