// Sound decoding for the editor's previews: its own audio context (made on demand, closed when nothing is
// left), in-flight decodes shared per key, and results of decodes started before a `clear` ignored.

export function createManagedSoundDecoder({ createContext = () => new AudioContext() } = {}) {
  const buffers = new Map();
  const inFlight = new Map();
  let context = null;
  let generation = 0;

  const contextForDecoding = () => {
    context ??= createContext();
    return context;
  };

  async function closeWhenEmpty() {
    if (buffers.size > 0 || inFlight.size > 0 || !context) return;
    const closing = context;
    context = null;
    try {
      await closing.close();
    } catch (error) {
      console.error('[graphicsService] Failed to close managed audio decode context', error);
    }
  }

  function decode(key, bytes) {
    if (buffers.has(key)) return Promise.resolve(buffers.get(key));
    if (inFlight.has(key)) return inFlight.get(key);
    const started = generation;
    const copy = bytes instanceof ArrayBuffer ? bytes.slice(0) : new Uint8Array(bytes).slice().buffer;
    const pending = contextForDecoding().decodeAudioData(copy)
      .then((buffer) => {
        if (started === generation) buffers.set(key, buffer);
        return buffer;
      })
      .finally(() => {
        if (inFlight.get(key) === pending) inFlight.delete(key);
      });
    inFlight.set(key, pending);
    return pending;
  }

  function unload(key) {
    buffers.delete(key);
    void closeWhenEmpty();
  }

  function clear() {
    generation += 1;
    buffers.clear();
    inFlight.clear();
    void closeWhenEmpty();
  }

  function stats(key) {
    const buffer = buffers.get(key);
    if (!buffer) return undefined;
    return {
      duration: buffer.duration,
      channels: buffer.numberOfChannels,
      sampleRate: buffer.sampleRate,
      estimatedBytes: buffer.length * buffer.numberOfChannels * 4,
    };
  }

  return {
    decode,
    getAsset: (key) => buffers.get(key),
    has: (key) => buffers.has(key),
    keys: () => [...buffers.keys()],
    unload,
    remove: unload,
    clear,
    reset: clear,
    stats,
  };
}
