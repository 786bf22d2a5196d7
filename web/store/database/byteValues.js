// Recognising the shapes in which raw bytes reach the page (typed arrays, buffers, plain lists, Node's Buffer
// JSON, digit-keyed objects) and the JSON payloads stored as UTF-8 bytes.

function isByte(value) {
  return Number.isInteger(value) && value >= 0 && value <= 255;
}

function byteList(value) {
  return Array.isArray(value) && value.every(isByte) ? Uint8Array.from(value) : undefined;
}

function digitKeyedBytes(value) {
  const keys = Object.keys(value);
  if (keys.length === 0 || !keys.every((key) => /^\d+$/.test(key))) return undefined;
  const ordered = keys.map(Number).sort((a, b) => a - b).map((key) => value[key]);
  return byteList(ordered);
}

/** The bytes of a byte-like value, or undefined when it is none. */
export function toByteArray(value) {
  if (value instanceof Uint8Array) return value;
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  if (Array.isArray(value)) return byteList(value);
  if (value === null || typeof value !== 'object') return undefined;
  if (value.type === 'Buffer' && Array.isArray(value.data)) return byteList(value.data);
  if (Array.isArray(value.bytes)) return byteList(value.bytes);
  return digitKeyedBytes(value);
}

/** The JSON text of a payload; stored as its UTF-8 bytes. */
export function payloadText(payload) {
  let text;
  try {
    text = JSON.stringify(payload);
  } catch {
    text = undefined;
  }
  if (typeof text !== 'string') throw new Error('payload must be JSON-serializable');
  return text;
}

export function decodePayload(stored) {
  if (typeof stored === 'string') return JSON.parse(stored);
  const bytes = toByteArray(stored);
  if (bytes === undefined) throw new Error('payload must be stored as text or bytes');
  return JSON.parse(new TextDecoder().decode(bytes));
}

/** Integer reading of stored columns: leading decimal digits, else the fallback. */
export function parseIntegerOr(value, fallback = 0) {
  // Integer columns arrive as numbers: one that is already a safe integer is its own reading (-0 reads as 0),
  // without a round trip through its text for each column of each row.
  if (Number.isSafeInteger(value)) return value || 0;
  if (value === null || value === undefined) return fallback;
  if (typeof value === 'bigint') return Number(value);
  const number = Number.parseInt(String(value), 10);
  return Number.isNaN(number) ? fallback : number;
}
