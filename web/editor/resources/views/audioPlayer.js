// vlm-audio-player: plays one project sound through the audio service with play/pause, a seekable progress
// bar, the time, and a close cross that stops the sound and emits "audio-player-close".
import { composite, flag, send, textOf } from '../../../ui/library/composites/composite.js';
import { formatSoundDuration } from '../sounds/soundValues.js';

const EVENTS = ['timeupdate', 'play', 'pause', 'ended', 'loaded', 'error'];
const listening = new WeakMap(); // store -> {event: handler}

const timeText = (seconds) => formatSoundDuration(Number.isFinite(seconds) && seconds > 0 ? seconds : 0);

/** The fraction of the bar's width at the pointer, clamped to 0..1. */
export function seekFraction(clientX, { left, width }) {
  if (!(width > 0)) return 0;
  return Math.min(1, Math.max(0, (clientX - left) / width));
}

function stopListening(deps) {
  const handlers = listening.get(deps.store);
  if (!handlers) return;
  for (const [event, handler] of Object.entries(handlers)) deps.audioService.off(event, handler);
  listening.delete(deps.store);
}

function listen(deps) {
  stopListening(deps);
  const update = (change) => {
    deps.store.update(change);
    deps.render();
  };
  const handlers = {
    timeupdate: (time) => update({ currentTime: time }),
    play: () => update({ playing: true }),
    pause: () => update({ playing: false }),
    ended: () => update({ playing: false, currentTime: 0 }),
    loaded: ({ duration }) => update({ duration, status: 'ready' }),
    error: (error) => {
      console.error('Audio error:', error);
      update({ status: 'error' });
    },
  };
  for (const event of EVENTS) deps.audioService.on(event, handlers[event]);
  listening.set(deps.store, handlers);
}

async function load(deps) {
  const fileId = deps.props.fileId;
  deps.audioService.stop();
  if (!fileId) {
    deps.appService?.showAlert?.({ message: 'Missing fileId', title: 'Error' });
    return;
  }
  listen(deps);
  deps.store.update({ status: 'loading', loadedFileId: fileId, currentTime: 0, duration: 0, playing: false });
  deps.render();
  try {
    const { url } = await deps.projectService.getFileContent(fileId);
    if (deps.props.fileId !== fileId) return;
    await deps.audioService.loadAudio(url);
    if (deps.props.fileId === fileId && flag(deps.props.autoPlay)) await deps.audioService.play();
  } catch (error) {
    console.error('Error loading audio:', error);
    deps.store.update({ status: 'error' });
    deps.render();
  }
}

export const audioPlayer = composite({
  name: 'vlm-audio-player',
  props: ['title', 'fileId', 'autoPlay'],
  template: [{ 'lmcr-view d=h av=c g=md ph=md w=f h=f bgc=bg bwt=xs bc=bo': [
    { 'lmcr-button#playPause class=playPause v=gh s=sm ?disabled=notReady': '${playLabel}' },
    { 'lmcr-view d=v g=xs w=1fg': [
      { 'lmcr-view d=h av=c g=sm': [
        { 'lmcr-text s=sm w=1fg class=title': '${title}' },
        { '$if loading': [{ 'lmcr-text s=xs c=mu': 'Loading audio...' }] },
        { 'lmcr-text s=xs c=mu class=time': '${time}' },
      ] },
      { 'lmcr-view#progress class=progress w=f h=6 br=f bgc=mu cur=pointer': [{ 'lmcr-view class=fill h=f br=f bgc=pr :w=${progress}': [] }] },
    ] },
    { 'lmcr-svg#close class=close svg=close wh=20 cur=pointer': [] },
  ] }],
  refs: {
    playPause: { eventListeners: { click: { handler: 'handlePlayPause' } } },
    progress: { eventListeners: { click: { handler: 'handleSeek' } } },
    close: { eventListeners: { click: { handler: 'handleClose' } } },
  },
  store: {
    createInitialState: () => ({ status: 'idle', loadedFileId: undefined, playing: false, currentTime: 0, duration: 0 }),
    update: ({ state }, change) => { Object.assign(state, change); },
    selectViewData: ({ state, props }) => ({
      title: textOf(props.title ?? 'Audio Player'), loading: state.status === 'loading', notReady: state.status !== 'ready',
      playLabel: state.playing ? 'Pause' : 'Play', time: `${timeText(state.currentTime)} / ${timeText(state.duration)}`,
      progress: state.duration > 0 ? `${Math.min(100, (state.currentTime / state.duration) * 100).toFixed(2)}%` : '0%',
    }),
  },
  handlers: {
    handleBeforeMount: (deps) => () => {
      stopListening(deps);
      deps.audioService.stop();
    },
    handleAfterMount: (deps) => load(deps),
    handleOnUpdate: (deps) => {
      if (deps.props.fileId !== deps.store.getState().loadedFileId) load(deps);
      else deps.render();
    },
    handlePlayPause: (deps) => {
      if (deps.store.getState().status !== 'ready') return;
      if (deps.audioService.isPlaying()) deps.audioService.pause();
      else deps.audioService.play();
    },
    handleSeek: (deps, { _event }) => {
      const { duration } = deps.store.getState();
      if (!(duration > 0)) return;
      deps.audioService.seek(seekFraction(_event.clientX, _event.currentTarget.getBoundingClientRect()) * duration);
    },
    handleClose: (deps) => {
      deps.audioService.stop();
      send(deps, 'audio-player-close', {});
    },
  },
});
