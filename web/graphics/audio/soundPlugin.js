// Sounds handed to the audio stage directly, for owners whose stage does not render audio graphs.
export const soundPlugin = Object.freeze({
  type: 'sound',
  add({ audioStage, node }) {
    const start = () => audioStage.add({ id: node.id, url: node.src, loop: node.loop === true, volume: (node.volume ?? 100) / 100 });
    if (node.startDelayMs > 0) return setTimeout(start, node.startDelayMs);
    start();
    return null;
  },
  update({ audioStage, node }) {
    audioStage.add({ id: node.id, url: node.src, loop: node.loop === true, volume: (node.volume ?? 100) / 100 });
  },
  delete({ audioStage, node }) {
    audioStage.remove(node.id);
  },
});
