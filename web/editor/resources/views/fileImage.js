// vlm-file-image: a project file (or an image resource's file) drawn contained, never draggable, loaded
// when it comes near the viewport if asked to.
import { composite, flag, textOf } from '../../../ui/library/composites/composite.js';

const observers = new WeakMap(); // store -> IntersectionObserver

/** The file an image resource shows for a source; an unknown image is an error. */
export function imageFileId(state, imageId, source) {
  const image = state?.images?.items?.[imageId];
  if (!image) throw new Error(`Image with imageId "${imageId}" not found`);
  return source === 'thumbnail' ? image.thumbnailFileId ?? image.fileId : image.fileId;
}

export const lazyMargin = (value) => (value === undefined || value === null || value === '' ? '400px 0px'
  : typeof value === 'number' || /^\d+(\.\d+)?$/.test(String(value)) ? `${value}px 0px` : String(value));

async function load(deps) {
  const { fileId, imageId, source } = deps.props;
  if (fileId && imageId) {
    console.warn('[fileImage] invalid-props', { fileId, imageId });
    deps.store.setUrl({ url: null });
    deps.render();
    return;
  }
  const id = imageId ? imageFileId(deps.projectService.getRepositoryState(), imageId, source) : fileId;
  if (!id) {
    deps.store.setUrl({ url: null });
    deps.render();
    return;
  }
  const { url } = await deps.projectService.getFileContent(id);
  if (deps.props.fileId !== fileId || deps.props.imageId !== imageId) return;
  deps.store.setUrl({ url });
  deps.render();
}

function start(deps) {
  observers.get(deps.store)?.disconnect();
  if (!flag(deps.props.lazy) || typeof IntersectionObserver === 'undefined') {
    load(deps).catch((error) => console.error('[fileImage] load failed:', error));
    return;
  }
  const observer = new IntersectionObserver((entries) => {
    if (!entries.some((entry) => entry.isIntersecting)) return;
    observer.disconnect();
    load(deps).catch((error) => console.error('[fileImage] load failed:', error));
  }, { rootMargin: lazyMargin(deps.props.lazyRootMargin) });
  observers.set(deps.store, observer);
  requestAnimationFrame(() => deps.refs.box && observer.observe(deps.refs.box));
}

export const fileImage = composite({
  name: 'vlm-file-image',
  props: ['fileId', 'imageId', 'source', 'br', 'wh', 'w', 'h', 'bw', 'bc', 'cur', 'lazy', 'lazyRootMargin'],
  template: [{
    'lmcr-view#box :wh=${wh} :w=${w} :h=${h} :br=${br} :bw=${bw} :bc=${bc} :cur=${cur}': [
      { '$if url': [{ 'lmcr-image class=picture :src=${url} w=f h=f of=con': [] }] },
    ],
  }],
  refs: { box: { eventListeners: { dragstart: { handler: 'handleDragStart', preventDefault: true } } } },
  store: {
    createInitialState: () => ({ url: null }),
    selectViewData: ({ state, props }) => ({
      url: state.url, wh: props.wh ?? null, w: props.w ?? null, h: props.h ?? null, br: props.br ?? null, bw: props.bw ?? null,
      bc: props.bc ?? null, cur: textOf(props.cur) || null,
    }),
    setUrl: ({ state }, { url }) => { state.url = url; },
  },
  handlers: {
    handleAfterMount: (deps) => start(deps),
    handleBeforeMount: (deps) => () => observers.get(deps.store)?.disconnect(),
    handleOnUpdate: (deps, { changedProp }) => {
      if (['fileId', 'imageId', 'source'].includes(changedProp)) start(deps);
      deps.render();
    },
    handleDragStart: () => {},
  },
});
