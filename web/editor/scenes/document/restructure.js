// Edits that change which lines exist: splitting, joining, pasting several lines and deleting across lines.
// Each replaces the text between two points with pieces, the first joining the line before the start
// point and the last taking the rest of the line after the end point; only the touched paragraphs change.
import { $createParagraphNode, $getRoot, $setState } from 'lexical';
import { joinContent, plainTextOf, splitContent } from './content.js';
import { $fillParagraph, $readParagraph, $selectOffset, lineIdState } from './documentNodes.js';

/**
 * `start`, `end`: {paragraph, offset} in document order; `pieces`: contents, at least one.
 * `createLineId(previousParagraph)` gives the id of each new line. Returns true when lines were added or removed.
 */
export function $replaceBetween(start, end, pieces, { labels, createLineId }) {
  const [left] = splitContent($readParagraph(start.paragraph), start.offset, labels);
  const [, right] = splitContent($readParagraph(end.paragraph), end.offset, labels);
  const removed = [];
  if (!start.paragraph.is(end.paragraph)) {
    for (let node = start.paragraph.getNextSibling(); node; node = node.getNextSibling()) {
      removed.push(node);
      if (node.is(end.paragraph)) break;
    }
  }
  removed.forEach((node) => node.remove());
  const last = pieces.length - 1;
  if (last === 0) {
    $fillParagraph(start.paragraph, joinContent(left, pieces[0], right), labels);
    $selectOffset(start.paragraph, plainTextOf(joinContent(left, pieces[0]), labels).length);
    return removed.length > 0;
  }
  $fillParagraph(start.paragraph, joinContent(left, pieces[0]), labels);
  let previous = start.paragraph;
  for (let i = 1; i <= last; i += 1) {
    const paragraph = $createParagraphNode();
    $setState(paragraph, lineIdState, createLineId(previous));
    $fillParagraph(paragraph, i === last ? joinContent(pieces[i], right) : pieces[i], labels);
    previous.insertAfter(paragraph);
    previous = paragraph;
  }
  $selectOffset(previous, plainTextOf(pieces[last], labels).length);
  return true;
}

/** The root's paragraphs in order. */
export const $paragraphs = () => $getRoot().getChildren();
