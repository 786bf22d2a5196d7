// The projects page's cloud section: the profile's projects, creating one, adding a member, the user's menu
// with its profile and settings dialogs, and logging out. Every call goes through the account client with the
// stored token; failures are logged by their code and message only, so no token reaches the console.
import { DEFAULT_DISPLAY_COLOR, userFromRecord } from '../account/session.js';
import {
  addMemberForm, authTokenOf, cloudCard, CREATE_CLOUD_FORM, EDIT_PROFILE_FORM, memberAnswer, SETTINGS_FORM, signedInUser,
} from './cloudProjects.js';

const USER_MENU = [
  { id: 'edit-profile', label: 'Edit profile', value: 'edit-profile' },
  { id: 'settings', label: 'Settings', value: 'settings' },
  { id: 'logout', label: 'Logout', value: 'logout' },
];
const CLOUD_CARD_MENU = [{ id: 'add-member', label: 'Add Member', value: 'add-member' }];

const alert = (appService, message, title = 'Error') =>
  Promise.resolve(appService.showAlert({ title, message })).catch((error) => console.error('Failed to show the alert:', error));

const logFailure = (label, error) => console.error(label, error?.code ?? '', error?.message ?? String(error));

const trimmed = (value) => String(value ?? '').trim();

function showUser(deps) {
  deps.store.setUser({ user: signedInUser(deps.appService) });
  deps.render();
}

async function askForm(deps, form, defaultValues = {}) {
  const result = await deps.appService.showFormDialog({ form, defaultValues });
  return result?.actionId === 'submit' ? result.values ?? {} : null;
}

export async function loadCloudProjects(deps) {
  const authToken = authTokenOf(deps.appService);
  if (!authToken) return;
  try {
    const profile = await deps.apiService.getProfile({ authToken });
    if (profile?.user) deps.appService.setUserConfig('auth.user', userFromRecord(profile.user));
    deps.store.setCloudProjects({ cloudProjects: (Array.isArray(profile?.projects) ? profile.projects : []).map(cloudCard) });
    showUser(deps);
  } catch (error) {
    logFailure('Failed to load cloud projects:', error);
    alert(deps.appService, 'Failed to load cloud projects. Please try again later.');
  }
}

async function createCloudProject(deps) {
  const authToken = authTokenOf(deps.appService);
  if (!authToken) {
    alert(deps.appService, 'Please login to create a cloud project.');
    return;
  }
  const values = await askForm(deps, CREATE_CLOUD_FORM);
  if (!values) return;
  try {
    const answer = await deps.apiService.createProject({ authToken, name: trimmed(values.name), description: values.description });
    const project = answer?.project ?? answer;
    if (!project?.id) throw new Error('The created cloud project has no id.');
    deps.store.setCloudProjects({ cloudProjects: [cloudCard(project), ...deps.store.getState().cloudProjects] });
    deps.render();
  } catch (error) {
    logFailure('Failed to create cloud project:', error);
    alert(deps.appService, 'Failed to create cloud project. Please try again.');
  }
}

async function addMember(deps, project) {
  const authToken = authTokenOf(deps.appService);
  if (!authToken) return alert(deps.appService, 'Please login to add a member.');
  if (!project?.id) return alert(deps.appService, 'Cloud project is missing.');
  const values = await askForm(deps, addMemberForm(project.name));
  if (!values) return undefined;
  const email = trimmed(values.email);
  if (!email) return alert(deps.appService, 'Email is required.');
  try {
    const result = await deps.apiService.addMembers({ authToken, projectId: project.id, memberEmails: [email] });
    await alert(deps.appService, memberAnswer(result), 'Add Member');
  } catch (error) {
    logFailure('Failed to add member:', error);
    alert(deps.appService, 'Failed to add member. Please try again.');
    return undefined;
  }
  return loadCloudProjects(deps);
}

async function editProfile(deps) {
  const user = deps.store.getState().user;
  const values = await askForm(deps, EDIT_PROFILE_FORM, {
    displayName: user.userName, displayColor: user.userDisplayColor, avatar: user.userAvatar,
  });
  if (!values) return;
  const email = deps.appService.getUserConfig('auth.user')?.email;
  if (!email) {
    alert(deps.appService, 'You are not logged in.');
    return;
  }
  deps.appService.setUserConfig('auth.user', {
    email, name: trimmed(values.displayName), displayColor: values.displayColor || DEFAULT_DISPLAY_COLOR, avatar: trimmed(values.avatar),
  });
  showUser(deps);
}

async function editSettings(deps) {
  const values = await askForm(deps, SETTINGS_FORM, { email: deps.store.getState().user.userEmail });
  if (!values) return;
  const email = trimmed(values.email);
  if (!email) {
    alert(deps.appService, 'Email is required.');
    return;
  }
  deps.appService.setUserConfig('auth.user', { ...deps.appService.getUserConfig('auth.user'), email });
  showUser(deps);
}

async function logout(deps) {
  const confirmed = await deps.appService.showDialog({
    title: 'Logout', message: 'Are you sure you want to logout?', confirmText: 'Logout', cancelText: 'Cancel',
  });
  if (!confirmed) return;
  deps.appService.setUserConfig('auth.session', undefined);
  deps.appService.setUserConfig('auth.user', undefined);
  deps.store.setCloudProjects({ cloudProjects: [] });
  showUser(deps);
}

const USER_ACTIONS = { 'edit-profile': editProfile, settings: editSettings, logout };

export const cloudHandlers = {
  handleCreateCloudClick: (deps) => createCloudProject(deps),
  handleUserMenuClick: async (deps, { _event }) => {
    const box = _event.currentTarget.getBoundingClientRect();
    const chosen = await deps.appService.showDropdownMenu({ items: USER_MENU, x: box.left, y: box.bottom });
    await USER_ACTIONS[chosen?.item?.value]?.(deps);
  },
  handleCloudCardMenu: async (deps, { _event }) => {
    const project = deps.store.getState().cloudProjects[Number(_event.currentTarget.dataset.index)];
    const chosen = await deps.appService.showDropdownMenu({ items: CLOUD_CARD_MENU, x: _event.clientX, y: _event.clientY });
    if (chosen?.item?.value === 'add-member') await addMember(deps, project);
  },
};
