// The explorer's menu actions and drag moves on one character's sprites, through the character sprite commands;
// a delete runs the usage guard on every sprite it would take.
import { descendantIds, isFolder } from '../engine/collection.js';
import { moveOf } from '../engine/moves.js';
import { errorMessageOf } from '../engine/projectState.js';

const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });

/** Whether any of `checkTargets` uses a sprite of the entry (a folder: each sprite below it). */
export async function spritesInUse(projectService, sprites, spriteId, checkTargets = ['scenes', 'layouts', 'controls']) {
  const ids = isFolder(sprites.items?.[spriteId]) ? descendantIds(sprites, spriteId).filter((id) => !isFolder(sprites.items[id])) : [spriteId];
  for (const id of ids) {
    const usage = await projectService.checkResourceUsage({ itemId: id, checkTargets });
    if (usage?.isUsed) return true;
  }
  return false;
}

/** `characterIdOf(deps)` names the character; `refresh(deps, {selectId, deletedId})` re-reads the page. */
export function createSpriteExplorerActions({ characterIdOf, refresh }) {
  function characterOf(deps) {
    const characterId = characterIdOf(deps);
    const character = characterId ? deps.projectService.getRepositoryState()?.characters?.items?.[characterId] : undefined;
    if (!character) alertError(deps, 'Character is missing.');
    return character ? { characterId, sprites: character.sprites ?? { items: {}, tree: [] } } : undefined;
  }

  async function createFolder(deps, parentId) {
    const target = characterOf(deps);
    if (!target) return;
    const spriteId = deps.projectService.createId();
    const result = await deps.projectService.createCharacterSpriteItem({
      characterId: target.characterId, spriteId, data: { type: 'folder', name: 'New Folder' }, parentId: parentId ?? null, position: 'last',
    });
    if (result?.valid !== false) await refresh(deps, { selectId: spriteId });
  }

  async function remove(deps, spriteId) {
    const target = characterOf(deps);
    if (!target) return;
    if (await spritesInUse(deps.projectService, target.sprites, spriteId)) {
      alertError(deps, isFolder(target.sprites.items?.[spriteId]) ? 'Cannot delete folder. There are items in use.' : 'Cannot delete resource, it is currently in use.');
      return;
    }
    const result = await deps.projectService.deleteCharacterSpriteItem({ characterId: target.characterId, spriteIds: [spriteId] });
    if (result?.valid === false) {
      alertError(deps, errorMessageOf(result) ?? 'Failed to delete sprite.');
      return;
    }
    await refresh(deps, { deletedId: spriteId });
  }

  async function rename(deps, spriteId, name) {
    const target = characterOf(deps);
    if (!target || !name) return;
    await deps.projectService.updateCharacterSpriteItem({ characterId: target.characterId, spriteId, data: { name } });
    await refresh(deps, { selectId: spriteId });
  }

  return {
    async handleFileExplorerAction(deps, { _event }) {
      const detail = _event.detail ?? {};
      const value = detail.value ?? detail.item?.value;
      if (value === 'new-item') return createFolder(deps, null);
      if (value === 'new-child-folder') return createFolder(deps, detail.itemId);
      if (value === 'rename-item-confirmed') return rename(deps, detail.itemId, detail.newName);
      if (value === 'delete-item') return remove(deps, detail.itemId);
      return undefined;
    },
    async handleFileExplorerTargetChanged(deps, { _event }) {
      const move = moveOf(_event.detail ?? {});
      const target = move && characterOf(deps);
      if (!target) return;
      const { id, ...placement } = move;
      await deps.projectService.moveCharacterSpriteItem({ characterId: target.characterId, spriteId: id, ...placement });
      await refresh(deps, { selectId: id });
    },
  };
}
