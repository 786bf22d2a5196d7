// What the document's gutters show per line: its number, what it changes on screen (from the runtime's
// per-line changes of the section) and what the line itself holds.

const changeOf = (changes, key) => changes?.[key] ?? null;

function dialogueModeLabel(state, dialogue) {
  const layout = state?.layouts?.items?.[dialogue?.ui?.resourceId];
  return dialogue?.mode === 'nvl' || layout?.layoutType === 'dialogue-nvl' ? 'NVL' : 'ADV';
}

function pictureFileId(state, resourceId) {
  const image = state?.images?.items?.[resourceId];
  return image?.thumbnailFileId ?? image?.fileId ?? null;
}

const itemOf = (state, collection, id) => state?.[collection]?.items?.[id];

/** The picture of a background or a visual: an image, a video's thumbnail or a layout's. */
function visualFileId(state, resourceId) {
  const video = itemOf(state, 'videos', resourceId);
  if (video) return video.thumbnailFileId ?? null;
  const layout = itemOf(state, 'layouts', resourceId);
  if (layout) return layout.thumbnailFileId ?? null;
  return pictureFileId(state, resourceId);
}

/** Each shown character's sprite pictures, in order. */
function spriteFileIds(state, items) {
  return (items ?? []).flatMap((item) => (item.sprites ?? []).map((sprite) => ({
    fileId: itemOf(state, 'characters', item.id)?.sprites?.items?.[sprite.resourceId]?.fileId ?? null,
  })));
}

/** `lineChanges`: the runtime's {lines: [{id, changes, presentationState?}]} for the section. */
export function buildLineDecorations(state, lines, lineChanges) {
  const entries = new Map((lineChanges?.lines ?? []).map((entry) => [entry.id, entry]));
  return Object.fromEntries(lines.map((line, index) => {
    const actions = line.actions ?? {};
    const changes = entries.get(line.id)?.changes;
    const presentation = entries.get(line.id)?.presentationState;
    const background = changeOf(changes, 'background');
    const decoration = {
      lineNumber: index + 1,
      dialogueModeLabel: dialogueModeLabel(state, actions.dialogue),
      screenTransition: Boolean(actions.screen?.animations?.resourceId),
      sectionTransition: Boolean(actions.sectionTransition?.sectionId || actions.sectionTransition?.sceneId),
      hasChoices: (actions.choice?.items?.length ?? 0) > 0,
      hasConditional: Boolean(actions.conditional),
      hasUpdateVariable: Boolean(actions.updateVariable),
    };
    if (background) decoration.background = { fileId: visualFileId(state, background.data?.resourceId), changeType: background.changeType };
    if (changeOf(changes, 'bgm')) decoration.bgm = { changeType: changes.bgm.changeType };
    const characters = changeOf(changes, 'character');
    if (characters) decoration.characterSprites = { changeType: characters.changeType, items: spriteFileIds(state, characters.data?.items) };
    const visual = changeOf(changes, 'visual');
    if (visual) decoration.visual = { changeType: visual.changeType, items: (visual.data?.items ?? []).map((item) => ({ fileId: visualFileId(state, item.resourceId) })) };
    const speaker = itemOf(state, 'characters', presentation?.dialogue?.characterId);
    if (speaker?.fileId) decoration.characterFileId = speaker.fileId;
    for (const [key, flag, changeKey] of [
      ['sfx', 'hasSfx', 'sfxChangeType'], ['control', 'hasControl', 'controlChangeType'],
      ['dialogue', 'hasDialogueLayout', 'dialogueChangeType'], ['setNextLineConfig', 'hasSetNextLineConfig', 'setNextLineConfigChangeType'],
    ]) {
      const change = changeOf(changes, key);
      if (!change) continue;
      decoration[flag] = true;
      decoration[changeKey] = change.changeType;
    }
    return [line.id, decoration];
  }));
}
