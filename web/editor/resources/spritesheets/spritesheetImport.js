// A sprite sheet's two source files read into what the dialog shows and the item stores.
import { buildClips, clipFps, defaultFrameSize, normaliseAtlas } from './atlas.js';

export const PAIR_REQUIRED = 'Spritesheet import requires exactly one PNG image and one spritesheet JSON file.';
export const UNSUPPORTED_FILES = 'Only PNG spritesheets and spritesheet JSON files are supported.';

const endsWith = (name, extension) => String(name ?? '').toLowerCase().endsWith(extension);

/** {png, json} of a drop, or {warning}: other types are named first, then the exact pair is required. */
export function classifyDroppedFiles(files) {
  const list = [...(files ?? [])];
  if (list.some((file) => !endsWith(file.name, '.png') && !endsWith(file.name, '.json'))) return { warning: UNSUPPORTED_FILES };
  const pngs = list.filter((file) => endsWith(file.name, '.png'));
  const jsons = list.filter((file) => endsWith(file.name, '.json'));
  if (list.length !== 2 || pngs.length !== 1 || jsons.length !== 1) return { warning: PAIR_REQUIRED };
  return { png: pngs[0], json: jsons[0] };
}

/** The PNG's file name without its extension, trimmed, else "Spritesheet". */
export function suggestedName(pngName) {
  const base = String(pngName ?? '').replace(/\.[^.]*$/, '').trim();
  return base || 'Spritesheet';
}

/** Name, frame count, FPS and loop of each clip, in clip order. */
export function clipSummaries(clips, fpsOverrides = {}) {
  return Object.entries(clips ?? {}).map(([name, clip]) => ({
    name,
    frameCount: Array.isArray(clip?.frames) ? clip.frames.length : 0,
    fps: Object.hasOwn(fpsOverrides, name) ? fpsOverrides[name] : clipFps(clip),
    loop: clip?.loop !== false,
  }));
}

function parseJson(jsonText) {
  if (typeof jsonText !== 'string') throw new Error('A spritesheet JSON file is required.');
  try {
    return JSON.parse(jsonText);
  } catch {
    throw new Error('Spritesheet JSON is invalid.');
  }
}

/**
 * Reads the atlas text and the PNG's size ({name, width, height}, null when no PNG) into the import result.
 * Throws with the user's text at the first problem.
 */
export function parseSpritesheetSources({ jsonText, jsonName, png }) {
  const atlas = normaliseAtlas(parseJson(jsonText));
  if (Object.keys(atlas.frames).length === 0) throw new Error('Spritesheet JSON does not contain any frames.');
  const clips = buildClips(atlas);
  if (Object.keys(clips).length === 0) throw new Error('Spritesheet JSON did not produce any usable animations.');
  if (!png) throw new Error('A PNG spritesheet is required.');
  if (!(png.width > 0) || !(png.height > 0)) throw new Error('Failed to read spritesheet dimensions.');
  const frameSize = defaultFrameSize(atlas, clips);
  const useFrame = frameSize.width > 0 && frameSize.height > 0;
  return {
    atlasFileName: jsonName,
    jsonData: atlas,
    clips,
    summaries: clipSummaries(clips),
    frameCount: Object.keys(atlas.frames).length,
    defaultWidth: useFrame ? frameSize.width : png.width,
    defaultHeight: useFrame ? frameSize.height : png.height,
    sheetWidth: png.width,
    sheetHeight: png.height,
    suggestedName: suggestedName(png.name),
  };
}
