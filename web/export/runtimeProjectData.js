import { requireResolution } from './layout/scaling.js';
import { buildRuntimeResources } from './runtimeResources.js';
import { buildRuntimeStory, markNvlDialogues } from './runtimeStory.js';
import { isNonEmptyText } from './values.js';

export const DEFAULT_APP_NAME = 'velmora-creator-client';

/** The project data the runtime plays: screen, resources and story. Throws on an invalid resolution. */
export function buildRuntimeProjectData(state, options = {}) {
  const { width, height } = requireResolution(state?.project?.resolution, 'Repository project resolution');
  const resources = buildRuntimeResources(state);
  const initialSceneId = options.initialSceneId ?? state.story?.initialSceneId;
  const story = {};
  if (isNonEmptyText(initialSceneId)) story.initialSceneId = initialSceneId;
  story.scenes = buildRuntimeStory(state.scenes);
  markNvlDialogues(story.scenes, resources.layouts);
  return { screen: { width, height, backgroundColor: '#000000' }, resources, story };
}

/** The instructions document of a release: project data plus bundle metadata. */
export function buildBundleInstructions({ projectData, bundler, project } = {}) {
  return {
    projectData,
    bundleMetadata: {
      bundler: { appName: bundler?.appName ?? DEFAULT_APP_NAME, appVersion: bundler?.appVersion ?? '' },
      project: { namespace: project?.namespace ?? '' },
    },
  };
}
