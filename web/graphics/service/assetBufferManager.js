// Keeps the bytes (or, for images and videos served by URL, the URL) of every asset handed to the renderer,
// fetched once per key.

const byUrl = (url, type) => typeof url === 'string' && !url.startsWith('blob:') && /^(image|video)\//.test(type ?? '');

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Failed to fetch asset ${url}: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

export function createAssetBufferManager({ fetchAsset = fetchBytes } = {}) {
  const entries = new Map();
  return {
    async load(assetMap) {
      for (const [key, { url, type }] of Object.entries(assetMap ?? {})) {
        if (entries.has(key)) continue;
        entries.set(key, byUrl(url, type)
          ? { url, type, source: 'url' }
          : { buffer: await fetchAsset(url), type, source: 'buffer' });
      }
      return this.getBufferMap();
    },
    getBufferMap: () => Object.fromEntries(entries),
    has: (key) => entries.has(key),
    size: () => entries.size,
    clear: () => entries.clear(),
  };
}
