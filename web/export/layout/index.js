// Layout compiler: editor element trees -> runtime elements, and scaling a project to a resolution.
export { compile } from './compile.js';
export { familyOf } from './elementTypes.js';
export { sheetAnimationFps } from './mediaElements.js';
export {
  CUSTOM_RESOLUTION, DEFAULT_SOURCE_RESOLUTION, RESOLUTION_PRESETS, requireResolution, resolutionOfChoice,
  scaleElementItem, scaleFactors, scaleTextStyleItem, scaleTransformItem,
} from './scaling.js';
export { nestedNodes, idsInTreeOrder, schemaVersionOf } from './tree.js';
export { conditionText, parseStructuredCondition } from './visibility.js';
