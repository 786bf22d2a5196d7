// What the catalog pages (colors, text styles, variables) add to the resource page store and handlers: the card
// menu, the empty text, card selection, the add button's group, warnings and the guarded delete.
import { checkCanDeleteResourceItem } from '../engine/deletionGuard.js';
import { ROOT_GROUP_ID } from '../engine/collection.js';
import { errorMessageOf } from '../engine/projectState.js';
import { RESOURCE_COMMANDS_BY_TYPE } from '../engine/resourceCommands.js';

export const cardMenuState = () => ({ cardMenu: { open: false, x: 0, y: 0, itemId: undefined, items: [] } });

export const cardMenuActions = {
  openCardMenu({ state }, { x, y, itemId, items }) { state.cardMenu = { open: true, x, y, itemId, items }; },
  closeCardMenu({ state }) { state.cardMenu = { ...state.cardMenu, open: false }; },
};

const cardView = (card, selectedItemId) => ({ ...card, selected: String(card.id === selectedItemId), borderColor: card.id === selectedItemId ? 'pr' : 'bo' });

/** The empty text, the card menu, and each group's `cards` marked selected or not. */
export function catalogViewData(state, view) {
  const query = state.searchQuery.trim();
  const emptyText = query ? `No items found matching "${query}"` : 'No items found';
  const groups = view.groups.map((group) => ({ ...group, cards: group.children.map((card) => cardView(card, state.selectedItemId)) }));
  return { groups, noGroups: groups.length === 0, emptyText, cardMenu: state.cardMenu };
}

export const warn = (deps, message) => deps.appService.showAlert({ message, title: 'Warning' });
export const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });
export const refused = (result) => result?.valid === false || Boolean(result && typeof result === 'object' && result.error);

/** The data with the form's tags when some are chosen: the store refuses an empty list. */
export function withChosenTags(data, values) {
  const tagIds = Array.isArray(values.tagIds) ? values.tagIds : [];
  return tagIds.length > 0 ? { ...data, tagIds } : data;
}

/** The group an add button belongs to: null for the top level. */
export const groupIdOf = (groupId) => (groupId && groupId !== ROOT_GROUP_ID ? groupId : null);

/** Deletes an item after the usage guard; `refresh(deps, {deletedId})` follows a success. */
export async function guardedDelete(deps, { resourceType, itemId, refresh }) {
  const guard = await checkCanDeleteResourceItem({
    projectService: deps.projectService, state: deps.projectService.getRepositoryState(), resourceType, itemId,
  });
  if (!guard.canDelete) return alertError(deps, guard.message);
  const commands = RESOURCE_COMMANDS_BY_TYPE[resourceType];
  const result = await deps.projectService[commands.delete]({ [commands.idsKey]: [itemId] });
  if (refused(result)) return alertError(deps, errorMessageOf(result) ?? 'Failed to delete resource.');
  if (deps.store.getState().selectedItemId === itemId) deps.store.clearSelection();
  return refresh(deps, { deletedId: itemId });
}

/** Card click, context menu and menu choice handlers; `onMenu(deps, value, itemId)` acts on a choice. */
export function cardHandlers({ engine, menuItems, onMenu }) {
  return {
    handleCardClick(deps, { _event }) {
      engine.handleItemClick(deps, { _event: { detail: { itemId: _event.currentTarget.dataset.id } } });
    },
    handleCardContextMenu(deps, { _event }) {
      deps.store.openCardMenu({ x: _event.clientX, y: _event.clientY, itemId: _event.currentTarget.dataset.id, items: menuItems });
      deps.render();
    },
    handleCardMenuClose(deps) {
      deps.store.closeCardMenu();
      deps.render();
    },
    handleCardMenuItemClick(deps, { _event }) {
      const { itemId } = deps.store.getState().cardMenu;
      deps.store.closeCardMenu();
      deps.render();
      return onMenu(deps, _event.detail?.item?.value, itemId);
    },
  };
}
