// The generic part of the app service: navigation, the global UI, pickers, settings and theme, updater,
// audio, fonts, file picking and the project list. What differs by platform comes from `platformAdapter`.
import { createUserConfigStore } from '../userConfig.js';
import { blurActiveElement, isInputFocused, loadFont } from './pageHelpers.js';
import { openUrlWithAlert } from './openUrl.js';
import { createPickFiles } from './pickFiles.js';
import { createProjectList } from './projectList.js';

export const normalizeTheme = (theme) => (theme === 'light' ? 'light' : 'dark');

export function applyThemeClass(theme, doc = document) {
  const dark = normalizeTheme(theme) === 'dark';
  doc.documentElement.classList.toggle('dark', dark);
  doc.body?.classList.toggle('dark', dark);
}

function settingsToast(globalUI, message) {
  return () => globalUI.showToast({ title: 'Error', message, status: 'error' });
}

/** The user settings over `db`, failures shown as toasts. */
export function createSettingsStore({ db, globalUI, sessionVault }) {
  return createUserConfigStore({
    db,
    sessionVault,
    onLoadError: settingsToast(globalUI, 'Failed to load app settings. Using defaults.'),
    onPersistError: settingsToast(globalUI, 'Failed to save app settings.'),
  });
}

function updaterOperations(updater) {
  return {
    checkForUpdates: (silent = false) => (updater ? updater.checkForUpdates(silent) : null),
    startAutomaticUpdateChecks: () => updater?.startAutomaticChecks(),
    getUpdateInfo: () => (updater ? updater.getUpdateInfo() : null),
    getUpdateDownloadProgress: () => (updater ? updater.getDownloadProgress() : 0),
    isUpdateAvailable: () => (updater ? updater.isUpdateAvailable() : false),
  };
}

/** `userConfigStore` may be handed in; otherwise it is made over `db`. */
export function createBaseAppService({
  db, router, globalUI, filePicker, openUrl, appVersion, platform, updater, audioService, projectService, subject,
  platformAdapter, userConfigStore,
}) {
  const settings = userConfigStore ?? createSettingsStore({ db, globalUI });
  const getCurrentProjectId = () => router.getPayload()?.p ?? '';
  const projects = createProjectList({ db, getCurrentProjectId, platformAdapter, projectService });

  const getTheme = () => normalizeTheme(settings.getUserConfig('appearance.theme'));
  const applyTheme = (theme = getTheme()) => applyThemeClass(theme);

  return {
    navigate: (path, payload) => subject.dispatch('redirect', { path, payload }),
    redirect: (path, payload) => router.redirect(path, payload),
    replace: (path, payload) => router.replace(path, payload),
    back: () => router.back(),
    getPath: () => router.getPathName(),
    getPayload: () => router.getPayload(),
    setPayload: (payload) => router.setPayload(payload),
    getCurrentProjectId,
    openUrl: openUrlWithAlert({ openUrl, showAlert: (options) => globalUI.showAlert(options) }),

    showDialog: (options) => globalUI.showConfirm(options),
    showAlert: (options) => globalUI.showAlert(options),
    showToast: (options) => globalUI.showToast(options),
    showFormDialog: (options) => globalUI.showFormDialog(options),
    showComponentDialog: (options) => globalUI.showComponentDialog(options),
    closeAll: () => globalUI.closeAll(),
    showDropdownMenu: (options) => globalUI.showDropdownMenu(options),

    openFolderPicker: (options) => filePicker.openFolderPicker(options),
    openFilePicker: (options) => filePicker.openFilePicker(options),
    saveFilePicker: (options) => filePicker.saveFilePicker(options),
    isInputFocused: () => isInputFocused(),
    blurActiveElement: () => blurActiveElement(),

    async initUserConfig() {
      const config = await settings.initUserConfig();
      applyTheme();
      return config;
    },
    getUserConfig: (path) => settings.getUserConfig(path),
    setUserConfig: (path, value) => settings.setUserConfig(path, value),
    getAllUserConfig: () => settings.getAllUserConfig(),
    // The interface configuration ({id, inputMode}); the desktop build stores none, so pages lay out for a pointer.
    getUIConfig: () => settings.getUserConfig('ui') ?? {},
    flushUserConfig: () => settings.flushUserConfig(),
    applyTheme,
    getTheme,
    setTheme(theme) {
      const normalized = normalizeTheme(theme);
      settings.setUserConfig('appearance.theme', normalized);
      applyTheme(normalized);
      return normalized;
    },

    getAppVersion: () => appVersion,
    getPlatform: () => platform,
    ...updaterOperations(updater),
    getAudioService: () => audioService,
    loadFont: (family, url) => loadFont(family, url),

    pickFiles: createPickFiles({
      select: (options) => platformAdapter.selectFiles(options),
      showAlert: (options) => globalUI.showAlert(options),
      uploadFiles: (files) => projectService.uploadFiles(files),
    }),

    ...projects,
    validateProjectFolder: (folder) => platformAdapter.validateProjectFolder(folder),
    importProject: (folder) => platformAdapter.importProject(folder),
    openExistingProject: (projectPath) => platformAdapter.openExistingProject(projectPath),
    createNewProject: (options) => platformAdapter.createNewProject(options),
  };
}
