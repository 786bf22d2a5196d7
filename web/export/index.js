// The editor's conversion of a project state into what the runtime plays, and
// the collection of the resources a story uses.
export { buildBundleInstructions, buildRuntimeProjectData, DEFAULT_APP_NAME } from './runtimeProjectData.js';
export { buildRuntimeResources } from './runtimeResources.js';
export { buildRuntimeStory } from './runtimeStory.js';
export { collectUsedResources, pruneToUsedResources } from './usedResources.js';
export { pruneCollectionToIds, pruneScenesToStory } from './prune.js';
export { findResourceUsage } from './resourceUsage.js';
export { REFERENCE_TARGET_KINDS, RESOURCE_KINDS, buildResourceIndex, resolveReference } from './resourceIndex.js';
export { normalizeDialogues, variableExpression } from './dialogue.js';
