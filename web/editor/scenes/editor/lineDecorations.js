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

/** `lineChanges`: the runtime's {lines: [{id, changes}]} for the section. */
export function buildLineDecorations(state, lines, lineChanges) {
  const changesById = new Map((lineChanges?.lines ?? []).map((entry) => [entry.id, entry.changes]));
  return Object.fromEntries(lines.map((line, index) => {
    const actions = line.actions ?? {};
    const changes = changesById.get(line.id);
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
    if (background) decoration.background = { fileId: pictureFileId(state, background.data?.resourceId), changeType: background.changeType };
    if (changeOf(changes, 'bgm')) decoration.bgm = { changeType: changes.bgm.changeType };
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
