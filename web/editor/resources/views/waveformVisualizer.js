// vlm-waveform-visualizer: a sound's stored waveform drawn by the kit's waveform element. The file is untrusted:
// its amplitudes are checked and clamped before they are drawn; a file that fails leaves the box empty.
import { composite, textOf } from '../../../ui/library/composites/composite.js';
import { waveformAmplitudes } from '../sounds/soundValues.js';

async function load(deps) {
  const fileId = deps.props.waveformDataFileId;
  deps.store.update({ fileId, amplitudes: [], loading: Boolean(fileId) });
  deps.render();
  if (!fileId) return;
  let amplitudes = [];
  try {
    amplitudes = waveformAmplitudes(await deps.projectService.downloadMetadata(fileId));
  } catch (error) {
    console.error('Failed to load the waveform:', error);
  }
  if (deps.props.waveformDataFileId !== fileId) return;
  deps.store.update({ amplitudes, loading: false });
  deps.render();
}

export const waveformVisualizer = composite({
  name: 'vlm-waveform-visualizer',
  props: ['waveformDataFileId', 'w', 'h', 'width', 'height'],
  template: [{ 'lmcr-waveform :w=${w} :h=${h} :waveformData=${amplitudes} :isLoading=${loading}': [] }],
  store: {
    createInitialState: () => ({ fileId: undefined, amplitudes: [], loading: false }),
    update: ({ state }, change) => { Object.assign(state, change); },
    selectViewData: ({ state, props }) => ({
      w: textOf(props.w ?? props.width ?? '250'), h: textOf(props.h ?? props.height ?? '150'), amplitudes: state.amplitudes, loading: state.loading,
    }),
  },
  handlers: {
    handleAfterMount: (deps) => load(deps),
    handleOnUpdate: (deps) => {
      if (deps.props.waveformDataFileId !== deps.store.getState().fileId) load(deps);
      else deps.render();
    },
  },
});
