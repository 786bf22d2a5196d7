// Music and sound effects on the browser's audio graph: every sound through its own gain and panner into
// its channel, every channel through its gain and panner to the speakers, changes ramped linearly.
import { audioContext } from './audioContext.js';
import { parseAudio } from './validateAudio.js';
import { deepEqual } from '../values.js';

const gainOf = (node) => (node.muted ? 0 : node.volume / 100);

/** Ramps an audio parameter linearly from its current value, or sets it at once without a duration. */
function ramp(param, target, durationMs) {
  const now = audioContext().currentTime;
  param.cancelScheduledValues(now);
  if (!durationMs) {
    param.setValueAtTime(target, now);
    return;
  }
  param.setValueAtTime(param.value, now);
  param.linearRampToValueAtTime(target, now + durationMs / 1000);
}

export function createAudioStage({ soundCache }) {
  let context = null;
  let graph = { channels: new Map(), sounds: new Map(), transitions: new Map() };
  const channels = new Map();
  const sounds = new Map();
  const exiting = new Set();
  const direct = new Map();
  const startLog = [];
  let directCount = 0;

  function ctx() {
    if (!context) {
      context = audioContext();
      context.vlmRoot = context.vlmRoot ?? context.createGain();
      context.vlmRoot.connect(context.destination);
    }
    if (context.state === 'suspended') context.resume();
    return context;
  }

  function makeChannel(node, transition) {
    const audio = ctx();
    const gain = audio.createGain();
    const panner = audio.createStereoPanner();
    gain.connect(panner).connect(context.vlmRoot);
    panner.pan.value = node.pan;
    const entry = { node, gain, panner };
    if (transition?.enter) {
      gain.gain.value = transition.enter.from / 100;
      ramp(gain.gain, gainOf(node), transition.enter.duration);
    } else {
      gain.gain.value = gainOf(node);
    }
    return entry;
  }

  function startSource(entry) {
    const { node } = entry;
    const buffer = soundCache.getAsset(node.src);
    entry.waiting = null;
    if (!buffer) {
      console.warn('AudioStage: asset not found', node.src);
      return;
    }
    const source = ctx().createBufferSource();
    source.buffer = buffer;
    source.loop = node.loop;
    source.playbackRate.value = node.playbackRate;
    if (node.loop && node.endAt !== undefined) {
      source.loopStart = node.startAt;
      source.loopEnd = node.endAt;
    }
    source.connect(entry.gain);
    if (!node.loop && node.endAt !== undefined) source.start(0, node.startAt, node.endAt - node.startAt);
    else source.start(0, node.startAt);
    entry.source = source;
    entry.started = true;
    startLog.push(`${node.id}:${node.src}`);
  }

  function scheduleStart(entry) {
    clearTimeout(entry.waiting);
    entry.waiting = setTimeout(() => startSource(entry), entry.node.startDelayMs);
  }

  function outputOf(channelId) {
    return channels.get(channelId)?.gain ?? ctx().vlmRoot;
  }

  function makeSound(node, transition) {
    const audio = ctx();
    const gain = audio.createGain();
    const panner = audio.createStereoPanner();
    panner.pan.value = node.pan;
    gain.connect(panner).connect(outputOf(node.channelId));
    const entry = { node, gain, panner, source: null, started: false, waiting: null };
    if (transition?.enter) {
      gain.gain.value = transition.enter.from / 100;
      ramp(gain.gain, gainOf(node), transition.enter.duration);
    } else {
      gain.gain.value = gainOf(node);
    }
    scheduleStart(entry);
    return entry;
  }

  /** Fades an entry out with its exit transition (no sooner than `atLeastMs`) and then stops it. */
  function retire(entry, transition, atLeastMs = 0) {
    clearTimeout(entry.waiting);
    entry.waiting = null;
    const exit = transition?.exit;
    const duration = Math.max(exit?.duration ?? 0, atLeastMs);
    if (exit) ramp(entry.gain.gain, exit.to / 100, exit.duration);
    const stop = () => {
      exiting.delete(entry);
      entry.source?.stop();
      entry.gain.disconnect();
      entry.panner.disconnect();
    };
    if (duration === 0) {
      stop();
      return;
    }
    exiting.add(entry);
    entry.stopTimer = setTimeout(stop, duration);
  }

  function renderChannels(next) {
    for (const [id, entry] of channels) {
      if (next.channels.has(id)) continue;
      channels.delete(id);
      retire(entry, graph.transitions.get(id));
    }
    for (const [id, node] of next.channels) {
      const entry = channels.get(id);
      if (!entry) {
        channels.set(id, makeChannel(node, next.transitions.get(id)));
        continue;
      }
      if (!deepEqual(entry.node, node)) {
        ramp(entry.gain.gain, gainOf(node), next.transitions.get(id)?.update?.duration);
        entry.panner.pan.value = node.pan;
        entry.node = node;
      }
    }
  }

  function renderSounds(next) {
    for (const [id, entry] of sounds) {
      const node = next.sounds.get(id);
      if (node && node.src === entry.node.src) continue;
      sounds.delete(id);
      const channelExit = entry.node.channelId && !next.channels.has(entry.node.channelId) ? graph.transitions.get(entry.node.channelId)?.exit?.duration : 0;
      retire(entry, graph.transitions.get(id) ?? next.transitions.get(id), channelExit ?? 0);
    }
    for (const [id, node] of next.sounds) {
      const entry = sounds.get(id);
      if (!entry) {
        sounds.set(id, makeSound(node, next.transitions.get(id)));
        continue;
      }
      if (deepEqual(entry.node, node)) continue;
      const before = entry.node;
      entry.node = node;
      ramp(entry.gain.gain, gainOf(node), next.transitions.get(id)?.update?.duration);
      entry.panner.pan.value = node.pan;
      if (node.channelId !== before.channelId) {
        entry.panner.disconnect();
        entry.panner.connect(outputOf(node.channelId));
      }
      if (entry.source) {
        entry.source.loop = node.loop;
        entry.source.playbackRate.value = node.playbackRate;
        if (node.loop && node.endAt !== undefined) {
          entry.source.loopStart = node.startAt;
          entry.source.loopEnd = node.endAt;
        }
      } else if (entry.waiting && node.startDelayMs !== before.startDelayMs) {
        scheduleStart(entry);
      }
    }
  }

  function playDirectEntry(entry) {
    const buffer = soundCache.getAsset(entry.url);
    if (!buffer) {
      console.warn('AudioStage: asset not found', entry.url);
      entry.playing = entry.url;
      if (entry.once) direct.delete(entry.key);
      return;
    }
    const audio = ctx();
    entry.gain = entry.gain ?? audio.createGain();
    entry.gain.connect(audio.vlmRoot);
    entry.gain.gain.value = entry.volume;
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.loop = entry.loop;
    source.connect(entry.gain);
    source.start();
    startLog.push(`${entry.key}:${entry.url}`);
    if (entry.once) source.addEventListener('ended', () => direct.delete(entry.key));
    entry.source = source;
    entry.playing = entry.url;
  }

  return {
    validate: (audio, audioEffects, audioPlugins) => parseAudio(audio, audioEffects, audioPlugins),
    renderGraph({ nextAudio, nextAudioEffects }) {
      const next = parseAudio(nextAudio, nextAudioEffects);
      if (next.channels.size === 0 && next.sounds.size === 0 && channels.size === 0 && sounds.size === 0) {
        graph = next;
        return;
      }
      renderChannels(next);
      renderSounds(next);
      graph = next;
    },
    /** Registers a direct sound (volume 0..1); `tick` starts it. */
    add({ id, url, loop = false, volume = 1, once = false }) {
      const key = `direct:${id}`;
      const entry = direct.get(key) ?? { key };
      direct.set(key, Object.assign(entry, { url, loop, volume, once }));
    },
    remove(id) {
      const entry = direct.get(`direct:${id}`);
      entry?.source?.stop();
      direct.delete(`direct:${id}`);
    },
    getById: (id) => direct.get(`direct:${id}`) ?? sounds.get(id) ?? channels.get(id),
    /** An interface sound (hover, click) played once. */
    playDirect(src, volume) {
      directCount += 1;
      this.add({ id: `ui-${directCount}`, url: src, volume, once: true });
    },
    tick() {
      for (const entry of direct.values()) {
        if (entry.playing === undefined) playDirectEntry(entry);
        else if (entry.playing !== entry.url) {
          entry.source?.stop();
          playDirectEntry(entry);
        } else if (entry.gain) entry.gain.gain.value = entry.volume;
      }
    },
    /** The live state of the graph, for tests and diagnostics. */
    inspect() {
      const describe = (entry) => ({
        id: entry.node.id, src: entry.node.src, gain: entry.gain.gain.value, started: entry.started === true,
        waiting: Boolean(entry.waiting), channelGain: channels.get(entry.node.channelId)?.gain.gain.value ?? 1,
      });
      return {
        sounds: [...sounds.values()].map(describe),
        channels: [...channels.values()].map((entry) => ({ id: entry.node.id, gain: entry.gain.gain.value })),
        exiting: [...exiting].map((entry) => ({ id: entry.node.id, src: entry.node.src, gain: entry.gain.gain.value })),
        started: [...startLog],
      };
    },
    destroy() {
      for (const entry of [...sounds.values(), ...channels.values(), ...exiting]) {
        clearTimeout(entry.waiting);
        clearTimeout(entry.stopTimer);
        entry.source?.stop();
        entry.gain.disconnect();
      }
      for (const entry of direct.values()) entry.source?.stop();
      sounds.clear();
      channels.clear();
      direct.clear();
    },
  };
}
