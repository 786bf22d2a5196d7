// The editor's one sound player over the browser's audio graph: load a sound by URL, play, pause, seek and
// follow the position through events.
export const AUDIO_PROGRESS_INTERVAL_MS = 100;
const END_TOLERANCE_S = 0.1;

const clamp = (value, low, high) => Math.min(Math.max(value, low), high);

export function createAudioService() {
  let context = null;
  let gain = null;
  let buffer = null;
  let duration = 0;
  let playing = false;
  let currentTime = 0;
  let pausePosition = 0;
  let startContextTime = 0;
  let startOffset = 0;
  let source = null;
  let timer = null;
  const listeners = new Map();

  function emit(event, data) {
    for (const handler of [...(listeners.get(event) ?? [])]) {
      try {
        handler(data);
      } catch (error) {
        console.error(`Error in event listener for ${event}:`, error);
      }
    }
  }

  function init() {
    if (context) return;
    context = new AudioContext();
    gain = context.createGain();
    gain.connect(context.destination);
  }

  function livePosition() {
    return clamp(startOffset + (context.currentTime - startContextTime), 0, duration);
  }

  function stopSource() {
    if (!source) return;
    const ending = source;
    source = null;
    ending.onended = null;
    ending.stop();
    ending.disconnect();
  }

  function stopTimer() {
    clearInterval(timer);
    timer = null;
  }

  function startSource(offset) {
    stopSource();
    const started = context.createBufferSource();
    started.buffer = buffer;
    started.connect(gain);
    // Only the running source may end the playback: a source replaced by a seek or stopped is ignored.
    started.onended = () => {
      if (source !== started || !playing) return;
      stop();
      emit('ended');
    };
    started.start(0, offset);
    source = started;
    startContextTime = context.currentTime;
    startOffset = offset;
    stopTimer();
    timer = setInterval(tick, AUDIO_PROGRESS_INTERVAL_MS);
  }

  function tick() {
    if (!playing) return;
    currentTime = livePosition();
    emit('timeupdate', currentTime);
    if (currentTime >= duration - END_TOLERANCE_S) {
      stop();
      emit('ended');
    }
  }

  async function loadAudio(url) {
    try {
      init();
      const response = await fetch(url);
      if (!response.ok) throw new Error(`Failed to fetch audio: ${response.status}`);
      const decoded = await context.decodeAudioData(await response.arrayBuffer());
      if (playing) stop();
      buffer = decoded;
      duration = decoded.duration;
      currentTime = 0;
      pausePosition = 0;
      emit('loaded', { duration });
      return { duration };
    } catch (error) {
      emit('error', error);
      throw error;
    }
  }

  async function play(offset) {
    if (!buffer || playing) return;
    if (context.state === 'suspended') await context.resume();
    if (playing) return;
    playing = true;
    startSource(clamp(offset ?? pausePosition, 0, duration));
    emit('play');
  }

  function pause() {
    if (!playing) return;
    currentTime = livePosition();
    stopSource();
    playing = false;
    pausePosition = currentTime;
    stopTimer();
    emit('pause');
  }

  function stop() {
    if (!playing && currentTime === 0 && pausePosition === 0) return;
    stopSource();
    playing = false;
    currentTime = 0;
    pausePosition = 0;
    startOffset = 0;
    stopTimer();
    emit('pause');
  }

  function seek(time) {
    if (!buffer || !duration) return;
    const position = clamp(Number(time) || 0, 0, duration);
    currentTime = position;
    pausePosition = position;
    if (playing) startSource(position);
    emit('timeupdate', position);
  }

  function setVolume(volume) {
    if (gain) gain.gain.value = clamp(Number(volume) || 0, 0, 1);
  }

  function cleanup() {
    stopTimer();
    stopSource();
    playing = false;
    if (context && context.state !== 'closed') context.close();
    context = null;
    gain = null;
    buffer = null;
    duration = 0;
  }

  return {
    init,
    cleanup,
    loadAudio,
    play,
    pause,
    stop,
    seek,
    setVolume,
    getCurrentTime: () => (playing ? livePosition() : currentTime),
    getDuration: () => duration,
    isPlaying: () => playing,
    isLoaded: () => buffer !== null,
    getVolume: () => (gain ? gain.gain.value : 1),
    on(event, handler) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(handler);
    },
    off(event, handler) {
      listeners.get(event)?.delete(handler);
    },
  };
}
