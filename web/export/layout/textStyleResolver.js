import { toRuntimeTextStyle } from '../textStyles.js';
import { isNonEmptyText, itemsOf, readsAsInteger } from '../values.js';
import { idsInTreeOrder } from './tree.js';

/**
 * Resolves the text styles of one layout's elements: a held style id or the
 * first style of the collection's tree, plus the styles derived from an
 * element's own `textStyle` overrides, kept under "__layout:{layoutId}:{nodeId}:{variant}".
 */
export function createTextStyleResolver(textStyles) {
  const items = itemsOf(textStyles);
  const isStyle = (id) => typeof id === 'string' && Object.hasOwn(items, id) && items[id]?.type !== 'folder';
  const firstId = idsInTreeOrder(textStyles).find(isStyle);
  const runtime = {};
  for (const id of Object.keys(items)) {
    const style = isStyle(id) ? toRuntimeTextStyle(items[id]) : null;
    if (style) runtime[id] = style;
  }
  const derived = {};

  return {
    /** The held style, else the first one in tree order. */
    resolve: (id) => (isStyle(id) ? id : firstId),

    /** The id the element uses: a derived style when overrides apply, else the style itself. */
    apply(styleId, overrides, derivedId) {
      const align = isNonEmptyText(overrides?.align) ? overrides.align : undefined;
      const wrap = readsAsInteger(overrides?.wordWrapWidth);
      const source = runtime[styleId];
      if ((!align && !wrap) || !source) return styleId;
      const style = { ...source };
      if (align) style.align = align;
      if (wrap) Object.assign(style, { wordWrap: true, wordWrapWidth: Number(overrides.wordWrapWidth), breakWords: true });
      derived[derivedId] = style;
      return derivedId;
    },

    /** Every runtime text style of the collection plus the derived ones. */
    styles: () => ({ ...runtime, ...derived }),
  };
}
