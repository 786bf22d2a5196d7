// The two gutters beside the document: line number and speaker on the left, small previews of what a
// line changes on screen on the right. Rows are reused per line and follow their paragraph's position.

export const LEFT_GUTTER_WIDTH = { numbered: 60, plain: 26 };
const MIN_ROW_HEIGHT = 24;

const ICON_ITEMS = [
  ['screenTransition', 'screen-transition'], ['sectionTransition', 'section-transition'],
  ['hasDialogueLayout', 'dialogue', 'dialogueChangeType'], ['hasControl', 'control', 'controlChangeType'],
  ['bgm', 'music'], ['hasSfx', 'sfx', 'sfxChangeType'], ['hasChoices', 'choices'], ['hasConditional', 'conditional'],
  ['hasUpdateVariable', 'variable'], ['hasSetNextLineConfig', 'next-line', 'setNextLineConfigChangeType'],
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
  for (const [key, icon, changeKey] of ICON_ITEMS) {
    const value = decoration[key];
    if (!value) continue;
    const element = node('span', 'vlm-icon', icon === 'dialogue' ? (decoration.dialogueModeLabel ?? 'ADV') : undefined);
    element.dataset.icon = icon;
    const changeType = changeKey ? decoration[changeKey] : value?.changeType;
    if (changeType === 'delete') element.dataset.deleted = 'true';
    items.push(element);
  }
  return items;
}

/** Redraws both gutters; `rows`: [{lineId, top, height, decoration, number}]. */
export function drawGutters({ left, right, cache, showLineNumbers, resolveFileUrl }, rows) {
  left.style.setProperty('width', `${showLineNumbers ? LEFT_GUTTER_WIDTH.numbered : LEFT_GUTTER_WIDTH.plain}px`);
  const seen = new Set();
  for (const row of rows) {
    seen.add(row.lineId);
    const signature = JSON.stringify([row.decoration, row.number, showLineNumbers]);
    let entry = cache.get(row.lineId);
    if (!entry || entry.signature !== signature) {
      entry?.left.remove();
      entry?.right.remove();
      const leftRow = node('div', 'vlm-gutter-row');
      leftRow.dataset.lineId = row.lineId;
      if (showLineNumbers) leftRow.append(node('span', 'vlm-line-number', String(row.number)));
      if (row.decoration.characterFileId) leftRow.append(picture('vlm-speaker', row.decoration.characterFileId, null, resolveFileUrl));
      const rightRow = node('div', 'vlm-gutter-row');
      rightRow.dataset.lineId = row.lineId;
      rightRow.append(...rightItems(row.decoration, resolveFileUrl));
      entry = { signature, left: leftRow, right: rightRow };
      cache.set(row.lineId, entry);
      left.append(leftRow);
      right.append(rightRow);
    }
    for (const element of [entry.left, entry.right]) {
      element.style.setProperty('top', `${row.top}px`);
      element.style.setProperty('height', `${Math.max(MIN_ROW_HEIGHT, row.height)}px`);
    }
  }
  for (const [lineId, entry] of cache) {
    if (seen.has(lineId)) continue;
    entry.left.remove();
    entry.right.remove();
    cache.delete(lineId);
  }
}
