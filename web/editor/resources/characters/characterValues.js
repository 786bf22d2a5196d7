// What a new or edited character stores, and the avatar's size rule.
export const MIN_AVATAR_SIZE = 64;
export const SHORTCUT_OPTIONS = Object.freeze(Array.from({ length: 9 }, (_, i) => ({ value: String(i + 1), label: String(i + 1) })));

export const avatarTooSmall = ({ width, height }) => !(width >= MIN_AVATAR_SIZE && height >= MIN_AVATAR_SIZE);

/** The data of `character.create`: a fresh sprite collection with its "Default Sprites" folder. */
export function newCharacterData({ name, description, shortcut, tagIds, fileId, spriteGroups }, folderId) {
  return {
    type: 'character',
    name: String(name ?? '').trim(),
    description: description ?? '',
    shortcut: shortcut ?? '',
    tagIds: [...(tagIds ?? [])],
    sprites: { items: { [folderId]: { id: folderId, type: 'folder', name: 'Default Sprites' } }, tree: [{ id: folderId, children: [] }] },
    ...(fileId ? { fileId } : {}),
    ...(spriteGroups?.length > 0 ? { spriteGroups } : {}),
  };
}

/** The data of `character.update`; the avatar only when a new one was chosen. */
export function updatedCharacterData({ name, description, shortcut, tagIds, fileId, spriteGroups }) {
  return {
    name: String(name ?? '').trim(),
    description: description ?? '',
    shortcut: shortcut ?? '',
    tagIds: [...(tagIds ?? [])],
    spriteGroups,
    ...(fileId ? { fileId } : {}),
  };
}
