// The sounds page's events: the file page's uploads, edit dialog and guarded delete for sounds, playing a
// sound in the player bar.
import { createMediaFilePageHandlers } from '../engine/mediaFilePageHandlers.js';
import { ACCEPTED_SOUND_TYPES } from './soundFiles.js';
import { UNSUPPORTED_SOUND } from './soundValues.js';

const soundFieldsOf = (upload) => ({ fileId: upload.fileId, waveformDataFileId: upload.waveformDataFileId, duration: upload.duration });

const page = createMediaFilePageHandlers({
  resourceType: 'sounds',
  noun: 'sound',
  acceptedTypes: ACCEPTED_SOUND_TYPES,
  wrongType: { message: UNSUPPORTED_SOUND, title: 'Unsupported Format' },
  onUploadError: (deps, error) => deps.appService.showAlert({ message: error?.message || UNSUPPORTED_SOUND, title: 'Unsupported Format' }),
  createItem: async (deps, { file, parentId, itemId }) => {
    const [upload] = (await deps.projectService.uploadFiles([file])) ?? [];
    if (!upload) return false;
    return deps.projectService.createSound({
      soundId: itemId, fileRecords: upload.fileRecords, parentId, position: 'last',
      data: { type: 'sound', ...soundFieldsOf(upload), name: upload.displayName ?? file.name.replace(/\.[^.]*$/, ''), description: '' },
    });
  },
  fileFieldsOf: soundFieldsOf,
  updateItem: (deps, soundId, change) => deps.projectService.updateSound({ soundId, ...change }),
  deleteItem: (deps, soundId) => deps.projectService.deleteSoundIfUnused({ soundId, checkTargets: ['scenes', 'layouts'] }),
});

function playSound(deps, itemId, { selectInExplorer = false } = {}) {
  const item = deps.store.getState().data.items?.[itemId];
  if (!item?.fileId) return;
  deps.store.setSelectedItemId({ itemId });
  if (selectInExplorer) deps.refs.fileExplorer?.selectItem?.({ id: itemId });
  deps.store.openAudioPlayer({ fileId: item.fileId, fileName: item.name });
  deps.render();
}

export const soundsHandlers = {
  ...page,
  handleSoundItemDoubleClick: (deps, { _event }) => playSound(deps, _event.detail?.itemId, { selectInExplorer: true }),
  handleSoundItemPreview: (deps, { _event }) => playSound(deps, _event.detail?.itemId),
  handleFileExplorerDoubleClick: (deps, { _event }) => playSound(deps, _event.detail?.itemId ?? _event.detail?.id),
  handleAudioPlayerClose(deps) {
    deps.store.closeAudioPlayer();
    deps.render();
  },
};
