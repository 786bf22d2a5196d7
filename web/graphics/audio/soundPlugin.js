// Sounds handed to the audio stage directly, for owners whose stage does not render audio graphs.
const waiting = new WeakMap();

const timersOf = (audioStage) => {
  if (!waiting.has(audioStage)) waiting.set(audioStage, new Map());
  return waiting.get(audioStage);
};

const register = (audioStage, node) =>
  audioStage.add({ id: node.id, url: node.src, loop: node.loop === true, volume: (node.volume ?? 100) / 100 });

export const soundPlugin = Object.freeze({
  type: 'sound',
  /** Adds the sound after its start delay; a delete before then cancels it. */
  add({ audioStage, node }) {
    if (!(node.startDelayMs > 0)) {
      register(audioStage, node);
      return;
    }
    const timers = timersOf(audioStage);
    timers.set(node.id, setTimeout(() => {
      timers.delete(node.id);
      register(audioStage, node);
    }, node.startDelayMs));
  },
  /** A sound still waiting to start waits again with its new settings. */
  update({ audioStage, node }) {
    if (!timersOf(audioStage).has(node.id)) {
      register(audioStage, node);
      return;
    }
    soundPlugin.delete({ audioStage, node });
    soundPlugin.add({ audioStage, node });
  },
  delete({ audioStage, node }) {
    const timers = timersOf(audioStage);
    clearTimeout(timers.get(node.id));
    timers.delete(node.id);
    audioStage.remove(node.id);
  },
});
