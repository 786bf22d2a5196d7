// How a sound is shown: its card, processing card, detail fields and edit form.
import { formatFileSize } from '../images/imageFiles.js';
import { TAG_FIELD } from '../tags/tagState.js';
import { formatSoundDuration } from './soundValues.js';

export const ACCEPTED_SOUND_TYPES = ['.mp3', '.wav', '.ogg'];

export const buildSoundCard = (item) => ({
  id: item.id, name: item.name, cardKind: 'sound', waveformDataFileId: item.waveformDataFileId,
  caption: formatSoundDuration(item.duration), canPreview: false, tagIds: item.tagIds,
});

export const buildPendingSoundCard = (entry) => ({ id: entry.id, name: entry.name, cardKind: 'sound', isProcessing: true, isInteractive: false, canPreview: false });

const fileTypeOf = (item) => item.fileType ?? (/\.([a-z0-9]+)$/i.exec(item.name ?? '')?.[1]?.toUpperCase() ?? '');

export function buildSoundDetailFields(item) {
  return [
    { type: 'slot', slot: 'sound-waveform' },
    { type: 'description', value: item.description ?? '' },
    { type: 'slot', slot: 'sound-tags', label: 'Tags' },
    { type: 'text', label: 'File Type', value: fileTypeOf(item) },
    { type: 'text', label: 'File Size', value: formatFileSize(item.fileSize) ?? '' },
    { type: 'text', label: 'Duration', value: formatSoundDuration(item.duration) },
  ];
}

export const SOUND_EDIT_FORM = {
  title: 'Edit Sound',
  fields: [
    { name: 'name', type: 'input-text', label: 'Name', required: true },
    { name: 'description', type: 'input-textarea', label: 'Description' },
    TAG_FIELD,
    { name: 'sound-slot', type: 'slot', slot: 'sound-slot', label: 'Sound' },
  ],
  actions: { buttons: [{ id: 'submit', label: 'Update Sound', validate: true }] },
};
