// The editor of a nested list of system actions (the actions a control, an element event or another action
// runs): the inline actions dialog with the system picker, and "Submit" emitting the whole list.
import { composite, send } from '../../../ui/library/composites/composite.js';
import { COLLECTIONS } from './editorSpecs.js';

const TEMPLATE = [{
  'lmcr-view d=v g=md p=md w=f': [
    { 'lmcr-view d=h g=sm av=c': [
      { 'lmcr-button#back v=gh s=sm': 'Actions' }, { 'lmcr-text c=mu': '/' }, { 'lmcr-text s=h4 class=title': 'System Actions' },
    ] },
    { 'vlm-system-actions#actions actionsType=system variant=inline :ui=${ui} :actions=${actions}': [] },
    { 'lmcr-form#form :form=${form}': [] },
  ],
}];

const FORM = Object.freeze({ fields: [], actions: { buttons: [{ id: 'submit', label: 'Submit' }] } });

/** The collections given one by one, overridden by those of `ui`. */
const collectionsOf = (props) => ({
  ...Object.fromEntries(COLLECTIONS.filter((name) => props[name] !== undefined).map((name) => [name, props[name]])),
  ...(props.ui ?? {}),
});

export const commandLineSystemActions = composite({
  name: 'vlm-command-line-system-actions',
  props: ['actions', 'ui', ...COLLECTIONS],
  template: TEMPLATE,
  refs: {
    back: { eventListeners: { click: { handler: 'handleBack' } } },
    actions: { eventListeners: { 'actions-change': { handler: 'handleActionsChange' }, 'action-delete': { handler: 'handleActionDelete' } } },
    form: { eventListeners: { 'form-action': { handler: 'handleSubmit' }, 'form-change': { handler: 'handleStop' } } },
  },
  store: {
    createInitialState: () => ({ actions: {} }),
    selectViewData: ({ state, props }) => ({ actions: state.actions, ui: collectionsOf(props), form: FORM }),
    reset: ({ state }, { actions }) => { state.actions = structuredClone(actions ?? {}); },
    merge: ({ state }, { change }) => { state.actions = { ...state.actions, ...change }; },
    remove: ({ state }, { kind }) => {
      const { [kind]: _removed, ...rest } = state.actions;
      state.actions = rest;
    },
  },
  handlers: {
    handleBeforeMount: (deps) => { deps.store.reset({ actions: deps.props.actions }); },
    handleOnUpdate: (deps, { changedProp }) => {
      if (changedProp === 'actions') deps.store.reset({ actions: deps.props.actions });
      deps.render();
    },
    handleStop: (deps, { _event }) => { _event.stopPropagation(); },
    handleBack: (deps) => send(deps, 'back-to-actions', {}),
    handleActionsChange: (deps, { _event }) => {
      _event.stopPropagation();
      deps.store.merge({ change: _event.detail });
    },
    handleActionDelete: (deps, { _event }) => {
      _event.stopPropagation();
      deps.store.remove({ kind: _event.detail.actionType });
    },
    handleSubmit: (deps, { _event }) => {
      _event.stopPropagation();
      send(deps, 'submit', { actions: deps.store.getState().actions });
    },
  },
});
