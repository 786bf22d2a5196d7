// A character's sprite groups: normalised against its sprite tag scope, checked before saving, shown with their
// tag names, and refused removal while a story line's character action still picks a sprite for them.
const isRecord = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);

/** Groups as stored: records only, every id present, names as text, tags distinct and known to the scope. */
export function normaliseSpriteGroups(groups, scopeTagIds, newId) {
  const known = new Set(scopeTagIds);
  return (Array.isArray(groups) ? groups : []).filter(isRecord).map((group) => ({
    id: typeof group.id === 'string' && group.id !== '' ? group.id : newId(),
    name: typeof group.name === 'string' ? group.name : '',
    tags: [...new Set((Array.isArray(group.tags) ? group.tags : []).filter((tagId) => typeof tagId === 'string' && tagId !== '' && known.has(tagId)))],
  }));
}

/** The first problem of the groups (names trimmed), or undefined. */
export function spriteGroupsWarning(groups) {
  const seen = new Set();
  for (const [index, group] of groups.entries()) {
    const n = index + 1;
    if (seen.has(group.id)) return `Sprite group ${n} has a duplicate id.`;
    seen.add(group.id);
    if (String(group.name ?? '').trim() === '') return `Sprite group ${n} must have a name.`;
    if (!Array.isArray(group.tags) || group.tags.length === 0) return `Sprite group ${n} must have at least one tag.`;
  }
  return undefined;
}

/** Groups for the dialog: label, name and the tag names joined (unknown ids shown as they are). */
export function spriteGroupCards(groups, tagNames) {
  return groups.map((group, index) => ({
    id: group.id,
    label: `Group ${index + 1}`,
    name: group.name,
    tagsText: group.tags.map((tagId) => (tagNames.has(tagId) ? tagNames.get(tagId) : tagId)).join(', '),
  }));
}

/** The group menu: moves only where there is room. */
export function spriteGroupMenuItems(index, count) {
  return [
    ...(index > 0 ? [{ label: 'Move Up', value: 'move-up' }] : []),
    ...(index < count - 1 ? [{ label: 'Move Down', value: 'move-down' }] : []),
    { label: 'Remove', value: 'remove' },
  ];
}

/** The groups with the one at `index` moved by `step` (-1 up, 1 down), unchanged past an end. */
export function moveSpriteGroup(groups, index, step) {
  const target = index + step;
  if (target < 0 || target >= groups.length) return groups;
  const next = [...groups];
  [next[index], next[target]] = [next[target], next[index]];
  return next;
}

const characterItems = (actions) => (Array.isArray(actions?.character?.items) ? actions.character.items : []);

/** The first line of one scene that picks a sprite of the group for the character: {sectionId} or undefined. */
export function findGroupUseInScene(scene, characterId, groupId) {
  for (const [sectionId, section] of Object.entries(scene?.sections?.items ?? {})) {
    for (const line of Object.values(section?.lines?.items ?? {})) {
      const picks = characterItems(line?.actions).some((entry) => entry?.id === characterId
        && Array.isArray(entry.sprites) && entry.sprites.some((sprite) => sprite?.id === groupId));
      if (picks) return { sectionId, sectionName: section?.name };
    }
  }
  return undefined;
}

/** Walks every scene (lines are loaded scene by scene) for the first use: {sceneName, sectionName} or undefined. */
export async function findGroupUse(loadScene, sceneIds, characterId, groupId) {
  for (const sceneId of sceneIds) {
    const scene = await loadScene(sceneId);
    const use = findGroupUseInScene(scene, characterId, groupId);
    if (use) return { sceneName: scene?.name, sectionName: use.sectionName };
  }
  return undefined;
}

/** The refusal of a group's removal, naming where the first use sits when known. */
export function groupRemovalWarning(group, use) {
  const subject = group?.name ? `Sprite group "${group.name}"` : 'This sprite group';
  const places = [
    ...(use?.sceneName ? [`scene "${use.sceneName}"`] : []),
    ...(use?.sectionName ? [`section "${use.sectionName}"`] : []),
  ];
  const where = places.length > 0 ? ` is used in ${places.join(', ')}` : ' is used in story lines';
  return `${subject}${where} and can't be removed. Remove it from those lines first.`;
}
