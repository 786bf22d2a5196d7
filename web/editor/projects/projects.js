// vlm-projects: the local projects, with creating, importing, opening and removing them from the list.
// The cloud section is switched off unless the setting "projects.showCloudProjects" is true; touch mode swaps
// the header for the logo and a "+" menu.
import { composite, textOf } from '../../ui/library/composites/composite.js';
import { alertOpenFailure } from '../shell/openFailure.js';
import { isTouchConfig } from '../shell/touchMode.js';
import { CREATE_DEFAULTS } from './projectForm.js';
import { creationRequest } from './projectForm.js';
import { PROJECT_LOGO_PLACEHOLDER } from '../shell/sidebar.js';
import { cloudHandlers, loadCloudProjects } from './cloudHandlers.js';
import { SIGNED_OUT, signedInUser } from './cloudProjects.js';
import { CLOUD_REFS, CLOUD_SECTION, cloudCardsView } from './cloudSection.js';
import { APP_LOGO, TOUCH_HEADER, TOUCH_MENU } from './touchHeader.js';

export const SHOW_CLOUD_PROJECTS = false;
const WEB_PLATFORM = 'web';

const alert = (appService, message, title = 'Error') =>
  Promise.resolve(appService.showAlert({ title, message })).catch((error) => console.error('Failed to show the alert:', error));

const messageOf = (error, fallback) => (error?.message ? error.message : fallback);

function removalMessage(project) {
  const name = project?.name ? `"${project.name}"` : 'this project';
  return `Are you sure you want to remove ${name} from the list? The project folder will still remain on disk. Delete the folder yourself if you want to permanently remove the project files.`;
}

/** The project with the same id replaced, else appended. */
function withProject(projects, project) {
  const index = projects.findIndex((candidate) => candidate.id && candidate.id === project.id);
  if (index < 0) return [...projects, project];
  return projects.map((candidate, i) => (i === index ? project : candidate));
}

async function openProject(deps, project) {
  const { appService, projectService } = deps;
  if (!project?.id) {
    alert(appService, 'This project entry is invalid. Remove it from the list and import the project again.');
    return;
  }
  try {
    await projectService.ensureProjectCompatibleById(project.id);
  } catch (error) {
    await alertOpenFailure(appService, error);
    return;
  }
  appService.setCurrentProjectEntry(project);
  appService.navigate('/project', { p: project.id });
}

async function removeProject(deps, project) {
  const { appService, projectService } = deps;
  const confirmed = await appService.showDialog({
    title: 'Remove Project', message: removalMessage(project), confirmText: 'Remove', cancelText: 'Cancel',
  });
  if (!confirmed || (!project.id && !project.projectPath)) return;
  try {
    if (project.id) {
      await projectService.releaseProjectRuntime(project.id);
      await appService.removeProjectEntry(project.id);
    } else {
      await appService.removeProjectEntryByPath(project.projectPath);
    }
    deps.store.setProjects({ projects: deps.store.getState().projects.filter((candidate) => candidate !== project && !(project.id && candidate.id === project.id) && !(!project.id && candidate.projectPath === project.projectPath)) });
    deps.render();
  } catch (error) {
    console.error('Failed to remove project:', error);
    alert(appService, 'Failed to remove project. Please try again.');
  }
}

export const projects = composite({
  name: 'vlm-projects',
  props: ['uiConfig'],
  template: [{
    'lmcr-view class=page p=lg g=lg w=f': [
      { '$if isTouchMode': [TOUCH_HEADER], '$else': [{ 'lmcr-view d=h av=c g=sm': [
        { 'lmcr-text s=h3': 'Projects' },
        { 'lmcr-view w=1fg': [] },
        { 'lmcr-button#create v=pr data-testid=create-project': 'Create' },
        { '$if canImport': [{ 'lmcr-button#import v=se data-testid=import-project': 'Import' }] },
      ] }] },
      { '$if empty': { 'lmcr-view class=empty g=xs p=xl av=c bw=xs bc=bo br=lg data-testid=projects-empty': [
        { 'lmcr-text s=lg': 'No local projects yet' },
        { 'lmcr-text s=sm c=mu': 'Create or open a local project to get started' },
      ] },
      '$else': { 'lmcr-view class=grid': [{ '$for project in cards': [
        { 'lmcr-view class=card d=h g=md p=md bw=xs bc=bo br=lg cur=pointer data-index=${project.index} data-testid=project-card': [
          { 'lmcr-image :src=${project.icon} wh=64 br=md of=cov': [] },
          { 'lmcr-view g=xs w=1fg': [
            { 'lmcr-text s=md class=cardName': '${project.name}' },
            { 'lmcr-text s=sm c=mu': '${project.description}' },
            { 'lmcr-text s=xs c=mu class=cardPath': '${project.projectPath}' },
          ] },
        ] },
      ] }] } },
      CLOUD_SECTION,
      { '$if createOpen': [{ 'lmcr-dialog#createDialog open s=md data-testid=create-dialog': [{ 'lmcr-view slot=content g=md': [
        { 'vlm-project-create-dialog#createForm${formKey} :platform=${platform} :defaultValues=${defaults}': [] },
        { 'lmcr-view d=h g=sm ah=e': [
          { 'lmcr-button#createCancel v=se data-testid=create-cancel': 'Cancel' },
          { 'lmcr-button#createSubmit v=pr data-testid=create-submit': 'Submit' },
        ] },
      ] }] }] },
    ],
  }],
  refs: {
    create: { eventListeners: { click: { handler: 'handleCreateClick' } } },
    import: { eventListeners: { click: { handler: 'handleImportClick' } } },
    touchAdd: { eventListeners: { click: { handler: 'handleTouchAddClick' } } },
    ...CLOUD_REFS,
    '.card': { eventListeners: { click: { handler: 'handleCardClick' }, contextmenu: { handler: 'handleCardMenu', preventDefault: true } } },
    createDialog: { eventListeners: { close: { handler: 'handleCreateClose', targetOnly: true } } },
    'createForm*': { eventListeners: { 'submit-request': { handler: 'handleCreateSubmit' } } },
    createCancel: { eventListeners: { click: { handler: 'handleCreateClose' } } },
    createSubmit: { eventListeners: { click: { handler: 'handleCreateSubmit' } } },
  },
  styles: {
    '.grid': { display: 'grid', 'grid-template-columns': 'repeat(auto-fill, minmax(320px, 1fr))', gap: '16px' },
    '.cardPath': { 'word-break': 'break-all' },
    '.touchHeader': { position: 'sticky', top: '0', 'z-index': '1', background: 'var(--background)' },
  },
  store: {
    createInitialState: () => ({
      isTouchMode: false, platform: 'desktop', projects: [], createOpen: false, formKey: 0, showCloudProjects: SHOW_CLOUD_PROJECTS,
      user: SIGNED_OUT, cloudProjects: [],
    }),
    selectViewData: ({ state }) => ({
      canImport: state.platform !== WEB_PLATFORM,
      empty: state.projects.length === 0,
      cards: state.projects.map((project, index) => ({
        index, name: textOf(project.name), description: textOf(project.description), projectPath: textOf(project.projectPath),
        icon: project.iconUrl || PROJECT_LOGO_PLACEHOLDER,
      })),
      isTouchMode: state.isTouchMode,
      appLogo: APP_LOGO,
      showCloud: state.showCloudProjects,
      loggedIn: state.user.isLoggedIn,
      userName: state.user.userName || state.user.userEmail,
      userAvatar: state.user.userAvatar || PROJECT_LOGO_PLACEHOLDER,
      cloudEmpty: state.cloudProjects.length === 0,
      cloudCards: cloudCardsView(state.cloudProjects),
      createOpen: state.createOpen,
      formKey: state.formKey,
      platform: state.platform,
      defaults: CREATE_DEFAULTS,
    }),
    setSetup: ({ state }, setup) => Object.assign(state, setup),
    setUser: ({ state }, { user }) => { state.user = user; },
    setCloudProjects: ({ state }, { cloudProjects }) => { state.cloudProjects = cloudProjects; },
    setProjects: ({ state }, { projects }) => { state.projects = projects; },
    openCreate: ({ state }) => {
      state.createOpen = true;
      state.formKey += 1;
    },
    closeCreate: ({ state }) => { state.createOpen = false; },
  },
  handlers: {
    handleBeforeMount: (deps) => {
      deps.store.setSetup({
        isTouchMode: isTouchConfig(deps.props.uiConfig ?? deps.appService.getUIConfig()),
        showCloudProjects: deps.appService.getUserConfig('projects.showCloudProjects') === true,
      });
    },
    handleAfterMount: async (deps) => {
      const { appService } = deps;
      deps.store.setSetup({ platform: appService.getPlatform(), user: signedInUser(appService) });
      await deps.handlers.reload();
      if (deps.store.getState().showCloudProjects) await loadCloudProjects(deps);
    },
    reload: async (deps) => {
      try {
        deps.store.setProjects({ projects: await deps.appService.loadAllProjects() });
      } catch (error) {
        console.error('Failed to load projects:', error);
      }
      deps.render();
    },
    handleTouchAddClick: async (deps, { _event }) => {
      const box = _event.currentTarget.getBoundingClientRect();
      const chosen = await deps.appService.showDropdownMenu({ items: TOUCH_MENU, x: box.right, y: box.bottom, place: 'be' });
      if (chosen?.item?.value === 'create-project') deps.handlers.handleCreateClick();
    },
    ...cloudHandlers,
    handleCreateClick: (deps) => {
      deps.store.openCreate();
      deps.render();
    },
    handleCreateClose: (deps) => {
      deps.store.closeCreate();
      deps.render();
    },
    handleCreateSubmit: async (deps) => {
      const dialog = Object.entries(deps.refs).find(([name]) => name.startsWith('createForm'))?.[1];
      if (!dialog?.validate) {
        alert(deps.appService, 'Create project dialog is not ready.');
        return;
      }
      if (!dialog.validate().valid) return;
      const desktop = deps.store.getState().platform !== WEB_PLATFORM;
      const { request, error } = creationRequest(dialog.getValues(), { desktop });
      if (error) {
        alert(deps.appService, error);
        return;
      }
      try {
        const project = await deps.appService.createNewProject(request);
        deps.store.setProjects({ projects: withProject(deps.store.getState().projects, project) });
        deps.store.closeCreate();
        deps.render();
      } catch (failure) {
        console.error('Failed to create project:', failure);
        // Created all the same (only its icon is missing): listed like any new project.
        if (failure?.project) {
          deps.store.setProjects({ projects: withProject(deps.store.getState().projects, failure.project) });
          deps.store.closeCreate();
          deps.render();
        }
        alert(deps.appService, messageOf(failure, 'Failed to create project. Please check the selected folder and try again.'));
      }
    },
    handleImportClick: async (deps) => {
      const { appService } = deps;
      try {
        const picked = await appService.openFolderPicker({ title: 'Select Existing Project Folder' });
        const folder = Array.isArray(picked) ? picked[0] : picked;
        if (!folder) return;
        const project = await appService.openExistingProject(folder);
        await deps.handlers.reload();
        appService.showToast({ message: `Project "${project.name}" imported.` });
      } catch (error) {
        console.error('Failed to import project:', error);
        alert(appService, messageOf(error, 'Failed to import project. Please select a valid project folder.'));
      }
    },
    handleLoginClick: (deps) => deps.appService.navigate('/authenticate'),
    handleCardClick: (deps, { _event }) => openProject(deps, deps.store.getState().projects[Number(_event.currentTarget.dataset.index)]),
    handleCardMenu: async (deps, { _event }) => {
      const project = deps.store.getState().projects[Number(_event.currentTarget.dataset.index)];
      if (!project?.id && !project?.projectPath) {
        alert(deps.appService, 'This project entry is invalid. Refresh the projects page and try again.');
        return;
      }
      const chosen = await deps.appService.showDropdownMenu({ items: [{ id: 'delete', label: 'Remove', value: 'delete' }], x: _event.clientX, y: _event.clientY });
      if (chosen?.item?.value === 'delete') await removeProject(deps, project);
    },
  },
});
