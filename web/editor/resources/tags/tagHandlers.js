// The tag handlers every resource page shares: the filter, the detail editor and the "Create Tag" dialog.
import { errorMessageOf, waitForState } from '../engine/projectState.js';
import { appendTagToForm } from './tagState.js';

const nextFrame = (fn) => requestAnimationFrame(() => fn());

// The form ref that receives a tag created from a form's add option, by the form mode the dialog was opened in.
const FORM_REFS = { 'add-form': 'addForm', 'edit-form': 'editForm' };

/**
 * `tagging`: {scopeKey | resolveScopeKey, updateItemTagIds, getSelectedItemId, refresh, ...texts}, with either
 * `formRefs` (more form modes and the refs of their forms) or `appendCreatedTagByMode` for a tag made from a form.
 */
export function createTagHandlers(tagging) {
  const formRefs = { ...FORM_REFS, ...tagging.formRefs };
  const appendCreatedTag = tagging.appendCreatedTagByMode ?? ((deps, { mode, tagId }) => appendTagToForm(deps.refs[formRefs[mode]], tagId));
  const scopeOf = (deps, mode) => tagging.resolveScopeKey?.({ item: deps.store.selectSelectedItem(), mode }) ?? tagging.scopeKey;
  const selectedId = (deps) => tagging.getSelectedItemId?.(deps) ?? deps.store.getState().selectedItemId;
  const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });

  function openCreateTagDialogForMode(deps, { mode = 'item', itemId } = {}) {
    deps.store.openCreateTagDialog({ mode, itemId, draftTagIds: deps.store.getState().detailTagIds });
    deps.render();
  }

  function reopenDetailSelect(deps) {
    nextFrame(() => {
      deps.store.setDetailTagPopoverOpen({ open: true });
      deps.render();
    });
  }

  return {
    openCreateTagDialogForMode,
    handleCreateTagDialogClose(deps) {
      const { mode, draftTagIds } = deps.store.getState().createTagContext;
      deps.store.closeCreateTagDialog();
      deps.render();
      if (mode === 'item') {
        deps.store.setDetailTagIds({ tagIds: draftTagIds });
        reopenDetailSelect(deps);
      }
    },
    handleTagFilterChange(deps, { _event }) {
      deps.store.setActiveTagIds({ tagIds: _event.detail?.values ?? [] });
      deps.render();
    },
    handleTagFilterAddOptionClick: (deps) => openCreateTagDialogForMode(deps, { mode: 'filter' }),
    handleDetailTagAddOptionClick(deps) {
      const draftTagIds = deps.store.getState().detailTagIds;
      deps.store.setDetailTagPopoverOpen({ open: false });
      deps.render();
      nextFrame(() => {
        deps.store.openCreateTagDialog({ mode: 'item', itemId: selectedId(deps), draftTagIds });
        deps.render();
      });
    },
    handleDetailTagDraftValueChange(deps, { _event }) {
      deps.store.setDetailTagIds({ tagIds: _event.detail?.values ?? [] });
      deps.render();
    },
    handleDetailTagOpenChange(deps, { _event }) {
      deps.store.setDetailTagPopoverOpen({ open: Boolean(_event.detail?.open) });
      deps.render();
    },
    async handleDetailTagValueChange(deps, { _event }) {
      const tagIds = _event.detail?.values ?? [];
      const itemId = selectedId(deps);
      const scopeKey = scopeOf(deps, 'item');
      await waitForState(deps.projectService, (state) => tagIds.every((id) => state?.tags?.[scopeKey]?.items?.[id]));
      const result = await tagging.updateItemTagIds(deps, { itemId, tagIds });
      if (result?.valid === false) {
        alertError(deps, errorMessageOf(result) ?? tagging.updateItemTagFallbackMessage ?? 'Failed to update tags.');
        return;
      }
      deps.store.commitDetailTagIds({ tagIds });
      deps.store.setDetailTagPopoverOpen({ open: false });
      await tagging.refresh(deps, { selectId: itemId });
    },
    async handleCreateTagFormAction(deps, { _event }) {
      if (_event.detail?.actionId !== 'submit') return;
      const name = String(_event.detail?.values?.name ?? '').trim();
      if (!name) {
        deps.appService.showAlert({ message: 'Tag name is required.', title: 'Warning' });
        return;
      }
      const { mode, itemId, draftTagIds } = deps.store.getState().createTagContext;
      const tagId = deps.projectService.createId();
      const result = await deps.projectService.createTag({ scopeKey: scopeOf(deps, mode), tagId, data: { type: 'tag', name } });
      if (typeof result !== 'string') {
        alertError(deps, errorMessageOf(result) ?? tagging.createTagFallbackMessage ?? 'Failed to create tag.');
        return;
      }
      deps.store.closeCreateTagDialog();
      deps.store.addLocalTag({ tagId, name });
      if (mode === 'filter') {
        deps.store.setActiveTagIds({ tagIds: [...deps.store.getState().activeTagIds, tagId] });
      } else if (mode === 'item') {
        deps.store.setDetailTagIds({ tagIds: [...draftTagIds, tagId] });
        reopenDetailSelect(deps);
      } else {
        appendCreatedTag(deps, { mode, itemId, tagId });
      }
      deps.render();
    },
  };
}
