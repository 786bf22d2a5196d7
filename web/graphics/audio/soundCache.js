import { audioContext } from './audioContext.js';

/** Decoded sound buffers by key; each key is decoded once. */
export function createSoundCache() {
  const buffers = new Map();
  return {
    async load(key, bytes) {
      if (buffers.has(key)) return;
      try {
        buffers.set(key, await audioContext().decodeAudioData(bytes.slice(0)));
      } catch (error) {
        console.error(`AudioAsset.load: Failed to decode ${key}:`, error);
      }
    },
    getAsset: (key) => buffers.get(key),
    /** Puts an already decoded buffer under a key (generated sounds). */
    put: (key, buffer) => buffers.set(key, buffer),
    remove: (key) => buffers.delete(key),
    keys: () => [...buffers.keys()],
  };
}
