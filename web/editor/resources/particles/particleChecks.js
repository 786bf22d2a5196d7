// The dialog's checks before leaving step 1 and before saving.
import { findImageItem } from '../../../export/particles.js';
import { buildPreset } from './presets.js';

/** The warning text for a preset and texture choice, or undefined when both are sound. */
export function textureChoiceWarning({ presetId, textureImageId }, images, { needsPreset = true } = {}) {
  if (needsPreset && !buildPreset(presetId)) return 'Particle preset is required.';
  if (!textureImageId) return 'Particle texture image is required.';
  if (!findImageItem(images, textureImageId)) return 'Select a valid particle texture image.';
  return undefined;
}

/** The warning text for the step 2 form, or undefined. */
export function particleFormWarning(values, images) {
  if (!String(values.name ?? '').trim()) return 'Particle name is required.';
  return textureChoiceWarning(values, images, { needsPreset: false });
}
