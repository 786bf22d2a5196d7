// The dialogue content model shared with the scene editor page: text runs and variable references,
// normalised the same way wherever content is read, written or compared.

const FILLER = /\u200B/g;
const STYLE_KEYS = ['fontWeight', 'fontStyle', 'textDecoration', 'fill'];
const STYLE_VALUES = { fontWeight: 'bold', fontStyle: 'italic', textDecoration: 'underline' };

/** The referenced variable id of an item, reading the older `mention` form; null for a text item. */
export function referenceIdOf(item) {
  if (item?.reference && typeof item.reference === 'object') return String(item.reference.resourceId ?? '');
  if (item?.mention && typeof item.mention === 'object') return String(item.mention.id ?? item.mention.label ?? '');
  return null;
}

function normaliseTextStyle(style) {
  if (!style || typeof style !== 'object') return undefined;
  const out = {};
  for (const key of STYLE_KEYS) {
    const value = style[key];
    if (key === 'fill' ? typeof value === 'string' && value !== '' : value === STYLE_VALUES[key]) out[key] = value;
  }
  return Object.keys(out).length ? out : undefined;
}

function normaliseFurigana(furigana) {
  if (!furigana || typeof furigana !== 'object') return undefined;
  const text = String(furigana.text ?? '').replace(FILLER, '').replace(/[\r\n]+/g, ' ');
  if (text === '') return undefined;
  return furigana.textStyleId ? { text, textStyleId: String(furigana.textStyleId) } : { text };
}

/** The style fields of an item in their normal form, each only when set. */
export function styleOf(item) {
  const style = {};
  const textStyle = normaliseTextStyle(item?.textStyle);
  if (textStyle) style.textStyle = textStyle;
  if (item?.textStyleId) style.textStyleId = String(item.textStyleId);
  const furigana = normaliseFurigana(item?.furigana);
  if (furigana) style.furigana = furigana;
  return style;
}

const sameStyle = (a, b) => JSON.stringify(styleOf(a)) === JSON.stringify(styleOf(b));

/** Filler removed, line breaks unified, empty runs dropped, equal neighbours merged; never empty. */
export function normaliseContent(content) {
  const out = [];
  for (const item of Array.isArray(content) ? content : []) {
    const referenceId = referenceIdOf(item);
    if (referenceId !== null) {
      out.push({ reference: { resourceId: referenceId }, ...styleOf(item) });
      continue;
    }
    if (typeof item?.text !== 'string') continue;
    const text = item.text.replace(FILLER, '').replace(/\r\n?/g, '\n');
    if (text === '') continue;
    const previous = out.at(-1);
    if (previous && !previous.reference && sameStyle(previous, item)) previous.text += text;
    else out.push({ text, ...styleOf(item) });
  }
  return out.length ? out : [{ text: '' }];
}

/** Label of a reference: the target's label when known, else the id. */
export const referenceLabel = (resourceId, labels) => labels?.get?.(resourceId) ?? resourceId;

const pieceText = (item, labels) => (item.reference ? referenceLabel(item.reference.resourceId, labels) : item.text);

export const plainTextOf = (content, labels) => normaliseContent(content).map((item) => pieceText(item, labels)).join('');

/** The content before and after a plain-text offset; a reference the offset falls inside stays left. */
export function splitContent(content, offset, labels) {
  const left = [];
  const right = [];
  let position = 0;
  for (const item of normaliseContent(content)) {
    const length = pieceText(item, labels).length;
    if (position + length <= offset || (item.reference && position < offset)) left.push(item);
    else if (position >= offset) right.push(item);
    else {
      const cut = offset - position;
      left.push({ ...item, text: item.text.slice(0, cut) });
      right.push({ ...item, text: item.text.slice(cut) });
    }
    position += length;
  }
  return [normaliseContent(left), normaliseContent(right)];
}

export const joinContent = (...contents) => normaliseContent(contents.flat());

export const contentOfLine = (line) => normaliseContent(line?.actions?.dialogue?.content);

/** A copy of the line whose dialogue content is `content`, creating `actions.dialogue` when missing. */
export function withContent(line, content) {
  const actions = line.actions && typeof line.actions === 'object' ? line.actions : {};
  return { ...line, actions: { ...actions, dialogue: { ...(actions.dialogue ?? {}), content: normaliseContent(content) } } };
}

function withoutContent(line) {
  const { actions = {}, ...rest } = line;
  const { dialogue, ...others } = actions;
  if (!dialogue) return { ...rest, actions: others };
  const { content: _content, ...dialogueRest } = dialogue;
  return { ...rest, actions: { ...others, dialogue: dialogueRest } };
}

/** Same ids and sections in the same order, same normalised content, same remaining fields. */
export function linesEqual(a, b) {
  if (a === b) return true;
  if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
  return a.every((line, i) => {
    const other = b[i];
    if (line === other) return true;
    if (line.id !== other.id || line.sectionId !== other.sectionId) return false;
    if (JSON.stringify(contentOfLine(line)) !== JSON.stringify(contentOfLine(other))) return false;
    return JSON.stringify(withoutContent(line)) === JSON.stringify(withoutContent(other));
  });
}

/** Targets with a label, the first of equal ids kept, the id defaulting to the label. */
export function normaliseMentionTargets(targets) {
  const seen = new Set();
  const out = [];
  for (const target of Array.isArray(targets) ? targets : []) {
    if (!target?.label) continue;
    const id = String(target.id ?? target.label);
    if (seen.has(id)) continue;
    seen.add(id);
    out.push({ id, label: String(target.label), ...(target.variableType ? { variableType: String(target.variableType) } : {}) });
  }
  return out;
}

const BASE58 = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz';

/** A fresh line id: 12 random base58 characters. */
export function freshLineId() {
  const bytes = crypto.getRandomValues(new Uint8Array(12));
  return Array.from(bytes, (byte) => BASE58[byte % 58]).join('');
}

/** A line created inside the editor: fresh id, the neighbour's section, times 0, the given content. */
export function newLine(sectionId, content = [{ text: '' }]) {
  return { id: freshLineId(), sectionId, actions: { dialogue: { content: normaliseContent(content) } }, createdAt: 0, updatedAt: 0 };
}
