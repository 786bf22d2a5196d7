// The presentation: what the presentation actions of the lines read so far in a section add up to. Each line
// map is applied by one reducer per key, in a fixed order; the result is a new object, the input is never changed.
// Payloads are the story's immutable project data, so the presentation shares them instead of copying.
import { isPlainObject } from './ownKeys.js';

const isAnimationsOnly = (payload) => isPlainObject(payload) && payload.resourceId === undefined && payload.animations !== undefined;
const hasPayload = (actions, key) => actions[key] !== undefined && actions[key] !== null;

/** Whether an animation reference asks to keep running across lines. */
const isPersistentReference = (reference) => reference?.playback?.continuity === 'persistent';

function reduceBackground(presentation, actions) {
  const previous = presentation.background;
  if (!hasPayload(actions, 'background')) {
    if (previous?.animations !== undefined && !isPersistentReference(previous.animations)) {
      presentation.background = { ...previous, animations: {} };
    }
    return;
  }
  const payload = actions.background;
  if (isAnimationsOnly(payload)) {
    presentation.background = previous?.resourceId ? { ...previous, animations: payload.animations } : { animations: payload.animations };
  } else if (!payload.resourceId) {
    delete presentation.background;
  } else {
    const next = { ...payload };
    const same = previous?.resourceId === payload.resourceId && previous?.transformId === payload.transformId;
    if (same && !Object.hasOwn(payload, 'animations') && isPersistentReference(previous.animations)) next.animations = previous.animations;
    presentation.background = next;
  }
}

function reduceSfx(presentation, actions) {
  const payload = actions.sfx;
  if (Array.isArray(payload?.items) && payload.items.length > 0) presentation.sfx = payload;
  else delete presentation.sfx;
}

function reduceBgm(presentation, actions) {
  if (!hasPayload(actions, 'bgm')) return;
  const payload = actions.bgm;
  if (!payload.resourceId) delete presentation.bgm;
  else presentation.bgm = { ...payload, loop: payload.loop !== false };
}

const withoutAnimations = (item) => (item.animations === undefined ? item : { ...item, animations: {} });

/** Visual and character items: the payload's items that show something, else the shown items without animations. */
function reduceItems(presentation, actions, key, showsSomething) {
  if (!hasPayload(actions, key)) {
    if (presentation[key]) presentation[key] = { ...presentation[key], items: presentation[key].items.map(withoutAnimations) };
    return;
  }
  const payload = actions[key];
  const items = (Array.isArray(payload.items) ? payload.items : []).filter((item) => isPlainObject(item) && showsSomething(item));
  if (items.length === 0) delete presentation[key];
  else presentation[key] = { ...payload, items };
}

const visualShows = (item) => Boolean(item.resourceId) || item.animations !== undefined;
const characterShows = (item) =>
  (Array.isArray(item.sprites) && item.sprites.length > 0) || Boolean(item.transformId) || Boolean(item.resourceId) || item.animations !== undefined;

function withoutSpriteAnimations(character) {
  if (character?.sprite?.animations === undefined) return character;
  const { animations: _dropped, ...sprite } = character.sprite;
  return { ...character, sprite };
}

function dialogueWithoutPayload(dialogue) {
  const next = { ...dialogue, character: withoutSpriteAnimations(dialogue.character) };
  if (next.character === undefined) delete next.character;
  // The dialogue UI's animation belongs to the line that asked for it, like the speaker sprite's.
  if (next.ui?.animations !== undefined) {
    const { animations: _dropped, ...ui } = next.ui;
    next.ui = ui;
  }
  if (next.mode !== 'nvl') {
    delete next.content;
    delete next.initialRevealedContent;
    if (next.persistCharacter !== true) {
      delete next.character;
      delete next.characterId;
    }
  }
  return next;
}

function applyUi(next, payload) {
  if (payload.ui === undefined) {
    if (next.ui?.animations !== undefined) {
      const { animations: _dropped, ...ui } = next.ui;
      next.ui = ui;
    }
  } else if (isAnimationsOnly(payload.ui)) {
    next.ui = { ...(next.ui ?? {}), animations: payload.ui.animations };
  } else {
    next.ui = payload.ui;
  }
}

function applyContent(next, payload, appending) {
  if (appending) {
    const old = next.content;
    if (old === undefined) delete next.initialRevealedContent;
    else next.initialRevealedContent = old;
    next.content = [...(old ?? []), ...payload.content];
    return;
  }
  if (payload.content === undefined) delete next.content;
  else next.content = payload.content;
  delete next.initialRevealedContent;
}

function applyCharacter(next, payload, keepsSpeaker) {
  const persisting = next.persistCharacter === true;
  if (Object.hasOwn(payload, 'characterId')) {
    if (payload.characterId) next.characterId = payload.characterId;
    else delete next.characterId;
  } else if (!keepsSpeaker) {
    delete next.characterId;
  }
  const name = payload.character?.name ?? payload.characterName;
  const sprite = isPlainObject(payload.character?.sprite) ? payload.character.sprite : undefined;
  if (name !== undefined || sprite !== undefined) {
    const named = { ...(name === undefined ? {} : { name }), ...(sprite === undefined ? {} : { sprite }) };
    next.character = persisting && !Object.hasOwn(payload, 'characterId') ? { ...(next.character ?? {}), ...named } : named;
  } else if (Object.hasOwn(payload, 'characterId') || !keepsSpeaker) {
    delete next.character;
  }
  if (sprite === undefined && next.character) next.character = withoutSpriteAnimations(next.character);
}

function dialogueWithPayload(dialogue, payload) {
  if (payload.clear === true) return undefined;
  const next = { ...(dialogue ?? {}) };
  const previousMode = next.mode;
  applyUi(next, payload);
  if (payload.mode === 'adv') next.mode = 'adv';
  if (payload.mode === 'nvl') {
    if (previousMode !== 'nvl') next.lines = [];
    next.mode = 'nvl';
  }
  const appending = payload.append === true && previousMode !== 'nvl' && next.mode !== 'nvl' && Array.isArray(payload.content);
  applyContent(next, payload, appending);
  if (Object.hasOwn(payload, 'persistCharacter')) next.persistCharacter = payload.persistCharacter;
  applyCharacter(next, payload, next.persistCharacter === true || appending);
  if (next.mode === 'nvl') {
    const lines = payload.clearPage === true ? [] : [...(next.lines ?? [])];
    if (Array.isArray(payload.content)) {
      lines.push({ content: payload.content, characterId: next.characterId ?? null, character: next.character });
    }
    next.lines = lines;
  }
  return next;
}

function reduceDialogue(presentation, actions) {
  const dialogue = presentation.dialogue;
  const next = hasPayload(actions, 'dialogue') ? dialogueWithPayload(dialogue, actions.dialogue) : dialogue && dialogueWithoutPayload(dialogue);
  if (next === undefined) delete presentation.dialogue;
  else presentation.dialogue = next;
}

function reduceAnimation(presentation, actions) {
  if (hasPayload(actions, 'animation')) presentation.animation = actions.animation;
  else delete presentation.animation;
}

/** Layout, choice and form: an animations-only payload merges into the shown entry. */
function reduceEntry(presentation, actions, key, { lineOnly }) {
  if (!hasPayload(actions, key)) {
    if (lineOnly) delete presentation[key];
    return;
  }
  const payload = actions[key];
  if (isAnimationsOnly(payload)) presentation[key] = { ...(presentation[key] ?? {}), animations: payload.animations };
  else if (!payload.resourceId) delete presentation[key];
  else presentation[key] = payload;
}

function reduceControl(presentation, actions) {
  if (!hasPayload(actions, 'control')) return;
  if (!actions.control.resourceId) delete presentation.control;
  else presentation.control = actions.control;
}

/** The presentation after one line's action map. */
export function reduceLine(presentation, actions) {
  const map = isPlainObject(actions) ? actions : {};
  const next = map.cleanAll ? {} : { ...(presentation ?? {}) };
  reduceBackground(next, map);
  reduceSfx(next, map);
  reduceBgm(next, map);
  reduceItems(next, map, 'visual', visualShows);
  reduceDialogue(next, map);
  reduceItems(next, map, 'character', characterShows);
  reduceAnimation(next, map);
  reduceEntry(next, map, 'layout', { lineOnly: false });
  reduceEntry(next, map, 'choice', { lineOnly: true });
  reduceEntry(next, map, 'form', { lineOnly: true });
  reduceControl(next, map);
  return next;
}

/** The presentation of a list of line action maps. */
export const presentationOf = (actionMaps) => actionMaps.reduce(reduceLine, {});

function withoutKeyAnimations(entry) {
  if (!entry) return undefined;
  const { animations: _dropped, ...rest } = entry;
  return Object.keys(rest).length > 0 ? rest : undefined;
}

function strippedItems(entry, showsSomething) {
  const items = (entry?.items ?? []).map(({ animations: _dropped, ...item }) => item).filter(showsSomething);
  return items.length > 0 ? { ...entry, items } : undefined;
}

function strippedBackground(background) {
  if (!background) return undefined;
  const next = isPersistentReference(background.animations) ? background : withoutKeyAnimations(background);
  return next?.resourceId ? next : undefined;
}

function strippedDialogue(dialogue) {
  if (!dialogue) return undefined;
  const next = { ...dialogue };
  const ui = withoutKeyAnimations(dialogue.ui);
  if (ui) next.ui = ui;
  else delete next.ui;
  if (dialogue.character) next.character = withoutSpriteAnimations(dialogue.character);
  return next;
}

/** The presentation of the lines before the current one, as transitions compare against it. */
export function stripPresentation(presentation) {
  if (!presentation) return presentation;
  const next = {
    ...presentation,
    background: strippedBackground(presentation.background),
    layout: withoutKeyAnimations(presentation.layout),
    choice: withoutKeyAnimations(presentation.choice),
    form: withoutKeyAnimations(presentation.form),
    dialogue: strippedDialogue(presentation.dialogue),
    character: strippedItems(presentation.character, characterShows),
    visual: strippedItems(presentation.visual, (item) => Boolean(item.resourceId)),
  };
  for (const key of Object.keys(next)) if (next[key] === undefined) delete next[key];
  return next;
}

const COMPARED_KEYS = ['background', 'bgm', 'dialogue', 'choice', 'form', 'layout', 'animation', 'control', 'character', 'visual', 'sfx'];

// Animations cleared to {} on a later line are no change of what is shown.
function withoutEmptyAnimations(value) {
  if (Array.isArray(value)) return value.map(withoutEmptyAnimations);
  if (!isPlainObject(value)) return value;
  const entries = Object.entries(value).filter(([key, entry]) => !(key === 'animations' && isPlainObject(entry) && Object.keys(entry).length === 0));
  return Object.fromEntries(entries.map(([key, entry]) => [key, withoutEmptyAnimations(entry)]));
}

const comparable = (key, value) => withoutEmptyAnimations(key === 'dialogue' && value ? { ui: value.ui, sprite: value.character?.sprite } : value);

/** What a line changed: key -> {changeType "add", "update" or "delete", data}. */
export function presentationChanges(previous, current) {
  const changes = {};
  for (const key of COMPARED_KEYS) {
    const before = previous?.[key];
    const after = current?.[key];
    if (after !== undefined && before === undefined) changes[key] = { changeType: 'add', data: after };
    else if (after === undefined && before !== undefined) {
      if (key !== 'sfx') changes[key] = { changeType: 'delete', data: before };
    } else if (after !== undefined && JSON.stringify(comparable(key, before)) !== JSON.stringify(comparable(key, after))) {
      changes[key] = { changeType: 'update', data: after };
    }
  }
  return changes;
}
