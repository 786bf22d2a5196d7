// The sounds page store: the media page store configured for sounds, plus the player bar's state.
import { createMediaResourcePageStore } from '../engine/mediaPageStore.js';
import { ACCEPTED_SOUND_TYPES, SOUND_EDIT_FORM, buildPendingSoundCard, buildSoundCard, buildSoundDetailFields } from './soundFiles.js';

const base = createMediaResourcePageStore({
  itemType: 'sound', resourceType: 'sounds', title: 'Sounds', selectedResourceId: 'sounds', resourceCategory: 'assets',
  uploadText: 'Upload', acceptedFileTypes: ACCEPTED_SOUND_TYPES, previewMenuLabel: 'Play', showZoomControls: true,
  buildMediaItem: buildSoundCard, buildPendingMediaItem: buildPendingSoundCard, buildDetailFields: buildSoundDetailFields,
  createEditForm: () => SOUND_EDIT_FORM, hiddenMobileDetailSlots: ['sound-waveform'],
  tagging: { scopeKey: 'sounds', tagFilterPlaceholder: 'Filter tags' },
  extraState: () => ({ playingSound: { title: '', fileId: undefined }, showAudioPlayer: false }),
  extendViewData: (state) => {
    const selected = state.selectedItemId ? state.data.items?.[state.selectedItemId] : undefined;
    return {
      selectedWaveformFileId: selected?.waveformDataFileId ?? null,
      playingSound: state.playingSound,
      showAudioPlayer: state.showAudioPlayer,
    };
  },
});

export const soundsStore = {
  ...base,
  openAudioPlayer: ({ state }, { fileId, fileName }) => {
    state.playingSound = { title: fileName ?? '', fileId };
    state.showAudioPlayer = true;
  },
  closeAudioPlayer: ({ state }) => {
    state.showAudioPlayer = false;
  },
};
