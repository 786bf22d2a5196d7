// What the videos page shows of a video: accepted file names, duration and dimensions.

export const UNSUPPORTED_VIDEO = 'Only MP4 videos are supported.';

const pad = (value) => String(value).padStart(2, '0');

/** "h:mm:ss" from one hour, else "m:ss", on whole seconds; "Unknown" for a missing or negative length. */
export function formatVideoDuration(seconds) {
  if (typeof seconds !== 'number' || !Number.isFinite(seconds) || seconds < 0) return 'Unknown';
  const whole = Math.floor(seconds);
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  return hours > 0 ? `${hours}:${pad(minutes)}:${pad(whole % 60)}` : `${minutes}:${pad(whole % 60)}`;
}

export function formatDimensions(width, height) {
  return width == null || height == null ? '' : `${width} × ${height}`;
}
