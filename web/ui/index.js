// What the editor's start-up uses from the interface kit.
export { createComponentElement } from './framework/createComponentElement.js';
export { defineComponentLibrary, PRIMITIVES } from './library/index.js';
export { addIcon } from './library/icons.js';
export { applyTheme, THEME_CSS } from './library/theme.js';
export { setExternalOpener } from './library/links.js';
export { createGlobalUIManager } from './globalUi/createGlobalUIManager.js';
