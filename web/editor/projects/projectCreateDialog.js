// vlm-project-create-dialog: the new-project form with its icon box and, on the desktop, the folder picker.
import { composite, send } from '../../ui/library/composites/composite.js';
import { iconCropHandlers } from './iconPicking.js';
import { CREATE_DEFAULTS, createProjectForm, RESOLUTION_PRESETS } from './projectForm.js';

const runtimes = new WeakMap(); // store -> {iconUrl}

const isDesktop = (platform) => platform !== 'web';

function setIcon(deps, file) {
  const runtime = runtimes.get(deps.store) ?? {};
  if (runtime.iconUrl) URL.revokeObjectURL(runtime.iconUrl);
  runtime.iconUrl = file ? URL.createObjectURL(file) : null;
  runtimes.set(deps.store, runtime);
  deps.store.setIcon({ iconFile: file, iconUrl: runtime.iconUrl });
  deps.render();
}

export const projectCreateDialog = composite({
  name: 'vlm-project-create-dialog',
  props: ['platform', 'defaultValues'],
  methods: {
    validate() {
      const form = this.shadowRoot?.querySelector('lmcr-form');
      if (!form) return { valid: false, errors: { form: 'Form is not ready.' } };
      const result = form.validate();
      const errors = { ...result.errors };
      if (isDesktop(this.props.platform) && !this.store.getState().values.projectPath) errors.projectPath = 'Project location is required.';
      this.store.setPathError({ error: errors.projectPath ?? '' });
      this.render();
      return { valid: Object.keys(errors).length === 0, errors };
    },
    getValues() {
      const state = this.store.getState();
      const form = this.shadowRoot?.querySelector('lmcr-form');
      return { ...state.values, ...(form?.getValues() ?? {}), projectPath: state.values.projectPath, iconFile: state.iconFile ?? undefined };
    },
  },
  template: [{
    'lmcr-view g=md': [
      { 'lmcr-form#form :form=${form} :defaultValues=${values} :context=${context}': [
        { 'lmcr-view slot=project-icon-selector class=iconBox data-field=projectIcon data-testid=project-icon-box w=120 h=120 br=md bw=xs bc=bo av=c ah=c cur=pointer': [
          { '$if iconUrl': { 'lmcr-image :src=${iconUrl} wh=120 of=cov': [] }, '$else': { 'lmcr-text s=sm c=mu': 'Click to Upload' } },
        ] },
        { '$if desktop': [{ 'lmcr-view slot=project-path-selector g=xs': [
          { 'lmcr-view d=h g=sm av=c': [
            { 'lmcr-input data-field=projectPath w=1fg ?disabled=true placeholder="No folder selected" :value=${pathText}': [] },
            { 'lmcr-button#browse v=se data-testid=browse': 'Browse' },
          ] },
          { '$if pathError': [{ 'lmcr-text s=xs c=de data-testid=project-path-error': '${pathError}' }] },
        ] }] },
      ] },
      { 'vlm-square-image-crop-dialog#cropDialog :open=${cropOpen} :file=${cropFile}': [] },
    ],
  }],
  refs: {
    form: { eventListeners: { 'form-change': { handler: 'handleFormChange' }, keydown: { handler: 'handleKeyDown' } } },
    '.iconBox': { eventListeners: { click: { handler: 'handleIconClick' } } },
    browse: { eventListeners: { click: { handler: 'handleBrowse' } } },
    cropDialog: { eventListeners: { close: { handler: 'handleCropClose' }, confirm: { handler: 'handleCropConfirm' } } },
  },
  store: {
    createInitialState: ({ props }) => ({
      values: { ...CREATE_DEFAULTS, ...(props.defaultValues ?? {}) }, iconFile: null, iconUrl: null, pathError: '', cropOpen: false, cropFile: null,
    }),
    selectViewData: ({ state, props }) => {
      const desktop = isDesktop(props.platform);
      return {
        form: formFor(desktop, state.values.resolution === 'custom'),
        values: state.values,
        context: {},
        desktop,
        pathText: state.values.projectPath || 'No folder selected',
        pathError: state.pathError,
        iconUrl: state.iconUrl,
        cropOpen: state.cropOpen,
        cropFile: state.cropFile,
      };
    },
    mergeValues: ({ state }, { values }) => { Object.assign(state.values, values); },
    setPath: ({ state }, { projectPath }) => {
      state.values.projectPath = projectPath;
      state.pathError = '';
    },
    setPathError: ({ state }, { error }) => { state.pathError = error; },
    setIcon: ({ state }, { iconFile, iconUrl }) => {
      state.iconFile = iconFile;
      state.iconUrl = iconUrl;
    },
    setCrop: ({ state }, { open, file }) => {
      state.cropOpen = open;
      state.cropFile = file;
    },
  },
  handlers: {
    handleBeforeMount: (deps) => () => setIconCleanup(deps),
    handleFormChange: (deps, { _event }) => {
      const { name, value, values } = _event.detail ?? {};
      const merged = { ...values };
      if (name === 'resolution' && RESOLUTION_PRESETS[value]) {
        merged.resolutionWidth = RESOLUTION_PRESETS[value].width;
        merged.resolutionHeight = RESOLUTION_PRESETS[value].height;
      }
      deps.store.mergeValues({ values: merged });
      if (name === 'resolution') deps.render();
    },
    handleKeyDown: (deps, { _event }) => {
      if (_event.key !== 'Enter' || _event.shiftKey) return;
      const path = _event.composedPath();
      if (path.some((node) => node.localName === 'textarea' || node.localName === 'lmcr-textarea')) return;
      const button = path.find((node) => node.localName === 'button' || node.localName === 'lmcr-button');
      _event.preventDefault();
      _event.stopPropagation();
      if (button) button.click();
      else send(deps, 'submit-request', {});
    },
    handleBrowse: async (deps) => {
      try {
        const folder = await deps.appService.openFolderPicker({ title: 'Select Project Location' });
        const chosen = Array.isArray(folder) ? folder[0] : folder;
        if (!chosen) return;
        deps.store.setPath({ projectPath: chosen });
        deps.render();
      } catch (error) {
        console.error('Failed to select project location:', error);
        deps.appService.showAlert({ title: 'Error', message: 'Failed to select project location.' });
      }
    },
    ...iconCropHandlers(setIcon),
  },
});

function setIconCleanup(deps) {
  const runtime = runtimes.get(deps.store);
  if (runtime?.iconUrl) URL.revokeObjectURL(runtime.iconUrl);
  runtimes.delete(deps.store);
}

// One form object per shape, so the form keeps its values across renders.
const forms = new Map();
function formFor(desktop, custom) {
  const key = `${desktop}:${custom}`;
  if (!forms.has(key)) forms.set(key, createProjectForm({ desktop }));
  return forms.get(key);
}
