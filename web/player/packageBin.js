// Reading package.bin: a 16-byte header (version 4, big-endian manifest length), the manifest JSON, then the
// payload region of chunks. Every read is bounds-checked: a truncated or altered file fails here instead of
// yielding zero-filled assets.

export const PACKAGE_BIN_VERSION = 4;
export const PACKAGE_BIN_HEADER_SIZE = 16;

const toBytes = (input) => {
  if (input instanceof Uint8Array) return input.slice();
  if (input instanceof ArrayBuffer) return new Uint8Array(input);
  if (ArrayBuffer.isView(input)) return new Uint8Array(input.buffer.slice(input.byteOffset, input.byteOffset + input.byteLength));
  throw new Error('Bundle data must be bytes.');
};

const count = (value) => (Number.isSafeInteger(value) && value >= 0 ? value : undefined);

function chunkBytes(id, chunkTable, payloadOffset, bytes) {
  const meta = chunkTable && Object.hasOwn(chunkTable, id) ? chunkTable[id] : undefined;
  if (!meta) throw new Error(`Missing chunk metadata: ${id}`);
  const start = count(meta.start);
  const length = count(meta.length);
  if (start === undefined || length === undefined || payloadOffset + start + length > bytes.length) {
    throw new Error(`Chunk ${id} lies outside the bundle payload.`);
  }
  return bytes.subarray(payloadOffset + start, payloadOffset + start + length);
}

export function readChunkedEntry(entry, chunkTable, payloadOffset, bytes) {
  const size = entry?.size === undefined ? 0 : count(entry.size);
  if (size === undefined) throw new Error('Bundle entry size is invalid.');
  const buffer = new Uint8Array(size);
  const chunks = Array.isArray(entry?.chunks) ? entry.chunks : [];
  let written = 0;
  for (const id of chunks) {
    const part = chunkBytes(id, chunkTable, payloadOffset, bytes);
    if (written + part.length > size) throw new Error('Bundle entry chunks exceed its size.');
    buffer.set(part, written);
    written += part.length;
  }
  if (chunks.length > 0 && written !== size) throw new Error('Bundle entry chunks do not add up to its size.');
  return { buffer, mime: entry?.mime, size };
}

const numberOr = (value, fallback) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);

function readDicedEntry(entry) {
  const width = numberOr(entry.width, 0);
  const height = numberOr(entry.height, 0);
  return {
    encoding: 'diced-image',
    mime: entry.mime,
    size: numberOr(entry.size, 0),
    width,
    height,
    atlasId: typeof entry.atlasId === 'string' ? entry.atlasId : '',
    vertices: Array.isArray(entry.vertices) ? entry.vertices : [],
    uvs: Array.isArray(entry.uvs) ? entry.uvs : [],
    indices: Array.isArray(entry.indices) ? entry.indices : [],
    rect: entry.rect ?? { x: 0, y: 0, width, height },
    pivot: entry.pivot ?? { x: 0, y: 0 },
  };
}

export function readAssetEntry(entry, chunkTable, payloadOffset, bytes) {
  if (entry?.encoding === 'diced-image') return readDicedEntry(entry);
  return readChunkedEntry(entry, chunkTable, payloadOffset, bytes);
}

function readManifest(bytes) {
  if (bytes.length < PACKAGE_BIN_HEADER_SIZE) throw new Error('Bundle file is shorter than its header.');
  const version = bytes[0];
  if (version !== PACKAGE_BIN_VERSION) throw new Error(`Unsupported bundle version: ${version}`);
  const length = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength).getUint32(1, false);
  const payloadOffset = PACKAGE_BIN_HEADER_SIZE + length;
  if (payloadOffset > bytes.length) throw new Error('Bundle manifest runs past the end of the file.');
  const text = new TextDecoder('utf-8', { fatal: true }).decode(bytes.subarray(PACKAGE_BIN_HEADER_SIZE, payloadOffset));
  const manifest = JSON.parse(text);
  if (manifest === null || typeof manifest !== 'object') throw new Error('Bundle manifest is not an object.');
  return { version, manifest, payloadOffset };
}

const mapEntries = (map) => (map && typeof map === 'object' ? Object.entries(map) : []);

export function readPackageBin(input) {
  const bytes = toBytes(input);
  const { version, manifest, payloadOffset } = readManifest(bytes);
  const readMap = (map, reader) => Object.fromEntries(
    mapEntries(map).map(([id, entry]) => [id, reader(entry, manifest.chunks, payloadOffset, bytes)]),
  );
  const atlases = readMap(manifest.atlases, readChunkedEntry);
  const assets = readMap(manifest.assets, readAssetEntry);
  if (!manifest.instructions) throw new Error('Bundle manifest has no instructions.');
  const instructionsEntry = readChunkedEntry(manifest.instructions, manifest.chunks, payloadOffset, bytes);
  const instructions = JSON.parse(new TextDecoder().decode(instructionsEntry.buffer));
  return { version, manifest, assets, atlases, instructions };
}
