// The two gutters beside the document: line number and speaker on the left, small previews of what a
// line changes on screen on the right. Rows are reused per line and follow their paragraph's position.

export const LEFT_GUTTER_WIDTH = { numbered: 60, plain: 26 };
const MIN_ROW_HEIGHT = 24;

// [decoration key, icon, its change-type key, glyph, tooltip]; the dialogue icon shows its mode label instead.
const ICON_ITEMS = [
  ['screenTransition', 'screen-transition', null, '\u25D0', 'Screen transition'],
  ['sectionTransition', 'section-transition', null, '\u21AA', 'Section transition'],
  ['hasDialogueLayout', 'dialogue', 'dialogueChangeType', '', 'Dialogue layout'],
  ['hasControl', 'control', 'controlChangeType', '\u2328', 'Control'],
  ['bgm', 'music', null, '\u266A', 'Music'],
  ['hasSfx', 'sfx', 'sfxChangeType', '\u266B', 'Sound effect'],
  ['hasChoices', 'choices', null, '\u2630', 'Choices'],
  ['hasConditional', 'conditional', null, '?', 'Conditional'],
  ['hasUpdateVariable', 'variable', null, 'x=', 'Variable update'],
  ['hasSetNextLineConfig', 'next-line', 'setNextLineConfigChangeType', '\u00BB', 'Next line settings'],
];

function node(tag, className, text) {
  const element = document.createElement(tag);
  element.className = className;
  if (text !== undefined) element.textContent = text;
  return element;
}

function picture(className, fileId, changeType, resolveFileUrl) {
  const element = node('span', className);
  element.dataset.fileId = fileId ?? '';
  if (changeType === 'delete') element.dataset.deleted = 'true';
  const url = fileId && resolveFileUrl ? resolveFileUrl(fileId) : null;
  if (url) {
    const image = document.createElement('img');
    image.src = url;
    image.alt = '';
    element.append(image);
  }
  return element;
}

function rightItems(decoration, resolveFileUrl) {
  const items = [];
  if (decoration.background) items.push(picture('vlm-thumb', decoration.background.fileId, decoration.background.changeType, resolveFileUrl));
  if (decoration.characterSprites) {
    const sprites = decoration.characterSprites.items ?? [];
    if (!sprites.length) items.push(picture('vlm-sprite vlm-placeholder', null, decoration.characterSprites.changeType));
    sprites.forEach((sprite) => items.push(picture('vlm-sprite', sprite.fileId, decoration.characterSprites.changeType, resolveFileUrl)));
  }
  (decoration.visual?.items ?? []).forEach((item) => items.push(picture('vlm-thumb', item.fileId, decoration.visual.changeType, resolveFileUrl)));
  for (const [key, icon, changeKey, glyph, tooltip] of ICON_ITEMS) {
    const value = decoration[key];
    if (!value) continue;
    const element = node('span', 'vlm-icon', icon === 'dialogue' ? (decoration.dialogueModeLabel ?? 'ADV') : glyph);
    element.dataset.icon = icon;
    element.title = tooltip;
    const changeType = changeKey ? decoration[changeKey] : value?.changeType;
    if (changeType === 'delete') element.dataset.deleted = 'true';
    items.push(element);
  }
  return items;
}

/**
 * Both gutters as rows in the document's order. Row heights follow their paragraphs through a resize
 * observer, so typing that does not change a paragraph's height costs the gutters nothing.
 */
export function createGutters({ left, right }) {
  const rows = new Map();
  const lineOfParagraph = new WeakMap();
  const observer = new ResizeObserver((entries) => {
    for (const entry of entries) {
      const row = rows.get(lineOfParagraph.get(entry.target));
      const height = entry.borderBoxSize?.[0]?.blockSize ?? entry.contentRect.height;
      if (!row || row.height === height) continue;
      row.height = height;
      for (const element of [row.left, row.right]) element.style.setProperty('height', `${Math.max(MIN_ROW_HEIGHT, height)}px`);
    }
  });

  /** `lines`: [{lineId, paragraph, decoration, number}] in order. */
  function draw(lines, { showLineNumbers, resolveFileUrl }) {
    left.style.setProperty('width', `${showLineNumbers ? LEFT_GUTTER_WIDTH.numbered : LEFT_GUTTER_WIDTH.plain}px`);
    const seen = new Set();
    let previous = null;
    for (const line of lines) {
      seen.add(line.lineId);
      let row = rows.get(line.lineId);
      const same = row && row.decoration === line.decoration && row.number === line.number && row.showLineNumbers === showLineNumbers
        && row.resolveFileUrl === resolveFileUrl;
      if (!same) {
        const leftRow = node('div', 'vlm-gutter-row');
        leftRow.dataset.lineId = line.lineId;
        if (showLineNumbers) leftRow.append(node('span', 'vlm-line-number', String(line.number)));
        if (line.decoration.characterFileId) leftRow.append(picture('vlm-speaker', line.decoration.characterFileId, null, resolveFileUrl));
        const rightRow = node('div', 'vlm-gutter-row');
        rightRow.dataset.lineId = line.lineId;
        rightRow.append(...rightItems(line.decoration, resolveFileUrl));
        const height = row?.height ?? null;
        row?.left.replaceWith(leftRow);
        row?.right.replaceWith(rightRow);
        row = { ...row, decoration: line.decoration, number: line.number, showLineNumbers, resolveFileUrl, left: leftRow, right: rightRow, height: null };
        rows.set(line.lineId, row);
        if (height !== null) {
          row.height = height;
          for (const element of [leftRow, rightRow]) element.style.setProperty('height', `${Math.max(MIN_ROW_HEIGHT, height)}px`);
        }
      }
      if (row.paragraph !== line.paragraph && line.paragraph) {
        if (row.paragraph) observer.unobserve(row.paragraph);
        row.paragraph = line.paragraph;
        lineOfParagraph.set(line.paragraph, line.lineId);
        observer.observe(line.paragraph);
      }
      const expectedLeft = previous ? previous.left.nextSibling : left.firstChild;
      if (expectedLeft !== row.left) {
        if (previous) {
          previous.left.after(row.left);
          previous.right.after(row.right);
        } else {
          left.prepend(row.left);
          right.prepend(row.right);
        }
      }
      previous = row;
    }
    for (const [lineId, row] of rows) {
      if (seen.has(lineId)) continue;
      row.left.remove();
      row.right.remove();
      if (row.paragraph) observer.unobserve(row.paragraph);
      rows.delete(lineId);
    }
  }

  return { draw, dispose: () => observer.disconnect() };
}
