// Greedy line layout of rich text parts: each part continues on the current line as far as it fits and the
// rest goes on to the next line. Measuring is handed in, so the layout runs without a canvas.

const SPACES = /^[ \t]+/;

/** Longest prefix of `text` (before any line break) that fits `room`; cut after spaces unless `anywhere`. */
function fitLength(text, room, measureWidth, anywhere) {
  const breakAt = text.indexOf('\n');
  const segment = breakAt === -1 ? text : text.slice(0, breakAt);
  if (measureWidth(segment.replace(/[ \t]+$/, '')) <= room) return segment.length;
  let best = 0;
  for (let i = 1; i < segment.length; i += 1) {
    const boundary = /[ \t]/.test(segment[i - 1]) && !/[ \t]/.test(segment[i]);
    if (!anywhere && !boundary) continue;
    if (measureWidth(segment.slice(0, i).replace(/[ \t]+$/, '')) > room) break;
    best = i;
  }
  return best;
}

/**
 * Lays out `parts` ([{text, style, furigana}]) within `width`. `measure(text, style)` gives {width, height}.
 * Returns {lines: [{parts: [{text, style, furigana, x, y, width, height}], width, height, y}], width, height}.
 */
export function layoutRichText(parts, width, measure, { minWidth = 0 } = {}) {
  const totalChars = parts.reduce((sum, part) => sum + part.text.length, 0);
  const maxSteps = Math.max(10, 4 * totalChars);
  let steps = 0;
  const lines = [{ parts: [], width: 0 }];
  const newLine = () => lines.push({ parts: [], width: 0 });
  for (const part of parts) {
    const measureWidth = (text) => measure(text, part.style).width;
    let rest = part.text;
    let first = true;
    while (rest.length > 0) {
      steps += 1;
      if (steps > maxSteps) throw new Error('[parseTextRevealing] Failed to make progress while wrapping text.');
      const line = lines[lines.length - 1];
      const room = width - line.width;
      let length = fitLength(rest, room, measureWidth, part.style.breakWords === true);
      if (length === 0 && line.parts.length > 0) {
        newLine();
        continue;
      }
      if (length === 0 && rest[0] !== '\n') {
        length = rest.match(SPACES)?.[0].length || fitLength(rest, room, measureWidth, true) || 1;
      }
      const text = rest.slice(0, length);
      if (text.length > 0) {
        const size = measure(text, part.style);
        line.parts.push({ text, style: part.style, furigana: first ? part.furigana : undefined, x: line.width, width: size.width, height: size.height });
        line.width += size.width;
        first = false;
      }
      let next = rest.slice(length);
      if (next.length > 0) {
        const consumed = next.match(SPACES)?.[0].length ?? 0;
        next = next.slice(consumed);
        if (next[0] === '\n') next = next.slice(1);
        newLine();
      }
      if (next.length === rest.length) throw new Error('[parseTextRevealing] Failed to consume text while wrapping.');
      rest = next;
    }
  }
  let y = 0;
  for (const line of lines) {
    line.height = Math.max(0, ...line.parts.map((part) => part.height));
    line.y = y;
    for (const part of line.parts) part.y = line.height - part.height;
    y += line.height;
  }
  const blockWidth = Math.max(minWidth, ...lines.map((line) => line.width));
  return { lines, width: blockWidth, height: y };
}
