// vlm-drag-drop: a 150-pixel drop area that also opens the file picker; vlm-drag-drop-bar: an 8-pixel strip
// that takes dropped images. Both send "file-selected" {files} with the accepted files only.
import { composite, send, textOf } from '../../../ui/library/composites/composite.js';
import { acceptedFiles, imageFilesOf, refusalText } from './dropFiles.js';

function offer(deps, files) {
  const accepted = acceptedFiles(files, deps.props.acceptedFileTypes);
  if (accepted.length > 0) send(deps, 'file-selected', { files: accepted });
  else if (files.length > 0) console.warn(refusalText(files, deps.props.acceptedFileTypes));
}

export const dragDrop = composite({
  name: 'vlm-drag-drop',
  props: ['uploadText', 'acceptedFileTypes'],
  template: [{
    'lmcr-view#area class=area d=v g=sm av=c ah=c w=f h=150 bw=xs bc=bo br=md cur=pointer': [
      { 'lmcr-svg svg=plus wh=24 c=mu': [] },
      { 'lmcr-text s=sm c=mu': '${uploadText}' },
    ],
  }],
  refs: {
    area: { eventListeners: {
      click: { handler: 'handleClick' },
      dragover: { handler: 'handleDragOver', preventDefault: true },
      drop: { handler: 'handleDrop', preventDefault: true },
    } },
  },
  styles: { '.area': { 'border-style': 'dashed' } },
  store: { selectViewData: ({ props }) => ({ uploadText: textOf(props.uploadText) || 'Upload Files' }) },
  handlers: {
    handleClick: async (deps) => {
      const accept = [].concat(deps.props.acceptedFileTypes ?? []).join(',');
      const files = await deps.appService.pickFiles({ multiple: true, accept });
      offer(deps, files ?? []);
    },
    handleDragOver: () => {},
    handleDrop: (deps, { _event }) => offer(deps, [..._event.dataTransfer?.files ?? []]),
  },
});

export const dragDropBar = composite({
  name: 'vlm-drag-drop-bar',
  template: [{ 'lmcr-view#bar w=f h=8': [] }],
  refs: { bar: { eventListeners: { dragover: { handler: 'handleDragOver', preventDefault: true }, drop: { handler: 'handleDrop', preventDefault: true } } } },
  handlers: {
    handleDragOver: () => {},
    handleDrop: (deps, { _event }) => {
      const files = imageFilesOf(_event.dataTransfer?.files ?? []);
      if (files.length > 0) send(deps, 'file-selected', { files });
    },
  },
});
