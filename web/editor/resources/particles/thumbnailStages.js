// The thumbnail render as named stages: the first one that fails or gives nothing names the failure.
export const THUMBNAIL_STAGES = Object.freeze({
  prepare: 'particle data preparation failed.',
  setup: 'preview runtime setup failed.',
  canvas: 'preview canvas unavailable.',
  state: 'preview state creation failed.',
  textures: 'texture asset load failed.',
  render: 'preview render failed.',
  capture: 'canvas capture returned no image.',
  convert: 'image conversion failed.',
  store: 'file storage failed.',
});

export const thumbnailFailureMessage = (stage) => `Failed to save particle thumbnail: ${THUMBNAIL_STAGES[stage]}`;

export class ThumbnailStageError extends Error {
  constructor(stage, cause) {
    super(thumbnailFailureMessage(stage), { cause });
    this.stage = stage;
  }
}

/**
 * Runs the steps in the order of THUMBNAIL_STAGES; each gets the previous results by stage name. A step that
 * throws, or a required step that gives nothing (null, undefined, empty text), stops the run with its stage's message.
 */
export async function runThumbnailStages(steps) {
  const results = {};
  for (const stage of Object.keys(THUMBNAIL_STAGES)) {
    const step = steps[stage];
    if (!step) continue;
    let value;
    try {
      value = await step.run(results);
    } catch (error) {
      throw new ThumbnailStageError(stage, error);
    }
    if (step.required && (value === undefined || value === null || value === '')) throw new ThumbnailStageError(stage);
    results[stage] = value;
  }
  return results;
}
