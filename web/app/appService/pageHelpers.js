// Small operations on the page itself: focus, fonts and the clipboard.

function innermostActiveElement(doc) {
  let active = doc.activeElement;
  while (active?.shadowRoot?.activeElement) active = active.shadowRoot.activeElement;
  return active;
}

export function isInputFocused(doc = document) {
  const active = innermostActiveElement(doc);
  return Boolean(active) && active !== doc.body && active.localName !== 'dialog';
}

export function blurActiveElement(doc = document) {
  innermostActiveElement(doc)?.blur?.();
}

async function fetchFace(family, url, doc) {
  // The bytes, not a CSS url() text, so the address never passes through CSS syntax.
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Failed to load font: ${response.status}`);
  const face = new FontFace(family, await response.arrayBuffer());
  await face.load();
  doc.fonts.add(face);
  return face;
}

// Faces being loaded, per document and family: the previews asking for one face at once share one fetch.
const loading = new WeakMap();

export function loadFont(family, url, doc = document) {
  const loaded = [...doc.fonts].find((face) => face.family === family && face.status === 'loaded');
  if (loaded) return Promise.resolve(loaded);
  if (!loading.has(doc)) loading.set(doc, new Map());
  const pending = loading.get(doc);
  if (!pending.has(family)) pending.set(family, fetchFace(family, url, doc).finally(() => pending.delete(family)));
  return pending.get(family);
}

function copyThroughTextArea(text, doc) {
  const area = doc.createElement('textarea');
  area.value = text;
  area.readOnly = true;
  area.style.setProperty('position', 'fixed');
  area.style.setProperty('opacity', '0');
  doc.body.append(area);
  try {
    area.select();
    return doc.execCommand('copy');
  } finally {
    area.remove();
  }
}

export async function copyText(text, doc = document) {
  const value = String(text ?? '');
  if (globalThis.navigator?.clipboard?.writeText) {
    await globalThis.navigator.clipboard.writeText(value);
    return;
  }
  if (!copyThroughTextArea(value, doc)) throw new Error('Clipboard copy is not available.');
}
