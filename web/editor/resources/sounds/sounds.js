// "vlm-sounds": the project's sounds by folder, with uploads, the detail column with the waveform, the edit
// dialog, tags and a player bar docked at the bottom between the side panels.
import { mediaResourcePage, on } from '../engine/mediaResourcePage.js';
import { soundsHandlers } from './soundsHandlers.js';
import { soundsStore } from './soundsStore.js';

const DETAIL_WAVEFORM = { '$if selectedWaveformFileId': [{ 'vlm-waveform-visualizer slot=sound-waveform :waveformDataFileId=${selectedWaveformFileId} w=220 h=100': [] }] };

// At the foot of the centre column: between the explorer and the detail column, as wide as the space they leave.
const PLAYER_BAR = { '$if showAudioPlayer': [{ 'lmcr-view#audioBar class=audioBar w=f h=72 z=1001 bwt=xs bc=bo': [
  { 'vlm-audio-player#audioPlayer :fileId=${playingSound.fileId} :title=${playingSound.title} autoPlay=true': [] },
] }] };

export const sounds = mediaResourcePage({
  componentName: 'vlm-sounds',
  slotPrefix: 'sound',
  itemsPerRowConfigKey: 'groupSoundsView.itemsPerRow',
  detailSlots: [DETAIL_WAVEFORM],
  centreFooter: [PLAYER_BAR],
  cardEvents: { 'item-dblclick': 'handleSoundItemDoubleClick', 'item-preview': 'handleSoundItemPreview' },
  refs: { audioPlayer: on({ 'audio-player-close': 'handleAudioPlayerClose' }) },
  store: soundsStore,
  handlers: soundsHandlers,
});
