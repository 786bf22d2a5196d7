// What the sounds page shows of a sound: accepted file names, durations and the stored waveform.

export const UNSUPPORTED_SOUND = 'The audio file format is not supported. Please use MP3, WAV, or OGG (Windows only) files.';

/** "m:ss" of whole minutes and seconds; "Unknown" without a length. */
export function formatSoundDuration(seconds) {
  if (typeof seconds !== 'number' || !Number.isFinite(seconds) || seconds < 0) return 'Unknown';
  const whole = Math.floor(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

/**
 * The amplitudes of a stored waveform file's text. The file is untrusted: only an array of finite numbers
 * is taken, each clamped to 0..255; anything else is refused.
 */
export function parseWaveform(text) {
  let data;
  try {
    data = JSON.parse(text);
  } catch {
    throw new Error('Invalid waveform data.');
  }
  return waveformAmplitudes(data);
}

/** The amplitudes of a waveform file's parsed content, checked and clamped as above. */
export function waveformAmplitudes(data) {
  if (data === null || typeof data !== 'object' || !Object.hasOwn(data, 'amplitudes')) throw new Error('Invalid waveform data: missing amplitudes field');
  const { amplitudes } = data;
  if (!Array.isArray(amplitudes) || !amplitudes.every((value) => typeof value === 'number' && Number.isFinite(value))) {
    throw new Error('Invalid waveform data.');
  }
  return amplitudes.map((value) => Math.min(255, Math.max(0, value)));
}
