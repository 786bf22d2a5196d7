// The web view's side of uploads: decoding images, audio and video, drawing thumbnails, loading fonts.
import { ANALYSIS_SIZE, fallbackFrameTime, pickFrame, scoreFrame, thumbnailCandidateTimes, thumbnailSize } from './mediaMath.js';

const messageOf = (error) => error?.message ?? String(error);

function canvasOf(width, height) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

function toBlob(canvas, type, quality) {
  return new Promise((resolve) => { canvas.toBlob(resolve, type, quality); });
}

function blobToDataUrl(blob) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(blob);
  });
}

// A web view that cannot write the asked type hands back PNG; the result names what it really is.
async function encode(canvas, type, quality, fallback = 'image/png') {
  let blob = await toBlob(canvas, type, quality);
  if (!blob || blob.type !== type) blob = await toBlob(canvas, fallback);
  if (!blob) throw new Error('Unable to encode thumbnail');
  return { blob, format: blob.type, dataUrl: await blobToDataUrl(blob), width: canvas.width, height: canvas.height };
}

function draw(canvas, source, sourceWidth, sourceHeight, message) {
  const context = canvas.getContext('2d');
  if (!context) throw new Error(message);
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'high';
  // Cover: the largest centred part of the source with the canvas's aspect.
  const scale = Math.max(canvas.width / sourceWidth, canvas.height / sourceHeight);
  const cropWidth = canvas.width / scale;
  const cropHeight = canvas.height / scale;
  context.drawImage(source, (sourceWidth - cropWidth) / 2, (sourceHeight - cropHeight) / 2, cropWidth, cropHeight, 0, 0, canvas.width, canvas.height);
  return context;
}

export async function loadImage(blob) {
  try {
    return await createImageBitmap(blob);
  } catch {
    throw new Error('Unable to load image');
  }
}

export async function imageThumbnail(bitmap) {
  if (!bitmap) throw new Error('Unable to load image');
  if (!(bitmap.width > 0 && bitmap.height > 0)) throw new Error('Unable to read image dimensions');
  const size = thumbnailSize(bitmap.width, bitmap.height);
  const canvas = canvasOf(size.width, size.height);
  draw(canvas, bitmap, bitmap.width, bitmap.height, 'Unable to create thumbnail canvas context');
  return encode(canvas, 'image/webp', 0.85);
}

export async function decodeAudio(bytes) {
  const context = new OfflineAudioContext(1, 1, 44100);
  try {
    return await context.decodeAudioData(bytes.slice().buffer);
  } catch (error) {
    throw new Error(`Failed to decode audio file: ${error?.message || 'Unsupported format'}`, { cause: error });
  }
}

function waitFor(target, event, ms, message) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => { cleanup(); reject(new Error(message)); }, ms);
    const done = () => { cleanup(); resolve(); };
    const failed = () => { cleanup(); reject(new Error(`Video load error: ${target.error?.message ?? 'unknown'}`)); };
    const cleanup = () => {
      clearTimeout(timer);
      target.removeEventListener(event, done);
      target.removeEventListener('error', failed);
    };
    target.addEventListener(event, done, { once: true });
    target.addEventListener('error', failed, { once: true });
  });
}

async function openVideo(url, timeoutMessage) {
  const video = document.createElement('video');
  video.muted = true;
  video.preload = 'auto';
  video.playsInline = true;
  const loaded = waitFor(video, 'loadeddata', 2000, timeoutMessage);
  video.src = url;
  await loaded;
  return video;
}

async function seek(video, time) {
  if (Math.abs(video.currentTime - time) < 0.001) return;
  const seeked = waitFor(video, 'seeked', 1000, 'seek timed out');
  video.currentTime = time;
  await seeked;
}

async function encodeFrame(video, selectedTime, canvasMessage) {
  const size = thumbnailSize(video.videoWidth, video.videoHeight);
  const canvas = canvasOf(size.width, size.height);
  draw(canvas, video, video.videoWidth, video.videoHeight, canvasMessage);
  return { ...(await encode(canvas, 'image/jpeg', 0.8, 'image/jpeg')), selectedTime };
}

/** {width, height, duration} of a video, or undefined when its metadata do not load. */
export async function videoMetadata(url) {
  const video = document.createElement('video');
  video.preload = 'metadata';
  try {
    const loaded = waitFor(video, 'loadedmetadata', 5000, 'metadata timed out');
    video.src = url;
    await loaded;
    return { width: video.videoWidth, height: video.videoHeight, duration: video.duration };
  } catch {
    return undefined;
  } finally {
    video.removeAttribute('src');
    video.load();
  }
}

async function scoredThumbnail(url) {
  const video = await openVideo(url, 'Timed out while generating video thumbnail');
  try {
    const frames = [];
    const analysis = canvasOf(ANALYSIS_SIZE.width, ANALYSIS_SIZE.height);
    for (const time of thumbnailCandidateTimes(video.duration)) {
      try {
        await seek(video, time);
        const context = draw(analysis, video, video.videoWidth, video.videoHeight, 'Unable to create video analysis canvas');
        const { data } = context.getImageData(0, 0, analysis.width, analysis.height);
        frames.push({ time, ...scoreFrame(data, analysis.width, analysis.height) });
      } catch {
        // A candidate that cannot be reached in time is left out.
      }
    }
    const best = pickFrame(frames);
    if (best) await seek(video, best.time);
    return await encodeFrame(video, best?.time ?? video.currentTime, 'Unable to create video thumbnail canvas');
  } finally {
    video.removeAttribute('src');
    video.load();
  }
}

async function fallbackThumbnail(url) {
  let video;
  try {
    video = await openVideo(url, 'Timed out while generating fallback video thumbnail');
  } catch (error) {
    const message = error.message.startsWith('Timed out') ? error.message : `Fallback video load error: ${messageOf(error).replace(/^Video load error: /, '')}`;
    throw new Error(message, { cause: error });
  }
  try {
    const time = fallbackFrameTime(video.duration);
    if (time > 0) await seek(video, time).catch(() => {});
    return await encodeFrame(video, video.currentTime, 'Unable to create fallback video thumbnail canvas');
  } catch (error) {
    throw new Error(`Fallback thumbnail extraction error: ${messageOf(error)}`, { cause: error });
  } finally {
    video.removeAttribute('src');
    video.load();
  }
}

/** The thumbnail of a video: the best-scoring frame, else a single frame near the start. */
export async function videoThumbnail(url) {
  try {
    return await scoredThumbnail(url);
  } catch (error) {
    const message = messageOf(error);
    if (!message.startsWith('Timed out') && !message.startsWith('Video load error')) console.warn(`Thumbnail extraction error: ${message}`);
    return fallbackThumbnail(url);
  }
}

/** Loads a font family from its bytes into the document; a family already present is reused. */
export async function loadFontFamily(family, bytes) {
  const present = [...document.fonts].some((face) => face.family.replace(/^"|"$/g, '') === family && face.status === 'loaded');
  if (present) return;
  const face = new FontFace(family, bytes.slice().buffer);
  await face.load();
  document.fonts.add(face);
}
