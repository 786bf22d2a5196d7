// The document's Lexical side: per-node state for line ids and run styles, the reference chip node,
// and the translation between a paragraph and one line's dialogue content.
import {
  $createLineBreakNode, $createTextNode, $getState, $isElementNode, $isLineBreakNode, $isTextNode, $setState, TextNode,
  createState,
} from 'lexical';
import { normaliseContent, referenceLabel, styleOf } from './content.js';

const text = (value) => (typeof value === 'string' ? value : '');
const sameJson = (a, b) => JSON.stringify(a) === JSON.stringify(b);

export const lineIdState = createState('vlmLineId', { parse: text });
export const textStyleIdState = createState('vlmTextStyleId', { parse: text });
export const fillState = createState('vlmFill', { parse: text });
export const furiganaState = createState('vlmFurigana', {
  parse: (value) => (value && typeof value === 'object' && typeof value.text === 'string' ? value : null),
  isEqual: sameJson,
});
const resourceIdState = createState('vlmResourceId', { parse: text });

export const ACCENT_FILL = '#b45309';
const FORMAT_BITS = { bold: 1, italic: 2, underline: 8 };

/** A variable reference inside the text: one indivisible token labelled with the variable's name. */
export class MentionNode extends TextNode {
  static getType() {
    return 'vlm-mention';
  }

  static clone(node) {
    return new MentionNode(node.__text, node.__key);
  }

  static importJSON(json) {
    return $createMentionNode(json.resourceId ?? '', json.text ?? '');
  }

  createDOM(config, editor) {
    const dom = super.createDOM(config, editor);
    dom.classList.add('mention-chip');
    dom.setAttribute('data-vlm-mention', 'true');
    dom.setAttribute('spellcheck', 'false');
    return dom;
  }

  isTextEntity() {
    return true;
  }

  canInsertTextBefore() {
    return false;
  }

  canInsertTextAfter() {
    return false;
  }
}

export const $isMentionNode = (node) => node instanceof MentionNode;
export const $resourceIdOf = (node) => $getState(node, resourceIdState);

export function $createMentionNode(resourceId, label) {
  const node = new MentionNode(label || resourceId);
  node.setMode('token');
  $setState(node, resourceIdState, resourceId);
  return node;
}

/** Puts an item's styles on a run: formats, accent colour, text style id and furigana. */
export function $applyItemStyle(node, item) {
  const style = styleOf(item);
  const textStyle = style.textStyle ?? {};
  node.setFormat((textStyle.fontWeight ? FORMAT_BITS.bold : 0) | (textStyle.fontStyle ? FORMAT_BITS.italic : 0)
    | (textStyle.textDecoration ? FORMAT_BITS.underline : 0));
  $setState(node, fillState, textStyle.fill ?? '');
  $setState(node, textStyleIdState, style.textStyleId ?? '');
  $setState(node, furiganaState, style.furigana ?? null);
  return node;
}

/** The item style fields a run carries. */
export function $styleOfNode(node) {
  const textStyle = {};
  if (node.hasFormat('bold')) textStyle.fontWeight = 'bold';
  if (node.hasFormat('italic')) textStyle.fontStyle = 'italic';
  if (node.hasFormat('underline')) textStyle.textDecoration = 'underline';
  const fill = $getState(node, fillState);
  if (fill) textStyle.fill = fill;
  return styleOf({ textStyle, textStyleId: $getState(node, textStyleIdState), furigana: $getState(node, furiganaState) });
}

/** Replaces a paragraph's children with the runs, chips and soft breaks of a content. */
export function $fillParagraph(paragraph, content, labels) {
  paragraph.clear();
  for (const item of normaliseContent(content)) {
    if (item.reference) {
      const id = item.reference.resourceId;
      paragraph.append($applyItemStyle($createMentionNode(id, referenceLabel(id, labels)), item));
      continue;
    }
    item.text.split('\n').forEach((piece, i) => {
      if (i > 0) paragraph.append($createLineBreakNode());
      if (piece !== '') paragraph.append($applyItemStyle($createTextNode(piece), item));
    });
  }
  return paragraph;
}

/** The normalised content of a paragraph; a soft break takes the style of the run before it (else after). */
export function $readParagraph(paragraph) {
  const items = [];
  const breaks = [];
  for (const child of paragraph.getChildren()) {
    if ($isMentionNode(child)) items.push({ reference: { resourceId: $resourceIdOf(child) }, ...$styleOfNode(child) });
    else if ($isTextNode(child)) items.push({ text: child.getTextContent(), ...$styleOfNode(child) });
    else if ($isLineBreakNode(child)) breaks.push(items.push({ text: '\n' }) - 1);
  }
  for (const index of breaks) {
    const neighbour = items.slice(0, index).reverse().find((item) => !item.reference && item.text !== '\n')
      ?? items.slice(index + 1).find((item) => !item.reference && item.text !== '\n');
    if (neighbour) items[index] = { ...styleOf(neighbour), text: '\n' };
  }
  return normaliseContent(items);
}

const lengthOf = (node) => ($isLineBreakNode(node) ? 1 : $isTextNode(node) ? node.getTextContentSize() : 0);

/** The paragraph of a selection point and the plain-text offset of the point inside it. */
export function $pointPosition(point) {
  const node = point.getNode();
  if ($isElementNode(node) && node.getParent()?.getType() === 'root') {
    const offset = node.getChildren().slice(0, point.offset).reduce((sum, child) => sum + lengthOf(child), 0);
    return { paragraph: node, offset };
  }
  const paragraph = node.getTopLevelElementOrThrow();
  let offset = point.type === 'text' ? point.offset : 0;
  for (let sibling = node.getPreviousSibling(); sibling; sibling = sibling.getPreviousSibling()) offset += lengthOf(sibling);
  return { paragraph, offset };
}

/** Places a collapsed selection at a plain-text offset; an offset inside a chip moves behind it. */
export function $selectOffset(paragraph, offset) {
  let position = 0;
  const children = paragraph.getChildren();
  for (let i = 0; i < children.length; i += 1) {
    const child = children[i];
    const length = lengthOf(child);
    if (offset <= position + length) {
      if ($isTextNode(child) && !$isMentionNode(child)) return child.select(offset - position, offset - position);
      if (offset === position) return paragraph.select(i, i);
      return paragraph.select(i + 1, i + 1);
    }
    position += length;
  }
  return paragraph.select(children.length, children.length);
}

export const $paragraphLength = (paragraph) => paragraph.getChildren().reduce((sum, child) => sum + lengthOf(child), 0);
