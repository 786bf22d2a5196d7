// How far the player has read each section and which resources were viewed. Every change is also sent to
// persistence as an account-scoped update.
import { appendChunked, chunked, chunkedAt, chunkedLength } from './chunkedList.js';
import { queueEffect } from './effects.js';
import { isPlainObject } from './ownKeys.js';
import { findSection, lineIndexOf, plain, sectionLines } from './story.js';

const NAME = 'accountViewedRegistry';

function normaliseEntry(entry, list, key, i) {
  if (typeof entry === 'string' || typeof entry === 'number') return { [key]: String(entry) };
  if (!isPlainObject(entry)) throw new Error(`Malformed ${NAME}.${list}[${i}] entry.`);
  if (typeof entry[key] !== 'string' || entry[key] === '') throw new Error(`Malformed ${NAME}.${list}[${i}] entry: missing ${key}.`);
  const normalised = { [key]: entry[key] };
  if (list !== 'sections') return normalised;
  const last = entry.lastLineId;
  if (last !== undefined && last !== null && typeof last !== 'string') throw new Error(`Malformed ${NAME}.sections[${i}] entry: invalid lastLineId.`);
  if (typeof last === 'string' && last !== '') normalised.lastLineId = last;
  return normalised;
}

/** Duplicate ids collapse to the last entry, kept at the first one's place. */
function normaliseList(value, list, key) {
  if (value === undefined) return [];
  if (!Array.isArray(value)) throw new Error(`Malformed ${NAME}.${list}.`);
  const byId = new Map();
  value.forEach((entry, i) => {
    const normalised = normaliseEntry(entry, list, key, i);
    byId.set(normalised[key], normalised);
  });
  return [...byId.values()];
}

/** The registry as loaded from persistence, checked and normalised. */
export function normaliseViewedRegistry(registry) {
  if (registry === undefined || registry === null) return { sections: [], resources: [] };
  if (!isPlainObject(registry)) throw new Error(`Malformed ${NAME}.`);
  return {
    sections: normaliseList(registry.sections, 'sections', 'sectionId'),
    resources: normaliseList(registry.resources, 'resources', 'resourceId'),
  };
}

/** The registry as the state holds it: the sections in chunks, as they grow with every section read. */
export const registryState = ({ sections, resources }) => ({ sectionChunks: chunked(sections), resources });

/** The registry as the outside sees it: {sections, resources}. */
export const registryView = ({ sectionChunks, resources }) => ({ sections: sectionChunks.flat(), resources });

/**
 * Section id -> position in the registry's section list, kept beside the state by the store. Entries are
 * only ever appended, so a position once given stays right.
 */
export const sectionPositions = (state) =>
  new Map(state.global.accountViewedRegistry.sectionChunks.flat().map((entry, at) => [entry.sectionId, at]));

/**
 * The position of a section's entry, checked in the committed list rather than through the draft's proxies,
 * or -1. A position recorded by an action that then failed points past the list or at another section.
 */
function sectionPosition(state, positions, sectionId) {
  const at = positions.get(sectionId);
  const committed = plain(state.global.accountViewedRegistry.sectionChunks);
  return at !== undefined && chunkedAt(committed, at)?.sectionId === sectionId ? at : -1;
}

/** The committed registry entry of a section, or undefined. */
function sectionEntry(state, positions, sectionId) {
  const at = sectionPosition(state, positions, sectionId);
  return at < 0 ? undefined : chunkedAt(plain(state.global.accountViewedRegistry.sectionChunks), at);
}

/** Whether the line counts as read: its section was read whole or up to this line or further. */
export function isLineViewed(state, positions, sectionId, lineId) {
  const entry = sectionEntry(state, positions, sectionId);
  if (!entry) return false;
  if (entry.lastLineId === undefined) return true;
  if (entry.lastLineId === lineId) return true;
  const section = findSection(state.projectData, sectionId)?.section;
  if (!section) return false;
  const lastAt = lineIndexOf(section, entry.lastLineId);
  const lineAt = lineIndexOf(section, lineId);
  return lastAt >= 0 && lineAt >= 0 && lastAt >= lineAt;
}

export const isResourceViewed = (state, resourceId) =>
  state.global.accountViewedRegistry.resources.some((entry) => entry.resourceId === resourceId);

const registryUpdate = (value) => ({ scope: 'account', path: 'viewedRegistry', op: 'markViewed', value });

/** Marks a line read; the last read line of a section only moves forward. Returns whether anything changed. */
export function markLineViewed(state, positions, sectionId, lineId) {
  if (!sectionId || !lineId) return false;
  const chunks = state.global.accountViewedRegistry.sectionChunks;
  const at = sectionPosition(state, positions, sectionId);
  const entry = at < 0 ? undefined : chunkedAt(plain(chunks), at);
  if (entry && entry.lastLineId === undefined) return false;
  if (entry) {
    const section = findSection(state.projectData, sectionId)?.section;
    const known = sectionLines(section).length > 0;
    const oldAt = known ? lineIndexOf(section, entry.lastLineId) : -1;
    const moves = known ? oldAt < 0 || lineIndexOf(section, lineId) > oldAt : entry.lastLineId !== lineId;
    if (!moves) return false;
    chunkedAt(chunks, at).lastLineId = lineId;
  } else {
    positions.set(sectionId, chunkedLength(chunks));
    appendChunked(chunks, { sectionId, lastLineId: lineId });
  }
  queueEffect(state, 'applyScopedDataUpdates', { updates: [registryUpdate({ sections: [{ sectionId, lineId }], resources: [] })] });
  return true;
}

/** Adds a viewed resource when new. Returns whether anything changed. */
export function markResourceViewed(state, resourceId) {
  if (isResourceViewed(state, resourceId)) return false;
  state.global.accountViewedRegistry.resources.push({ resourceId });
  queueEffect(state, 'applyScopedDataUpdates', { updates: [registryUpdate({ sections: [], resources: [{ resourceId }] })] });
  return true;
}
