// The tag state a resource page store carries: the scope's tags, the filter, the detail editor's working
// selection and the "Create Tag" dialog.

export const emptyTags = () => ({ items: {}, tree: [] });

export const createTagState = () => ({
  tagsData: emptyTags(),
  activeTagIds: [],
  detailTagIds: [],
  detailTagIdsDirty: false,
  isDetailTagSelectOpen: false,
  isCreateTagDialogOpen: false,
  createTagDefaultValues: { name: '' },
  createTagContext: { mode: undefined, itemId: undefined, draftTagIds: [] },
});

export const CREATE_TAG_FORM = {
  title: 'Create Tag',
  fields: [{ name: 'name', type: 'input-text', label: 'Tag Name', required: true }],
  actions: { buttons: [{ id: 'submit', label: 'Create Tag', validate: true }] },
};

export const TAG_FIELD = { name: 'tagIds', type: 'tag-select', label: 'Tags', placeholder: 'Select tags', addOption: { label: 'Add tag' }, required: false };

/** The scope's tags in tree order as select options. */
export function tagOptions(tagsData) {
  const out = [];
  const visit = (nodes) => {
    for (const node of nodes ?? []) {
      const tag = tagsData?.items?.[node.id];
      if (tag?.type === 'tag') out.push({ label: String(tag.name ?? ''), value: node.id });
      visit(node.children);
    }
  };
  visit(tagsData?.tree);
  return out;
}

/** Ids kept once each and only when the scope has them. */
export function knownTagIds(tagsData, ids) {
  const known = tagsData?.items ?? {};
  return [...new Set(Array.isArray(ids) ? ids : [])].filter((id) => known[id]?.type === 'tag');
}

export const itemTagIds = (item) => (Array.isArray(item?.tagIds) ? item.tagIds : []);

/** Store actions over `state` (an Immer draft). `selectedItem(state)` gives the item the detail editor shows. */
export function createTagActions(selectedItem) {
  const resetWorking = (state) => {
    state.detailTagIds = knownTagIds(state.tagsData, itemTagIds(selectedItem(state)));
    state.detailTagIdsDirty = false;
  };
  return {
    setTagsData({ state }, { tagsData }) {
      state.tagsData = tagsData?.items ? tagsData : emptyTags();
      state.activeTagIds = knownTagIds(state.tagsData, state.activeTagIds);
      state.detailTagIds = knownTagIds(state.tagsData, state.detailTagIds);
    },
    setActiveTagIds({ state }, { tagIds }) { state.activeTagIds = knownTagIds(state.tagsData, tagIds); },
    setDetailTagIds({ state }, { tagIds }) {
      state.detailTagIds = knownTagIds(state.tagsData, tagIds);
      state.detailTagIdsDirty = true;
    },
    commitDetailTagIds({ state }, { tagIds }) {
      state.detailTagIds = knownTagIds(state.tagsData, tagIds);
      state.detailTagIdsDirty = false;
    },
    resetDetailTagIds({ state }) { resetWorking(state); },
    setDetailTagPopoverOpen({ state }, { open }) {
      state.isDetailTagSelectOpen = Boolean(open);
      if (!open && state.detailTagIdsDirty) resetWorking(state);
    },
    openCreateTagDialog({ state }, { mode = 'item', itemId, draftTagIds = [] }) {
      state.isCreateTagDialogOpen = true;
      state.createTagDefaultValues = { name: '' };
      state.createTagContext = { mode, itemId, draftTagIds: [...draftTagIds] };
    },
    closeCreateTagDialog({ state }) { state.isCreateTagDialogOpen = false; },
    addLocalTag({ state }, { tagId, name }) {
      state.tagsData.items[tagId] = { id: tagId, type: 'tag', name };
      if (!state.tagsData.tree.some((node) => node.id === tagId)) state.tagsData.tree.push({ id: tagId });
    },
  };
}

/** Items carrying at least one active tag; groups left empty by the filter are hidden. */
export function filterGroupsByTags(groups, activeTagIds) {
  if (activeTagIds.length === 0) return groups;
  const active = new Set(activeTagIds);
  return groups
    .map((group) => ({ ...group, children: group.children.filter((child) => child.isProcessing || itemTagIds(child).some((id) => active.has(id))) }))
    .filter((group) => group.children.length > 0);
}

/** Tag names of an item, lower-cased, for the search. */
export function tagNamesOf(tagsData, item) {
  return itemTagIds(item).map((id) => String(tagsData?.items?.[id]?.name ?? '').toLowerCase());
}

export function tagViewData(state, tagging = {}) {
  const options = tagOptions(state.tagsData);
  return {
    tagFilterOptions: options,
    selectedTagFilterValues: state.activeTagIds,
    tagFilterPlaceholder: tagging.tagFilterPlaceholder ?? 'Filter tags',
    detailTagDraftValues: state.detailTagIds,
    isDetailTagSelectOpen: state.isDetailTagSelectOpen,
    detailTagAddOption: { label: tagging.detailTagAddOptionLabel ?? 'Add tag' },
    isCreateTagDialogOpen: state.isCreateTagDialogOpen,
    createTagDefaultValues: state.createTagDefaultValues,
    createTagForm: CREATE_TAG_FORM,
  };
}

/** Adds a tag just created to the tags chosen in an open form (a form that is not there is left alone). */
export function appendTagToForm(form, tagId) {
  const chosen = form?.getValues?.()?.tagIds;
  form?.setValues?.({ values: { tagIds: [...new Set([...(Array.isArray(chosen) ? chosen : []), tagId])] } });
}

const isTagField = (field) => field?.type === 'tag-select' && field.name === TAG_FIELD.name && !field.options;

// One fed copy per form definition and tags collection, so a re-render hands the form the same definition.
const fedForms = new WeakMap();

function fedForm(form, tagsData) {
  const known = fedForms.get(form);
  if (known?.tagsData === tagsData) return known.form;
  const options = tagOptions(tagsData);
  const fed = { ...form, fields: form.fields.map((field) => (isTagField(field) ? { ...field, options } : field)) };
  fedForms.set(form, { tagsData, form: fed });
  return fed;
}

/** The view data with the scope's tags offered in the tag field of every form it holds. */
export function withFormTags(viewData, tagsData) {
  const out = { ...viewData };
  for (const [key, value] of Object.entries(viewData)) {
    if (Array.isArray(value?.fields) && value.fields.some(isTagField)) out[key] = fedForm(value, tagsData);
  }
  return out;
}

/** The tag ids chosen in a form's values: a non-list counts as none. */
export const chosenTagIds = (values) => (Array.isArray(values?.tagIds) ? values.tagIds : []);
