// Turning the package's assets into object URLs: raw files typed by the manifest or by their leading bytes,
// diced images redrawn from their atlases.
import { fileTypeFromBuffer } from 'file-type/core';
import { resolveAssetMime } from './assetMime.js';
import { rebuildDicedImage } from './dicedImage.js';
import { readPackageBin } from './packageBin.js';

async function rawAssetUrl(entry) {
  const detected = await fileTypeFromBuffer(entry.buffer);
  const type = resolveAssetMime({ bundleMime: entry.mime, detectedMime: detected?.mime });
  return { url: URL.createObjectURL(new Blob([entry.buffer], { type })), type, size: entry.size };
}

export async function decodeBundleAssets(bytes) {
  const bundle = readPackageBin(bytes);
  const atlasCache = new Map();
  const assets = {};
  for (const [id, entry] of Object.entries(bundle.assets)) {
    assets[id] = entry.encoding === 'diced-image'
      ? await rebuildDicedImage({ asset: entry, atlases: bundle.atlases, atlasCache })
      : await rawAssetUrl(entry);
  }
  return { assets, instructions: bundle.instructions };
}
