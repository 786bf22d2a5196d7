// vlm-project: the open project's home page: name, icon, description and resolution, with an edit dialog.
import { composite, textOf } from '../../ui/library/composites/composite.js';
import { PROJECT_LOGO_PLACEHOLDER } from '../shell/sidebar.js';
import { iconCropHandlers } from './iconPicking.js';

const EDIT_FORM = {
  title: 'Edit Project',
  fields: [
    { name: 'name', type: 'input-text', label: 'Project Name', required: true },
    { name: 'description', type: 'input-textarea', label: 'Description' },
    { name: 'projectIcon', type: 'slot', slot: 'project-icon-edit', label: 'Project Icon' },
  ],
  actions: { buttons: [{ id: 'save', label: 'Save Changes', variant: 'pr' }] },
};

const isPositiveInteger = (value) => Number.isInteger(value) && value > 0;

/** The project's resolution, which must have positive integer sides. */
export function resolutionOf(repositoryState) {
  const resolution = repositoryState?.project?.resolution;
  if (!isPositiveInteger(resolution?.width) || !isPositiveInteger(resolution?.height)) {
    throw new Error('Project resolution is required and must include positive integer width and height values.');
  }
  return { width: resolution.width, height: resolution.height };
}

const alert = (appService, message, title = 'Error') =>
  Promise.resolve(appService.showAlert({ title, message })).catch((error) => console.error('Failed to show the alert:', error));

async function saveProject(deps, values) {
  const { appService, projectService, store } = deps;
  const name = String(values.name ?? '').trim();
  if (!name) {
    alert(appService, 'Project name is required.', 'Warning');
    return;
  }
  const { project, editIconFileId } = store.getState();
  if (project.source !== 'local' || !appService.getCurrentProjectId()) {
    store.closeEdit();
    deps.render();
    return;
  }
  try {
    const info = await projectService.updateCurrentProjectInfo({ name, description: String(values.description ?? ''), iconFileId: editIconFileId });
    store.setProject({ project: { ...store.getState().project, ...info } });
    store.closeEdit();
    deps.render();
    await deps.handlers.refreshIcon();
    deps.subject.dispatch('project-image-update', {});
  } catch (error) {
    console.error('Failed to save the project:', error);
    alert(appService, error?.message || 'Failed to save the project.');
  }
}

export const project = {
  ...composite({
  name: 'vlm-project',
  template: [{
    'lmcr-view class=page p=lg g=lg': [
      { 'lmcr-view d=h av=c g=sm': [
        { 'lmcr-button#back v=gh data-testid=back-to-projects': 'Back to Projects' },
        { '$if cloud': [{ 'lmcr-text s=sm c=mu': 'Cloud Project' }] },
      ] },
      { '$if ready': [{ 'lmcr-view g=md': [
        { 'lmcr-text#name class=editable s=h2 cur=pointer data-testid=project-name': '${name}' },
        { 'lmcr-view#icon class=editable wh=128 cur=pointer data-testid=project-icon': [
          { '$if iconFileId': { 'vlm-file-image :fileId=${iconFileId} wh=128 br=lg': [] }, '$else': { 'lmcr-image :src=${placeholder} wh=128 br=lg': [] } },
        ] },
        { 'lmcr-text#description class=editable s=md c=mu cur=pointer data-testid=project-description': '${descriptionText}' },
        { 'lmcr-view g=xs': [
          { 'lmcr-text s=sm c=mu': 'Resolution' },
          { 'lmcr-text s=md data-testid=project-resolution': '${resolutionText}' },
        ] },
      ] }] },
      { '$if editOpen': [{ 'lmcr-dialog#editDialog open s=md data-testid=edit-project-dialog': [{ 'lmcr-view slot=content': [
        { 'lmcr-form#editForm :form=${form} :defaultValues=${editDefaults}': [
          { 'lmcr-view slot=project-icon-edit class=editIcon data-field=projectIcon data-testid=edit-project-icon wh=120 br=md bw=xs bc=bo cur=pointer av=c ah=c': [
            { '$if editIconFileId': { 'vlm-file-image :fileId=${editIconFileId} wh=120 br=md': [] }, '$else': { 'lmcr-text s=sm c=mu': 'Click to Upload' } },
          ] },
        ] },
      ] }] }] },
      { 'vlm-square-image-crop-dialog#cropDialog :open=${cropOpen} :file=${cropFile}': [] },
    ],
  }],
  refs: {
    back: { eventListeners: { click: { handler: 'handleBack' } } },
    '.editable': { eventListeners: { click: { handler: 'handleEditOpen' } } },
    editDialog: { eventListeners: { close: { handler: 'handleEditClose', targetOnly: true } } },
    editForm: { eventListeners: { 'form-action': { handler: 'handleSave' } } },
    '.editIcon': { eventListeners: { click: { handler: 'handleIconClick' } } },
    cropDialog: { eventListeners: { close: { handler: 'handleCropClose' }, confirm: { handler: 'handleCropConfirm' } } },
  },
  store: {
    createInitialState: () => ({
      project: { name: '', description: '', iconFileId: null, resolution: { width: 1920, height: 1080 }, source: 'local' },
      ready: false, editOpen: false, editDefaults: { name: '', description: '' }, editIconFileId: null, cropOpen: false, cropFile: null,
    }),
    selectViewData: ({ state }) => ({
      ready: state.ready,
      cloud: state.project.source === 'cloud',
      name: textOf(state.project.name),
      descriptionText: textOf(state.project.description),
      iconFileId: state.project.iconFileId ?? null,
      placeholder: PROJECT_LOGO_PLACEHOLDER,
      resolutionText: `${state.project.resolution.width} × ${state.project.resolution.height}`,
      editOpen: state.editOpen,
      form: EDIT_FORM,
      editDefaults: state.editDefaults,
      editIconFileId: state.editIconFileId,
      cropOpen: state.cropOpen,
      cropFile: state.cropFile,
    }),
    setSource: ({ state }, { source }) => { state.project.source = source; },
    setProject: ({ state }, { project }) => {
      state.project = project;
      state.ready = true;
    },
    openEdit: ({ state }) => {
      state.editOpen = true;
      state.editDefaults = { name: state.project.name ?? '', description: state.project.description ?? '' };
      state.editIconFileId = state.project.iconFileId ?? null;
    },
    closeEdit: ({ state }) => { state.editOpen = false; },
    setEditIcon: ({ state }, { fileId }) => { state.editIconFileId = fileId; },
    setCrop: ({ state }, { open, file }) => {
      state.cropOpen = open;
      state.cropFile = file;
    },
  },
  handlers: {
    handleBeforeMount: (deps) => {
      deps.store.setSource({ source: deps.appService.getCurrentProjectEntry().source === 'cloud' ? 'cloud' : 'local' });
    },
    handleAfterMount: async (deps) => {
      const { projectService, appService } = deps;
      try {
        const [repository, info] = await Promise.all([projectService.ensureRepository(), projectService.getCurrentProjectInfo()]);
        const resolution = resolutionOf(repository.getState());
        deps.store.setProject({ project: { ...deps.store.getState().project, ...info, resolution } });
        deps.render();
      } catch (error) {
        console.error('Failed to load the project:', error);
        alert(appService, error?.message || 'Failed to load the project.');
      }
    },
    refreshIcon: async (deps) => {
      await deps.appService.refreshCurrentProjectEntry();
    },
    handleBack: (deps) => deps.appService.navigate('/projects'),
    handleEditOpen: (deps) => {
      deps.store.openEdit();
      deps.render();
    },
    handleEditClose: (deps) => {
      deps.store.closeEdit();
      deps.render();
    },
    handleSave: (deps, { _event }) => {
      _event.stopPropagation();
      if (_event.detail?.actionId === 'save') return saveProject(deps, _event.detail.values ?? {});
      return undefined;
    },
    ...iconCropHandlers(async (deps, file) => {
      const { appService, projectService } = deps;
      deps.render();
      try {
        const [uploaded] = (await projectService.uploadFiles([file], { skipImageThumbnail: true })) ?? [];
        if (!uploaded?.fileId) {
          alert(appService, 'Failed to upload project icon.');
          return;
        }
        deps.store.setEditIcon({ fileId: uploaded.fileId });
        deps.render();
      } catch (error) {
        console.error('Failed to upload project icon:', error);
        alert(appService, 'Failed to upload project icon.');
      }
    }),
  },
}),
  constants: { placeholder: PROJECT_LOGO_PLACEHOLDER, resolutionSeparator: ' × ' },
};
