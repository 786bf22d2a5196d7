// The class of an asset by its MIME type, as the service records what it loaded.

const AUDIO_TYPES = new Set([
  'audio/mpeg', 'audio/x-mpeg', 'audio/mp3', 'audio/wav', 'audio/x-wav', 'audio/wave', 'audio/vnd.wave', 'audio/ogg',
  'audio/x-ogg', 'application/ogg',
]);
const FONT_TYPES = new Set(['application/font-woff', 'application/font-woff2', 'application/x-font-ttf', 'application/x-font-otf']);

export function assetClassOf(type) {
  const text = typeof type === 'string' ? type : '';
  if (AUDIO_TYPES.has(text)) return 'audio';
  if (text.startsWith('font/') || FONT_TYPES.has(text)) return 'font';
  if (text === 'video/mp4') return 'video';
  return 'texture';
}
