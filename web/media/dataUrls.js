// Inline data URLs, as asset loading meets them.

const HEADER = /^data:([^;,]*)(;base64)?$/;

export function isDataUrl(url) {
  return typeof url === 'string' && url.startsWith('data:');
}

function splitDataUrl(url) {
  const comma = url.indexOf(',');
  return comma < 0 ? undefined : { header: url.slice(0, comma), payload: url.slice(comma + 1) };
}

export function dataUrlMimeType(url) {
  if (!isDataUrl(url)) return undefined;
  const parts = splitDataUrl(url);
  const match = parts && HEADER.exec(parts.header);
  return match && match[1] !== '' ? match[1] : undefined;
}

// Percent escapes stand for bytes, not characters: %89 is the byte 0x89, not U+0089 encoded as UTF-8.
function percentDecodeToBytes(text) {
  const encoded = new TextEncoder().encode(text);
  const bytes = new Uint8Array(encoded.length);
  let length = 0;
  for (let i = 0; i < encoded.length; i += 1) {
    const hex = encoded[i] === 0x25 && i + 2 < encoded.length ? String.fromCharCode(encoded[i + 1], encoded[i + 2]) : '';
    if (/^[0-9A-Fa-f]{2}$/.test(hex)) {
      bytes[length] = Number.parseInt(hex, 16);
      i += 2;
    } else {
      bytes[length] = encoded[i];
    }
    length += 1;
  }
  return bytes.slice(0, length);
}

function base64ToBytes(text) {
  let binary;
  try {
    binary = atob(text);
  } catch {
    throw new Error('Asset data URL is invalid');
  }
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

export function dataUrlToArrayBuffer(url) {
  if (!isDataUrl(url)) throw new Error('Asset URL is not a data URL');
  const parts = splitDataUrl(url);
  if (!parts) throw new Error('Asset data URL is invalid');
  const bytes = parts.header.includes(';base64') ? base64ToBytes(parts.payload) : percentDecodeToBytes(parts.payload);
  return bytes.buffer;
}
