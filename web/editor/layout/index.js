// The layout editor's element catalogue and editing rules, beside the compiler and scaling it shares
// with the export.
export * from '../../export/layout/index.js';
export { ELEMENT_CREATE_TYPES, getCatalogueEntryForItemType, getElementCatalogueEntry, resizeHandles } from './catalogue.js';
export {
  copyElements, defaultTextStyleId, normalizeElementField, normalizeSheetFps, sizeFromImage, spritesheetAnimationChoices,
  switchSliderDirection,
} from './editingRules.js';
