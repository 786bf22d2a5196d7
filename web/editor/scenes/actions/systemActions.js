// The actions dialog: the actions present with a summary, "+" for the picker, the editor of a clicked
// kind, "Delete" on right click, and a help button for the current kind's documentation.
import { composite, send } from '../../../ui/library/composites/composite.js';
import { DOCS_BASE_URL } from '../../shell/addresses.js';
import { COLLECTIONS, EDITOR_SPECS, editorTagOf } from './editorSpecs.js';
import { actionRow } from './summaries.js';

/** The documentation page of an action kind under the documentation base address (a setting). */
export function actionHelpAddress(base, kind) {
  const slug = kind.replace(/([a-z0-9])([A-Z])/g, '$1-$2').toLowerCase();
  return `${base.replace(/\/$/, '')}/actions/#${encodeURIComponent(slug)}`;
}

const TEMPLATE = [{
  'vlm-system-actions-dialog-surface#surface :open=${open} :variant=${variant} :width=${width} :height=${height}': [
    { 'lmcr-view d=v g=md p=md w=f': [
      { 'lmcr-view d=h g=sm av=c': [
        { 'lmcr-text s=h4 w=1fg class=dialogTitle': '${title}' },
        { '$if helpKind': [{ 'lmcr-button#help v=gh s=sm': '?' }] },
        { 'lmcr-button#closeButton v=gh s=sm': 'Close' },
      ] },
      { '$if view == "list"': [
        { 'lmcr-view d=v g=xs class=actionList': [{ '$for row in rows': [
          { 'lmcr-view class=actionRow d=h g=sm av=c cur=pointer data-kind=${row.kind}': [
            { 'lmcr-text class=actionLabel': '${row.label}' }, { 'lmcr-text s=sm c=mu class=actionSummary': '${row.summary}' },
          ] },
        ] }] },
        { 'lmcr-button#add v=se s=sm': '+' },
      ] },
      { '$if view == "picker"': [
        { 'vlm-command-line-actions#picker :actionsType=${actionsType} :hiddenModes=${hiddenModes} :allowedModes=${allowedModes}': [] },
      ] },
      { '$if view == "menu"': [{ 'lmcr-view d=v g=xs class=rowMenu': [{ 'lmcr-button#deleteAction v=de s=sm': 'Delete' }, { 'lmcr-button#cancelMenu v=ol s=sm': 'Cancel' }] }] },
      { 'div#editorHost': [] },
    ] },
  ],
}];

/** Creates the editor element of a kind in the host with the current payload and the collections. */
function mountEditor(deps, kind) {
  const host = deps.refs.editorHost;
  if (!host) return;
  const tag = editorTagOf(kind);
  if (!tag || !customElements.get(tag)) {
    host.replaceChildren();
    return;
  }
  const editor = document.createElement(tag);
  const ui = deps.props.ui ?? {};
  for (const name of COLLECTIONS) if (ui[name] !== undefined) editor[name] = ui[name];
  editor.actionType = kind;
  editor[kind] = deps.store.getState().actions[kind];
  host.replaceChildren(editor);
}

function show(deps, view, kind = null) {
  deps.store.setView({ view, kind });
  deps.render();
  if (view === 'editor') mountEditor(deps, kind);
  else deps.refs.editorHost?.replaceChildren();
}

export const systemActions = composite({
  name: 'vlm-system-actions',
  props: ['actions', 'ui', 'actionsType', 'hiddenModes', 'allowedModes', 'variant', 'width', 'height'],
  methods: {
    open({ mode, actions }) {
      this.store.reset({ actions: actions ?? this.props.actions ?? {}, open: true });
      const kind = EDITOR_SPECS[mode] ? mode : null;
      this.render();
      this.transformedHandlers.handleShow({ view: kind ? 'editor' : mode === 'picker' ? 'picker' : 'list', kind });
    },
  },
  template: TEMPLATE,
  refs: {
    surface: { eventListeners: { close: { handler: 'handleClose' } } },
    closeButton: { eventListeners: { click: { handler: 'handleClose' } } },
    help: { eventListeners: { click: { handler: 'handleHelp' } } },
    add: { eventListeners: { click: { handler: 'handleAdd' } } },
    picker: { eventListeners: { 'action-select': { handler: 'handlePick' } } },
    '.actionRow': { eventListeners: { click: { handler: 'handleRowClick' }, contextmenu: { handler: 'handleRowMenu' } } },
    deleteAction: { eventListeners: { click: { handler: 'handleDelete' } } },
    cancelMenu: { eventListeners: { click: { handler: 'handleBackToList' } } },
    editorHost: {
      eventListeners: {
        submit: { handler: 'handleEditorSubmit' }, 'back-to-actions': { handler: 'handleBackToList' },
        'temporary-presentation-state-change': { handler: 'handlePresentation' },
      },
    },
  },
  store: {
    createInitialState: () => ({ actions: null, open: null, view: 'list', kind: null }),
    selectViewData: ({ state, props }) => {
      const actions = state.actions ?? props.actions ?? {};
      return {
        open: state.open === true || props.variant === 'inline',
        variant: props.variant ?? null,
        width: props.width ?? null,
        height: props.height ?? null,
        title: state.view === 'editor' ? (EDITOR_SPECS[state.kind]?.title ?? state.kind) : 'Actions',
        helpKind: state.view === 'editor' ? state.kind : null,
        view: state.view,
        rows: Object.entries(actions).filter(([kind]) => kind !== 'dialogue' || actions.dialogue?.clear || actions.dialogue?.ui)
          .map(([kind, payload]) => actionRow(kind, payload, props.ui ?? {})),
        actionsType: props.actionsType ?? 'line',
        hiddenModes: props.hiddenModes ?? [],
        allowedModes: props.allowedModes ?? null,
      };
    },
    reset: ({ state }, { actions, open }) => {
      state.actions = structuredClone(actions);
      state.open = open;
      state.view = 'list';
      state.kind = null;
    },
    setView: ({ state }, { view, kind }) => { state.view = view; state.kind = kind; },
    merge: ({ state, props }, { change }) => { state.actions = { ...(state.actions ?? props.actions ?? {}), ...change }; },
    remove: ({ state, props }, { kind }) => {
      const { [kind]: _removed, ...rest } = state.actions ?? props.actions ?? {};
      state.actions = rest;
    },
    close: ({ state }) => { state.open = false; },
  },
  handlers: {
    handleBeforeMount: (deps) => { deps.store.reset({ actions: deps.props.actions ?? {}, open: null }); },
    handleOnUpdate: (deps, { changedProp }) => {
      if (changedProp === 'actions') deps.store.reset({ actions: deps.props.actions ?? {}, open: deps.store.getState().open });
      deps.render();
    },
    handleShow: (deps, { view, kind }) => show(deps, view, kind),
    handleClose: (deps, { _event }) => {
      _event?.stopPropagation();
      deps.store.close();
      show(deps, 'list');
      send(deps, 'close', {});
    },
    handleHelp: (deps) => deps.appService.openUrl(actionHelpAddress(DOCS_BASE_URL, deps.store.getState().kind)),
    handleAdd: (deps) => show(deps, 'picker'),
    handlePick: (deps, { _event }) => {
      _event.stopPropagation();
      show(deps, 'editor', _event.detail.actionType);
    },
    handleRowClick: (deps, { _event }) => show(deps, 'editor', _event.currentTarget.dataset.kind),
    handleRowMenu: (deps, { _event }) => {
      _event.preventDefault();
      show(deps, 'menu', _event.currentTarget.dataset.kind);
    },
    handleDelete: (deps) => {
      const kind = deps.store.getState().kind;
      deps.store.remove({ kind });
      show(deps, 'list');
      send(deps, 'action-delete', { actionType: kind });
    },
    handleBackToList: (deps, { _event }) => {
      _event?.stopPropagation();
      show(deps, 'list');
    },
    handleEditorSubmit: (deps, { _event }) => {
      _event.stopPropagation();
      deps.store.merge({ change: _event.detail });
      deps.store.close();
      show(deps, 'list');
      send(deps, 'actions-change', _event.detail);
    },
    handlePresentation: (deps, { _event }) => {
      _event.stopPropagation();
      send(deps, 'temporary-presentation-state-change', _event.detail);
    },
  },
});
