let shared = null;

/** The one browser audio context, created on first use. */
export function audioContext() {
  if (shared) return shared;
  const AudioContextClass = globalThis.AudioContext ?? globalThis.webkitAudioContext;
  if (!AudioContextClass) throw new Error('AudioContext is not available in this environment.');
  shared = new AudioContextClass();
  return shared;
}
