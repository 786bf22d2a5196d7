// Assets by key: textures, videos, fonts and decoded sounds, each loaded once.
import { Texture } from 'pixi.js';
import { createSoundCache } from './audio/soundCache.js';

const FONT_TYPES = new Set(['application/font-woff', 'application/font-woff2', 'application/x-font-ttf', 'application/x-font-otf']);
const VIDEO_TIMEOUT_MS = 5000;

const classOf = (type = '') => {
  if (type.startsWith('audio/')) return 'audio';
  if (type.startsWith('font/') || FONT_TYPES.has(type)) return 'font';
  if (type.startsWith('video/')) return 'video';
  return 'texture';
};

async function bytesOf(asset) {
  if (asset.source === 'url') return (await fetch(asset.url)).arrayBuffer();
  return asset.buffer;
}

function loadVideo(key, asset) {
  const video = document.createElement('video');
  video.crossOrigin = 'anonymous';
  video.preload = 'auto';
  video.playsInline = true;
  video.muted = false;
  const url = asset.source === 'url' ? asset.url : URL.createObjectURL(new Blob([asset.buffer], { type: asset.type }));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`Timed out loading video asset "${key}".`)), VIDEO_TIMEOUT_MS);
    video.addEventListener('loadeddata', () => {
      clearTimeout(timer);
      resolve(video);
    }, { once: true });
    video.addEventListener('error', () => {
      clearTimeout(timer);
      reject(new Error(`Failed to load video asset "${key}" (${video.error?.message || `code ${video.error?.code}`}).`));
    }, { once: true });
    video.src = url;
    video.load();
  });
}

export function createAssetStore() {
  const textures = new Map();
  const videos = new Map();
  const sounds = createSoundCache();

  async function loadOne(key, asset) {
    const kind = classOf(asset.type);
    if (kind === 'audio') {
      await sounds.load(key, await bytesOf(asset));
    } else if (kind === 'font') {
      try {
        const face = new FontFace(key, asset.source === 'url' ? `url(${JSON.stringify(asset.url)})` : asset.buffer);
        document.fonts.add(await face.load());
      } catch (error) {
        console.error(`Failed to load font ${key}:`, error);
      }
    } else if (kind === 'video') {
      if (!videos.has(key)) videos.set(key, await loadVideo(key, asset));
    } else if (!textures.has(key)) {
      const bitmap = await createImageBitmap(new Blob([await bytesOf(asset)], { type: asset.type }));
      textures.set(key, Texture.from(bitmap));
    }
  }

  return {
    sounds,
    async loadAssets(assetMap) {
      if (!assetMap) throw new Error('assetBufferMap is required');
      await Promise.all(Object.entries(assetMap).map(([key, asset]) => loadOne(key, asset)));
    },
    async loadAudioUrls(urls) {
      await Promise.all(urls.map(async (url) => sounds.load(url, await (await fetch(url)).arrayBuffer())));
    },
    /** The texture of a key, or an empty texture when it is not loaded. */
    texture: (key) => textures.get(key) ?? Texture.EMPTY,
    hasTexture: (key) => textures.has(key),
    video: (key) => videos.get(key),
    /** Frees every texture (closing its bitmap) and empties every video element. */
    release() {
      for (const texture of textures.values()) {
        const resource = texture.source?.resource;
        texture.destroy(true);
        resource?.close?.();
      }
      textures.clear();
      for (const video of videos.values()) {
        video.pause();
        video.muted = true;
        const source = video.currentSrc;
        video.removeAttribute('src');
        video.load();
        if (source.startsWith('blob:')) URL.revokeObjectURL(source);
      }
      videos.clear();
    },
  };
}
