// Long lists in the immutable state are held in chunks of CHUNK_SIZE entries, so that changing or appending
// one entry copies one small chunk and the chunk list instead of every entry of a long session.

const CHUNK_SIZE = 256;

/** The entries cut into chunks. */
export function chunked(entries) {
  const chunks = [];
  for (let i = 0; i < entries.length; i += CHUNK_SIZE) chunks.push(entries.slice(i, i + CHUNK_SIZE));
  return chunks;
}

export function chunkedLength(chunks) {
  if (chunks.length === 0) return 0;
  return (chunks.length - 1) * CHUNK_SIZE + chunks[chunks.length - 1].length;
}

/** The entry at `index`, or undefined outside the list. */
export function chunkedAt(chunks, index) {
  if (!Number.isInteger(index) || index < 0 || index >= chunkedLength(chunks)) return undefined;
  return chunks[Math.floor(index / CHUNK_SIZE)][index % CHUNK_SIZE];
}

export function appendChunked(chunks, entry) {
  const last = chunks[chunks.length - 1];
  if (last && last.length < CHUNK_SIZE) last.push(entry);
  else chunks.push([entry]);
}

/** Keeps the first `keep` entries. */
export function truncateChunked(chunks, keep) {
  if (keep >= chunkedLength(chunks)) return;
  const chunkCount = Math.ceil(keep / CHUNK_SIZE);
  chunks.length = chunkCount;
  if (keep % CHUNK_SIZE !== 0) chunks[chunkCount - 1].length = keep % CHUNK_SIZE;
}
