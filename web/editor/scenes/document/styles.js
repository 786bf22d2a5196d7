// The document editor's fixed style sheet, adopted by the document and by the shadow root the editor sits in.
const CSS = `
vlm-lexical-scene-document-editor { display: block; position: relative; height: 100%; }
.vlm-doc-surface { position: relative; display: grid; grid-template-columns: auto minmax(0, 1fr) auto; min-height: 100%; outline: none; }
.vlm-doc-gutter { position: relative; flex: none; }
.vlm-doc-gutter-right { min-width: 24px; }
.vlm-doc-editable { min-width: 0; outline: none; white-space: pre-wrap; line-height: 1.6; padding: 0 4px; }
.vlm-doc-editable p { margin: 0; min-height: 24px; }
vlm-lexical-scene-document-editor .vlm-doc-editable p[data-selected] { background: rgba(59, 130, 246, 0.08); }
vlm-lexical-scene-document-editor[data-mode="block"] .vlm-doc-editable p[data-selected] { background: rgba(59, 130, 246, 0.15); }
.vlm-gutter-row { display: flex; gap: 2px; align-items: flex-start; overflow: hidden; min-height: 24px; box-sizing: border-box; }
.vlm-line-number { width: 28px; text-align: right; opacity: 0.6; font-size: 12px; }
.vlm-thumb { width: 36px; height: 24px; display: inline-block; background: rgba(128,128,128,0.2); }
.vlm-sprite, .vlm-speaker { width: 20px; height: 24px; display: inline-block; background: rgba(128,128,128,0.2); }
.vlm-thumb img, .vlm-sprite img, .vlm-speaker img { width: 100%; height: 100%; object-fit: cover; }
.vlm-icon { min-width: 24px; height: 24px; font-size: 13px; display: inline-flex; align-items: center; justify-content: center; color: inherit; opacity: 0.85; }
.vlm-icon[data-icon="dialogue"] { font-size: 10px; }
[data-deleted] { text-decoration: line-through; opacity: 0.5; }
.vlm-underline { text-decoration: underline; }
.mention-chip { background: rgba(99, 102, 241, 0.18); border-radius: 4px; padding: 0 2px; }
[data-vlm-furigana] { position: relative; }
[data-vlm-furigana]::before { content: attr(data-vlm-furigana); position: absolute; bottom: 100%; left: 0; right: 0; text-align: center; font-size: 0.5em; white-space: nowrap; }
.vlm-doc-menu { position: absolute; z-index: 20; min-width: 160px; max-width: 260px; overflow: auto; background: var(--surface, #fff); color: var(--foreground, #111); border: 1px solid var(--border, #ccc); border-radius: 4px; font-size: 13px; }
.vlm-doc-menu-item { padding: 4px 8px; cursor: pointer; display: flex; justify-content: space-between; gap: 8px; }
.vlm-doc-menu-item[data-active] { background: rgba(59, 130, 246, 0.2); }
.vlm-doc-menu-item[aria-disabled] { opacity: 0.5; cursor: default; }
.vlm-doc-menu-suffix { opacity: 0.6; }
`;

let sheet = null;

/**
 * Adopts the sheet where `element` is drawn: the document, and the shadow root holding it when the page puts
 * the editor inside a component (a document's sheets do not reach into shadow trees).
 */
export function ensureDocumentStyles(element) {
  if (!sheet) {
    sheet = new CSSStyleSheet();
    sheet.replaceSync(CSS);
  }
  const roots = [document, element?.getRootNode?.()].filter((root) => root && 'adoptedStyleSheets' in root);
  for (const root of new Set(roots)) {
    if (!root.adoptedStyleSheets.includes(sheet)) root.adoptedStyleSheets = [...root.adoptedStyleSheets, sheet];
  }
}
