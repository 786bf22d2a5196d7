// vlm-font-preview: sample text in a project font file's own face. Each file is registered under its own
// preview family (two files of one family never share a face); the family, colours and sizes reach CSS only
// through the preview painter, which checks each value.
import { composite, flag, textOf } from '../../../ui/library/composites/composite.js';
import { previewFamilyOf } from '../fonts/fontInfo/extractFontInfo.js';
import { paintedText, withPreviewPainter } from '../textStyles/stylePainter.js';

async function load(deps) {
  const fileId = deps.props.fileId;
  deps.store.update({ status: fileId ? 'loading' : 'idle', fileId });
  deps.render();
  if (!fileId) return;
  try {
    const { url } = await deps.projectService.getFileContent(fileId);
    await deps.appService.loadFont(previewFamilyOf(fileId), url);
    if (deps.props.fileId === fileId) deps.store.update({ status: 'ready' });
  } catch (error) {
    console.error(`Failed to load font: ${error}`);
    if (deps.props.fileId === fileId) deps.store.update({ status: 'error' });
  }
  deps.render();
}

export const fontPreview = composite({
  name: 'vlm-font-preview',
  props: ['previewText', 'fontFamily', 'fileId', 'fontSize', 'lineHeight', 'fontWeight', 'color', 'strokeColor', 'strokeWidth',
    'width', 'height', 'padding', 'backgroundColor', 'textAlign', 'av', 'ah', 'showBorder'],
  template: [{ 'lmcr-view#box class=box d=v :w=${width} :h=${height} :p=${padding} :av=${av} :ah=${ah} :bw=${border} bc=bo br=md overflow': [
    paintedText('text', 'look', '${text}'),
  ] }],
  refs: { box: {} },
  styles: { '.text': { 'white-space': 'pre-wrap' } },
  store: {
    createInitialState: () => ({ status: 'idle', fileId: undefined }),
    update: ({ state }, change) => { Object.assign(state, change); },
    selectViewData: ({ state, props }) => ({
      width: textOf(props.width ?? '200'), height: textOf(props.height ?? '150'), padding: textOf(props.padding ?? '0'),
      av: props.av ?? 'c', ah: props.ah ?? 'c', border: flag(props.showBorder, true) ? 'xs' : 'none', text: textOf(props.previewText),
      look: {
        fontFileId: state.status === 'ready' ? textOf(state.fileId) : '', color: textOf(props.color), stroke: textOf(props.strokeColor),
        strokeWidth: textOf(props.strokeWidth ?? '0'), size: textOf(props.fontSize ?? '100'), lineHeight: textOf(props.lineHeight ?? '1.5'),
        weight: textOf(props.fontWeight ?? 'normal'),
      },
    }),
  },
  handlers: withPreviewPainter({
    handleAfterMount: (deps) => load(deps),
    handleOnUpdate: (deps) => {
      if (deps.props.fileId !== deps.store.getState().fileId) load(deps);
      else deps.render();
    },
  }, 'box'),
});
