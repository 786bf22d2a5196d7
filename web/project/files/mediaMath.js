// The numbers behind thumbnails, waveforms and the choice of a video frame; no DOM, so they run anywhere.

export const THUMBNAIL_MAX = 320;
export const WAVEFORM_BLOCKS = 1000;
export const ANALYSIS_SIZE = Object.freeze({ width: 48, height: 27 });

/** Thumbnail size: scaled to fit 320 x 320, never enlarged, at least 1 pixel each way. */
export function thumbnailSize(width, height, max = THUMBNAIL_MAX) {
  const scale = Math.min(max / width, max / height, 1);
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

/** Amplitudes 0..1 of channel 0 in at most 1000 blocks, each the mean absolute sample, scaled by the largest. */
export function waveformAmplitudes(samples) {
  const blocks = Math.max(1, Math.min(WAVEFORM_BLOCKS, samples.length));
  const blockSize = Math.max(1, Math.floor(samples.length / blocks));
  const amplitudes = new Array(blocks);
  for (let block = 0; block < blocks; block += 1) {
    let sum = 0;
    const start = block * blockSize;
    for (let i = start; i < start + blockSize && i < samples.length; i += 1) sum += Math.abs(samples[i]);
    amplitudes[block] = sum / blockSize;
  }
  const largest = Math.max(...amplitudes);
  return amplitudes.map((value) => (largest > 0 ? value / largest : 0));
}

/** The stored waveform file's text: amplitudes as 0..255 integers, two-space JSON. */
export function waveformFileText({ amplitudes, duration, sampleRate, channels }) {
  return JSON.stringify({ amplitudes: amplitudes.map((value) => Math.round(value * 255)), duration, sampleRate, channels }, null, 2);
}

const clamp = (value, low, high) => Math.min(Math.max(value, low), high);
const round3 = (value) => Math.round(value * 1000) / 1000;

/** Candidate seek times for a video thumbnail: up to 7, evenly spread away from the very start and end. */
export function thumbnailCandidateTimes(duration) {
  const d = Number.isFinite(duration) ? duration : 0;
  const n = Math.max(0, d - 0.1);
  if (n === 0) return [0];
  const margin = Math.min(Math.max(d * 0.1, 0.2), n * 0.5);
  const start = clamp(Math.max(Math.min(1, n * 0.5), margin), 0, n);
  const end = clamp(n - margin, start, n);
  if (start === end) return [round3(start)];
  const times = Array.from({ length: 7 }, (_, i) => round3(start + ((end - start) * i) / 6));
  return [...new Set(times)];
}

/** The fallback frame's time. */
export function fallbackFrameTime(duration) {
  const d = Number.isFinite(duration) ? duration : 0;
  return clamp(Math.min(1, d - 0.1), 0, Math.max(0, d - 0.1));
}

/** Score of an RGBA frame of `width` x `height`, and whether it is of low value (dark and flat, or grey and flat). */
export function scoreFrame(pixels, width, height) {
  const count = width * height;
  const luma = new Float64Array(count);
  let sum = 0;
  let colour = 0;
  for (let i = 0; i < count; i += 1) {
    const r = pixels[i * 4];
    const g = pixels[i * 4 + 1];
    const b = pixels[i * 4 + 2];
    luma[i] = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    sum += luma[i];
    colour += Math.sqrt((r - g) ** 2 + ((r + g) / 2 - b) ** 2);
  }
  const mean = sum / count;
  let variance = 0;
  let edges = 0;
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const i = y * width + x;
      variance += (luma[i] - mean) ** 2;
      const left = x > 0 ? Math.abs(luma[i] - luma[i - 1]) : 0;
      const up = y > 0 ? Math.abs(luma[i] - luma[i - width]) : 0;
      edges += (left + up) / 2;
    }
  }
  const deviation = Math.sqrt(variance / count);
  const edge = edges / count;
  const colourfulness = colour / count;
  const lowValue = (mean < 35 && edge < 24) || (deviation < 18 && edge < 20 && colourfulness < 18);
  const score = 3 * deviation + 4 * edge + 0.25 * colourfulness + Math.max(0, 255 - 1.5 * Math.abs(mean - 128));
  return { score, lowValue, mean, deviation, edge, colourfulness };
}

/** The best frame: the highest score among those of value, else the highest score; undefined for none. */
export function pickFrame(frames) {
  const byScore = (a, b) => (b.score - a.score);
  const worthy = frames.filter((frame) => !frame.lowValue).sort(byScore);
  return worthy[0] ?? [...frames].sort(byScore)[0];
}
