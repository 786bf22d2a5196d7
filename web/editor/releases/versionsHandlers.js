// The versions page's events: loading, the version dialog, the row menu and "Export Web".
import { editedVersion } from '../../project/service/versions.js';
import { exportVersionZip } from './exportVersion.js';

const projectIdOf = (appService) => appService.getPayload()?.p;
const alertError = (appService, message) => appService.showAlert({ message, title: 'Error' });
const versionIdOf = (event) => event?.currentTarget?.dataset?.versionId ?? '';

async function loadVersions({ projectService, appService, store, render }) {
  try {
    await projectService.ensureRepository();
    const versions = await projectService.getVersionsFromProject(projectIdOf(appService));
    store.setVersions({ versions });
    render();
  } catch (error) {
    console.error('Failed to load versions:', error);
    alertError(appService, `Failed to load versions: ${error?.message ?? error}`);
  }
}

function openDialog({ store, render }, versionId) {
  store.closeDropdownMenu();
  store.openVersionDialog({ versionId });
  render();
}

async function saveEdit({ projectService, appService, store, render }, name, notes) {
  const versionId = store.getState().editingVersionId;
  const current = store.selectVersion(versionId);
  if (!current) return;
  await projectService.updateVersionInProject(projectIdOf(appService), versionId, { name, notes });
  store.updateVersion({ version: editedVersion(current, { name, notes }) });
  store.setSelectedItemId({ itemId: versionId });
  render();
}

async function saveNew({ projectService, appService, store, render }, name, notes) {
  await projectService.ensureRepository();
  const version = {
    id: projectService.createId(), name, notes,
    actionIndex: projectService.getRepositoryRevision(), createdAt: new Date().toISOString(),
  };
  await projectService.addVersionToProject(projectIdOf(appService), version);
  store.addVersion({ version });
  store.setSelectedItemId({ itemId: version.id });
  render();
}

async function deleteVersion({ projectService, appService, store, render }, versionId) {
  try {
    await projectService.deleteVersionFromProject(projectIdOf(appService), versionId);
    store.deleteVersion({ versionId });
    render();
  } catch {
    alertError(appService, 'Failed to delete version.');
  }
}

export const handleAfterMount = (deps) => loadVersions(deps);
export const handleDataChanged = (deps) => loadVersions(deps);

export const handleSaveVersionClick = (deps) => openDialog(deps, undefined);

export function handleVersionItemClick({ store, render }, { _event }) {
  store.setSelectedItemId({ itemId: versionIdOf(_event) });
  render();
}

export const handleVersionItemDoubleClick = (deps, { _event }) => openDialog(deps, versionIdOf(_event));

export const handleDetailHeaderClick = (deps) => openDialog(deps, deps.store.getState().selectedItemId);

export function handleVersionContextMenu({ store, render }, { _event }) {
  _event.preventDefault();
  const versionId = versionIdOf(_event);
  store.setSelectedItemId({ itemId: versionId });
  store.openDropdownMenu({ x: _event.clientX, y: _event.clientY, versionId });
  render();
}

export function handleDropdownMenuClose({ store, render }) {
  store.closeDropdownMenu();
  render();
}

export function handleDropdownMenuClickItem(deps, { _event }) {
  const versionId = deps.store.getState().dropdownMenu.targetVersionId;
  const value = _event.detail?.item?.value;
  deps.store.closeDropdownMenu();
  deps.render();
  if (value === 'edit') openDialog(deps, versionId);
  if (value === 'delete') return deleteVersion(deps, versionId);
  return undefined;
}

export async function handleVersionFormAction(deps, { _event }) {
  const { actionId, values } = _event.detail ?? {};
  if (actionId === 'cancel') return handleVersionFormClose(deps);
  if (actionId !== 'submit') return undefined;
  const name = String(values?.name ?? '').trim();
  if (!name) {
    deps.appService.showAlert({ message: 'Version name is required.', title: 'Warning' });
    return undefined;
  }
  const notes = values?.description ?? '';
  const editing = deps.store.getState().editingVersionId !== undefined;
  try {
    if (editing) await saveEdit(deps, name, notes);
    else await saveNew(deps, name, notes);
    handleVersionFormClose(deps);
  } catch {
    alertError(deps.appService, editing ? 'Failed to update version.' : 'Failed to create version.');
  }
  return undefined;
}

export function handleVersionFormClose({ store, render }) {
  store.closeVersionDialog();
  render();
}

/** One export at a time: the button stays disabled and further clicks do nothing until it ends. */
export async function handleDownloadZipClick(deps, { _event }) {
  const { store, render, appService, projectService } = deps;
  if (store.getState().isExporting) return;
  const version = store.selectVersion(versionIdOf(_event));
  if (!version) {
    alertError(appService, 'Version not found.');
    return;
  }
  store.closeDropdownMenu();
  store.setSelectedItemId({ itemId: version.id });
  store.setExporting({ isExporting: true });
  render();
  try {
    await exportVersionZip({ appService, projectService, projectId: projectIdOf(appService), version });
  } finally {
    store.setExporting({ isExporting: false });
    render();
  }
}
