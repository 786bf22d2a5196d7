// Layout compiler: editor element trees -> runtime elements, plus the element
// catalogue and resolution scaling that the layout editor shares.
export { compile } from './compile.js';
export { ELEMENT_CREATE_TYPES, getCatalogueEntryForItemType, getElementCatalogueEntry, resizeHandles } from './catalogue.js';
export { familyOf } from './elementTypes.js';
export { sheetAnimationFps } from './mediaElements.js';
export {
  CUSTOM_RESOLUTION, DEFAULT_SOURCE_RESOLUTION, RESOLUTION_PRESETS, requireResolution, resolutionOfChoice,
  scaleElementItem, scaleFactors, scaleTextStyleItem, scaleTransformItem,
} from './scaling.js';
export { nestedNodes, idsInTreeOrder, schemaVersionOf } from './tree.js';
export { conditionText, parseStructuredCondition } from './visibility.js';
export {
  copyElements, defaultTextStyleId, normalizeElementField, normalizeSheetFps, sizeFromImage, spritesheetAnimationChoices,
  switchSliderDirection,
} from './editingRules.js';
