// What each action editor writes: form values in, the action's payload (or the refusal text) out.
// Results are {payload} or {error} with the text the editor shows in a "Warning" alert.

const trimmed = (value) => (typeof value === 'string' ? value.trim() : '');
const given = (value) => typeof value === 'string' && value !== '';
const ok = (payload) => ({ payload });
const refuse = (error) => ({ error });
const withScreen = (payload, animationId) => (given(animationId) ? { ...payload, screen: { animations: { resourceId: animationId } } } : payload);

export const MESSAGES = {
  scene: 'Please select a scene',
  section: 'Please select a section',
  validSection: 'Please select a valid section for selected scene',
  choiceLayout: 'Please select a choice layout',
  operation: 'Variable operation value is invalid.',
  noOperation: 'Please add at least one valid variable operation.',
  transform: 'Transform is required.',
};

export function dialoguePayload(values, { layouts = {}, content }) {
  const layout = layouts[values.resourceId];
  const mode = layout?.layoutType === 'dialogue-nvl' ? 'nvl' : 'adv';
  const payload = { mode, ui: { resourceId: values.resourceId ?? '' } };
  if (given(values.characterId)) payload.characterId = values.characterId;
  const character = {};
  if (given(trimmed(values.customName))) character.name = trimmed(values.customName);
  if (values.sprite) character.sprite = values.sprite;
  if (Object.keys(character).length) payload.character = character;
  if (mode === 'adv' && values.append === true) payload.append = true;
  payload.persistCharacter = values.persistCharacter === true;
  if (mode === 'nvl' && values.clearPage === true) payload.clearPage = true;
  payload.content = content ?? [{ text: '' }];
  return ok(payload);
}

export const screenPayload = (values) => ok({ animations: { resourceId: values.animationId ?? '' } });

export function backgroundPayload(values, { videos = {} } = {}) {
  const payload = { resourceId: values.resourceId ?? '', loop: Boolean(videos[values.resourceId]) && values.loop === true };
  if (given(values.transformId)) payload.transformId = values.transformId;
  if (given(values.animationId)) payload.animations = { resourceId: values.animationId, playback: { continuity: values.continuity === 'persistent' ? 'persistent' : 'render' } };
  return ok(payload);
}

const withAnimation = (item, animationId) => (given(animationId) ? { ...item, animations: { resourceId: animationId } } : item);

export const charactersPayload = (values) => ok({
  items: (values.items ?? []).map((item) => withAnimation({
    id: item.id, transformId: item.transformId ?? '', sprites: (item.sprites ?? []).map(({ id, resourceId }) => ({ id, resourceId })),
    spriteName: item.spriteName ?? '',
  }, item.animationId)),
});

/** A visual is placed by its transform: one without is refused rather than left for the renderer to fail on. */
export function visualPayload(values) {
  const items = values.items ?? [];
  if (items.some((item) => !given(item.transformId))) return refuse(MESSAGES.transform);
  return ok({ items: items.map((item) => withAnimation({ id: item.id, resourceId: item.resourceId, transformId: item.transformId }, item.animationId)) });
}

const number = (value, fallback) => (value !== '' && value !== null && Number.isFinite(Number(value)) ? Number(value) : fallback);

export const bgmPayload = (values) => ok({
  resourceId: values.resourceId ?? '', loop: values.loop !== false, volume: number(values.volume, 100), startDelayMs: number(values.startDelayMs, 0),
});

export const sfxPayload = (values) => ok({
  items: (values.items ?? []).map((item) => ({ id: item.id, resourceId: item.resourceId, volume: number(item.volume, 100), loop: item.loop === true })),
});

/** A section pair must exist; for a reset the section must also belong to the scene. */
function checkSection(values, scenes, { strict }) {
  if (!given(values.sceneId)) return MESSAGES.scene;
  if (!given(values.sectionId)) return MESSAGES.section;
  const scene = scenes[values.sceneId];
  const sections = scene?.sections?.items ?? scene?.sections ?? {};
  const belongs = Object.hasOwn(sections, values.sectionId);
  const exists = belongs || (!strict && Object.values(scenes).some((other) => Object.hasOwn(other?.sections?.items ?? other?.sections ?? {}, values.sectionId)));
  return scene && exists && (belongs || !strict) ? null : MESSAGES.validSection;
}

export function sectionTransitionPayload(values, { scenes = {} } = {}) {
  const error = checkSection(values, scenes, { strict: false });
  return error ? refuse(error) : ok(withScreen({ sceneId: values.sceneId, sectionId: values.sectionId }, values.animationId));
}

export function resetStoryAtSectionPayload(values, { scenes = {} } = {}) {
  const error = checkSection(values, scenes, { strict: true });
  return error ? refuse(error) : ok(withScreen({ sectionId: values.sectionId }, values.animationId));
}

export function setNextLineConfigPayload(values) {
  const delay = Number.parseInt(values.delay, 10);
  return ok({
    applyMode: values.applyMode ?? 'singleLine',
    manual: { enabled: values.manualEnabled !== false, requireLineCompleted: values.requireLineCompleted === true },
    auto: { enabled: values.autoEnabled === true, trigger: values.trigger ?? 'fromComplete', delay: Number.isFinite(delay) ? delay : 1000 },
  });
}

export const controlPayload = (values) => ok(given(values.resourceId) ? { resourceType: 'control', resourceId: values.resourceId } : { resourceType: 'control' });

export const pushOverlayPayload = (values) => ok({ resourceId: values.resourceId ?? '' });

export function rollbackByOffsetPayload(values) {
  const offset = Number(values.offset);
  return ok({ offset: Number.isFinite(offset) && offset < 0 ? offset : -1 });
}

export function slotPayload(values) {
  const slotId = trimmed(String(values.slotId ?? ''));
  return ok(slotId ? { slotId } : {});
}

/** The slot field's start: `slotId`, else the older `slot` or `slotKey`. */
export const initialSlot = (payload = {}) => String(payload.slotId ?? payload.slot ?? payload.slotKey ?? '');

export function showConfirmDialogPayload(values) {
  if (!given(values.resourceId)) return refuse('Please select a layout');
  const payload = { resourceId: values.resourceId, confirmActions: values.confirmActions ?? {} };
  if (values.cancelActions && Object.keys(values.cancelActions).length) payload.cancelActions = values.cancelActions;
  return ok(payload);
}

export const EVENT_VALUE = '_event.value';

/** A runtime setting: the fixed value, the triggering control's value, or {} for one without input. */
export function runtimeSettingPayload(values, { setting }) {
  if (!setting?.type) return ok({});
  if (values.source === 'current') return ok({ value: EVENT_VALUE });
  if (setting.type === 'boolean') return ok({ value: values.value === true || values.value === 'true' });
  if (setting.type === 'number') {
    const value = Number(values.value);
    return values.value === '' || !Number.isFinite(value) ? refuse('Please enter a valid number') : ok({ value });
  }
  return ok({ value: String(values.value ?? '') });
}
