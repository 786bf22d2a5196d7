// The video preview dialog of the videos page: one video element with controls, autoplay and sound, 80% of the
// window high and contained on black, playing the file's URL; "Loading video..." until the URL is known.

export const VIDEO_PREVIEW = { '$if videoVisible': [{ 'lmcr-dialog#videoDialog open s=lg': [{ 'lmcr-view slot=content g=md w=f': [
  { '$if selectedVideo.url': [{ 'video#videoPlayer class=videoPlayer controls=controls autoplay=autoplay preload=auto :muted=${selectedVideo.muted}': [
    { 'source :src=${selectedVideo.url} :type=${selectedVideo.fileType}': [] },
  ] }], '$else': [{ 'lmcr-view h=240 av=c ah=c': [{ 'lmcr-text c=mu': 'Loading video...' }] }] },
] }] }] };

export const VIDEO_PREVIEW_STYLES = { '.videoPlayer': { width: '100%', height: '80vh', 'object-fit': 'contain', background: '#000' } };

export const videoPreviewState = () => ({ videoVisible: false, isVideoPreviewReady: false, selectedVideo: undefined });

export const videoPreviewActions = {
  setVideoVisible({ state }, { video }) { Object.assign(state, { videoVisible: true, isVideoPreviewReady: false, selectedVideo: video }); },
  setVideoNotVisible({ state }) { Object.assign(state, { videoVisible: false, isVideoPreviewReady: false, selectedVideo: undefined }); },
  setVideoPreviewReady({ state }, { isVideoPreviewReady }) { state.isVideoPreviewReady = Boolean(isVideoPreviewReady); },
};

/** Selects the video and opens the dialog, then asks for the file's URL. */
export async function previewVideo(deps, itemId, { selectInExplorer = false } = {}) {
  const item = deps.store.getState().data.items?.[itemId];
  if (!item?.fileId) return;
  deps.store.setSelectedItemId({ itemId });
  if (selectInExplorer) deps.refs.fileExplorer?.selectItem?.({ id: itemId });
  deps.store.setVideoVisible({ video: { url: undefined, fileType: item.fileType ?? 'video/mp4', autoplay: true, muted: false } });
  deps.render();
  try {
    const { url } = await deps.projectService.getFileContent(item.fileId);
    if (!deps.store.getState().videoVisible) return;
    deps.store.setVideoVisible({ video: { url, fileType: item.fileType ?? 'video/mp4', autoplay: true, muted: false } });
  } catch (error) {
    console.error('Failed to load the video:', error);
    deps.store.setVideoNotVisible();
  }
  deps.render();
}
