// One framework component per action editor, all drawn from their entry in the editor table: a
// breadcrumb back to the actions, an optional list of items with its own item form, and the main form.
import { composite, send } from '../../../ui/library/composites/composite.js';
import { COLLECTIONS, EDITOR_SPECS, editorElementName } from './editorSpecs.js';

const NESTED_LABELS = { confirmActions: 'Confirm Actions', cancelActions: 'Cancel Actions' };

const TEMPLATE = [{
  'lmcr-view d=v g=md p=md w=f': [
    { 'lmcr-view d=h g=sm av=c': [
      { 'lmcr-button#back v=gh s=sm': 'Actions' }, { 'lmcr-text c=mu': '/' }, { 'lmcr-text s=h4 class=title': '${title}' },
    ] },
    { '$if description': [{ 'lmcr-text s=sm c=mu class=description': '${description}' }] },
    { '$if hasList': [
      { 'lmcr-view d=v g=xs class=items': [
        { '$for row in rows': [{ 'lmcr-view d=h g=sm av=c class=itemRow': [
          { 'lmcr-text w=1fg class=itemLabel': '${row.label}' },
          { 'lmcr-button class=editItem v=ol s=sm data-index=${row.index}': 'Edit' },
          { 'lmcr-button class=deleteItem v=ol s=sm data-index=${row.index}': 'Delete' },
        ] }] },
        { 'lmcr-button#addItem v=se s=sm': 'Add' },
      ] },
    ] },
    { '$if editing': [
      { '$if draftKinds': [
        { 'lmcr-text s=sm': 'Branch Actions' },
        { 'vlm-system-actions#draftActions actionsType=system variant=inline :ui=${ui} :allowedModes=${draftKinds} :actions=${draftActions}': [] },
      ] },
      { 'lmcr-form#itemForm :form=${itemForm} :defaultValues=${itemValues}': [] },
    ] },
    { '$for slot in nested': [
      { 'lmcr-text s=sm': '${slot.label}' },
      { 'vlm-system-actions class=nested actionsType=system variant=inline data-slot=${slot.name} :ui=${ui} :actions=${slot.actions}': [] },
    ] },
    { 'lmcr-form#form :form=${form} :defaultValues=${values}': [] },
  ],
}];

const kindOf = (fixedKind, props) => fixedKind ?? props.actionType;
const specOf = (fixedKind, props) => EDITOR_SPECS[kindOf(fixedKind, props)];

function warn(deps, message) {
  const show = deps.appService?.showAlert;
  if (!show) throw new Error(message);
  return show({ title: 'Warning', message });
}

function start(fixedKind, deps) {
  const spec = specOf(fixedKind, deps.props);
  const payload = deps.props[kindOf(fixedKind, deps.props)] ?? undefined;
  const values = spec.values ? spec.values(payload, deps.props) : {};
  const items = spec.list ? spec.list.read(payload) : [];
  const nested = Object.fromEntries((spec.nested ?? []).map((name) => [name, payload?.[name] ?? {}]));
  deps.store.start({ values, items, nested });
}

/** The payload the forms describe now, as {payload} or {error}; `items` stands in for the saved list. */
function build(fixedKind, deps, values, items) {
  const spec = specOf(fixedKind, deps.props);
  const state = deps.store.getState();
  const kind = kindOf(fixedKind, deps.props);
  return spec.build(values, deps.props, deps.props[kind] ?? {}, items ?? state.items, state.nested);
}

function showPresentation(fixedKind, deps, values, items) {
  const spec = specOf(fixedKind, deps.props);
  if (!spec.presentation) return;
  const result = build(fixedKind, deps, values ?? deps.store.getState().current, items);
  if (result.payload) send(deps, 'temporary-presentation-state-change', { presentationState: { [kindOf(fixedKind, deps.props)]: result.payload } });
}

/**
 * After a cancelled item the preview shows the list as saved: the line as stored while the list is still the
 * one the editor started from, else the saved list.
 */
function restorePresentation(fixedKind, deps) {
  const { items, startItems } = deps.store.getState();
  if (items === startItems) send(deps, 'temporary-presentation-state-change', { presentationState: null });
  else showPresentation(fixedKind, deps);
}

/** The list with `item` saved at the edited place (`editing` -1: a new item). */
function placed(list, items, editing, item) {
  const index = editing === -1 ? null : editing;
  if (list.place) return list.place(items, item, index);
  return index === null ? [...items, item] : items.map((entry, i) => (i === index ? item : entry));
}

/** The list as it would be if the item form were saved now, or null while the form is incomplete. */
function draftItems(list, deps, values) {
  const { items, editing, draft } = deps.store.getState();
  const result = list.save(values, draft, deps.props, { items, editing });
  return result.item ? placed(list, items, editing, result.item) : null;
}

/** The definition of the component named `name` editing `fixedKind` (null: the kind comes from `actionType`). */
export function actionEditorDefinition(name, fixedKind) {
  const props = ['actionType', ...COLLECTIONS, ...(fixedKind ? [fixedKind] : Object.keys(EDITOR_SPECS))];
  return composite({
    name: editorElementName(name),
    props,
    template: TEMPLATE,
    refs: {
      back: { eventListeners: { click: { handler: 'handleBack' } } },
      form: { eventListeners: { 'form-action': { handler: 'handleSubmit' }, 'form-change': { handler: 'handleFormChange' } } },
      itemForm: { eventListeners: { 'form-action': { handler: 'handleItemAction' }, 'form-change': { handler: 'handleItemFormChange' } } },
      addItem: { eventListeners: { click: { handler: 'handleAddItem' } } },
      '.editItem': { eventListeners: { click: { handler: 'handleEditItem' } } },
      '.deleteItem': { eventListeners: { click: { handler: 'handleDeleteItem' } } },
      draftActions: { eventListeners: { 'actions-change': { handler: 'handleDraftActionsChange' }, 'action-delete': { handler: 'handleDraftActionDelete' } } },
      '.nested': { eventListeners: { 'actions-change': { handler: 'handleNestedChange' }, 'action-delete': { handler: 'handleNestedDelete' } } },
    },
    store: {
      createInitialState: () => ({ values: {}, current: {}, items: [], startItems: [], nested: {}, editing: null, draft: null }),
      selectViewData: ({ state, props: current }) => {
        const spec = specOf(fixedKind, current);
        const editing = state.editing !== null;
        return {
          title: spec.title,
          description: spec.description ?? '',
          hasList: Boolean(spec.list),
          rows: state.items.map((item, index) => ({ index: String(index), label: spec.list.summary(item, current) })),
          editing,
          itemForm: editing ? { fields: spec.list.fields(current, state.draftValues), actions: { buttons: [{ id: 'cancel', label: 'Cancel', variant: 'ol' }, { id: 'save', label: 'Save' }] } } : null,
          itemValues: state.draftValues,
          draftKinds: editing && spec.list.actionKinds ? spec.list.actionKinds : null,
          draftActions: state.draft?.actions ?? {},
          ui: Object.fromEntries(COLLECTIONS.filter((name) => current[name] !== undefined).map((name) => [name, current[name]])),
          nested: Object.entries(state.nested).map(([slot, actions]) => ({ name: slot, label: NESTED_LABELS[slot] ?? slot, actions })),
          form: state.form ?? { fields: [] },
          values: state.values,
        };
      },
      start: ({ state, props: current }, { values, items, nested }) => {
        const spec = specOf(fixedKind, current);
        state.values = values;
        state.current = values;
        state.items = items;
        state.startItems = items;
        state.nested = nested;
        state.editing = null;
        state.form = { fields: spec.fields(current), actions: { buttons: [{ id: 'submit', label: spec.submitLabel ?? 'Submit' }] } };
      },
      setCurrent: ({ state }, { values }) => { state.current = values; },
      setItems: ({ state }, { items }) => { state.items = items; },
      edit: ({ state, props: current }, { index, item }) => {
        const list = specOf(fixedKind, current).list;
        state.editing = index;
        state.draft = item;
        state.draftValues = list.values ? list.values(item) : { ...item };
      },
      stopEditing: ({ state }) => { state.editing = null; state.draft = null; },
      setDraftValues: ({ state }, { values }) => { state.draftValues = values; },
      setDraftActions: ({ state }, { actions }) => { state.draft = { ...state.draft, actions }; },
      setNested: ({ state }, { slot, actions }) => { state.nested = { ...state.nested, [slot]: actions }; },
    },
    handlers: {
      handleBeforeMount: (deps) => { start(fixedKind, deps); },
      handleOnUpdate: (deps) => {
        start(fixedKind, deps);
        deps.render();
      },
      handleBack: (deps) => send(deps, 'back-to-actions', {}),
      handleFormChange: (deps, { _event }) => {
        _event.stopPropagation();
        deps.store.setCurrent({ values: _event.detail.values });
        showPresentation(fixedKind, deps, _event.detail.values);
      },
      handleSubmit: async (deps, { _event }) => {
        _event.stopPropagation();
        const result = build(fixedKind, deps, _event.detail.values ?? {});
        if (result.error) {
          await warn(deps, result.error);
          return;
        }
        send(deps, 'submit', { [kindOf(fixedKind, deps.props)]: result.payload });
      },
      handleAddItem: (deps) => {
        const list = specOf(fixedKind, deps.props).list;
        const items = deps.store.getState().items;
        if (list.add) {
          deps.store.setItems({ items: list.add(items) });
          deps.render();
          showPresentation(fixedKind, deps);
          return;
        }
        deps.store.edit({ index: -1, item: list.fresh(deps.props) });
        deps.render();
      },
      handleEditItem: (deps, { _event }) => {
        const index = Number(_event.currentTarget.dataset.index);
        deps.store.edit({ index, item: deps.store.getState().items[index] });
        deps.render();
      },
      handleDeleteItem: (deps, { _event }) => {
        const list = specOf(fixedKind, deps.props).list;
        const index = Number(_event.currentTarget.dataset.index);
        const items = deps.store.getState().items;
        deps.store.setItems({ items: list.remove ? list.remove(items, index) : items.filter((_, i) => i !== index) });
        deps.render();
        showPresentation(fixedKind, deps);
      },
      handleItemAction: async (deps, { _event }) => {
        _event.stopPropagation();
        const { actionId, values } = _event.detail;
        if (actionId !== 'save') {
          deps.store.stopEditing();
          deps.render();
          restorePresentation(fixedKind, deps);
          return;
        }
        const list = specOf(fixedKind, deps.props).list;
        const { items, editing, draft } = deps.store.getState();
        const result = list.save(values, draft, deps.props, { items, editing });
        if (result.error) {
          await warn(deps, result.error);
          return;
        }
        deps.store.setItems({ items: placed(list, items, editing, result.item) });
        deps.store.stopEditing();
        deps.render();
        showPresentation(fixedKind, deps);
      },
      // Every change of the item form reaches the preview; a field that decides the others (the variable of an
      // operation) resets them and redraws the form.
      handleItemFormChange: (deps, { _event }) => {
        _event.stopPropagation();
        const list = specOf(fixedKind, deps.props).list;
        const reset = list.change?.(_event.detail.name, _event.detail.values, deps.props);
        const values = { ..._event.detail.values, ...reset };
        deps.store.setDraftValues({ values });
        if (reset) {
          deps.refs.itemForm?.setValues({ values: reset });
          deps.render();
        }
        const items = draftItems(list, deps, values);
        if (items) showPresentation(fixedKind, deps, undefined, items);
      },
      handleDraftActionsChange: (deps, { _event }) => {
        _event.stopPropagation();
        deps.store.setDraftActions({ actions: { ...deps.store.getState().draft.actions, ..._event.detail } });
      },
      handleDraftActionDelete: (deps, { _event }) => {
        _event.stopPropagation();
        const { [_event.detail.actionType]: _removed, ...rest } = deps.store.getState().draft.actions ?? {};
        deps.store.setDraftActions({ actions: rest });
      },
      handleNestedChange: (deps, { _event }) => {
        _event.stopPropagation();
        const slot = _event.currentTarget.dataset.slot;
        deps.store.setNested({ slot, actions: { ...deps.store.getState().nested[slot], ..._event.detail } });
      },
      handleNestedDelete: (deps, { _event }) => {
        _event.stopPropagation();
        const slot = _event.currentTarget.dataset.slot;
        const { [_event.detail.actionType]: _removed, ...rest } = deps.store.getState().nested[slot];
        deps.store.setNested({ slot, actions: rest });
      },
    },
  });
}
