// A view's styles object as CSS text: selector blocks, at-rules holding selector blocks one level deeper.

function block(selector, declarations, indent) {
  const lines = Object.entries(declarations).map(([property, value]) => `${indent}  ${property}: ${value};`);
  return [`${indent}${selector} {`, ...lines, `${indent}}`].join('\n');
}

export function stylesToCss(styles = {}) {
  return Object.entries(styles)
    .map(([selector, body]) => {
      if (!selector.startsWith('@')) return block(selector, body, '');
      const inner = Object.entries(body).map(([nested, declarations]) => block(nested, declarations, '  '));
      return [`${selector} {`, inner.join('\n\n'), '}'].join('\n');
    })
    .join('\n\n');
}

// Links inside a component look like their content and only take the pointer.
export const INERT_LINK_CSS = `a, a:link, a:visited, a:hover, a:active, a:focus {
  display: contents;
  color: inherit;
  font: inherit;
  text-decoration: none;
  background: none;
  border: none;
  padding: 0;
  margin: 0;
  cursor: pointer;
}`;

let inertLinkSheet;

export function inertLinkStyleSheet() {
  if (!inertLinkSheet) {
    inertLinkSheet = new CSSStyleSheet();
    inertLinkSheet.replaceSync(INERT_LINK_CSS);
  }
  return inertLinkSheet;
}

export function styleSheetOf(css) {
  const sheet = new CSSStyleSheet();
  sheet.replaceSync(css);
  return sheet;
}
