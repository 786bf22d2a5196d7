// The cloud section's data: the signed-in user from the settings, the profile's projects as cards, the forms
// of its dialogs and the text that answers an "Add Member" summary.
import { DEFAULT_DISPLAY_COLOR, EMAIL_RULE } from '../account/session.js';

function userState(session, user = {}) {
  const token = session?.authToken;
  const name = typeof user.name === 'string' ? user.name : '';
  const email = typeof user.email === 'string' ? user.email : '';
  return {
    isLoggedIn: typeof token === 'string' && token.trim() !== '',
    userName: name,
    userEmail: email,
    userDisplayColor: user.displayColor || DEFAULT_DISPLAY_COLOR,
    userAvatar: user.avatar || '',
    avatarInitial: (name || email || 'U').charAt(0).toUpperCase(),
  };
}

export const SIGNED_OUT = userState();

/** The user the settings hold: signed in when "auth.session" carries a non-empty token. */
export const signedInUser = (appService) => userState(appService.getUserConfig('auth.session'), appService.getUserConfig('auth.user') ?? {});

export const authTokenOf = (appService) => String(appService.getUserConfig('auth.session')?.authToken ?? '').trim();

const memberCount = (project) => (Array.isArray(project.members) ? project.members.length : Number(project.memberCount) || 0);

/** A project of the profile as the section's card. */
export function cloudCard(project = {}) {
  return {
    id: project.id,
    name: project.name || 'Untitled',
    role: project.role || 'member',
    description: project.data?.description ?? '',
    memberCount: memberCount(project),
    updated: project.updated ?? project.updatedAt ?? '',
    created: project.created ?? project.createdAt ?? '',
  };
}

const counted = (value) => (Array.isArray(value) ? value.length > 0 : Number(value) > 0);

/**
 * The alert after "Add Member". The service answers with a summary ({added, alreadyMembers, notFound, owners},
 * each a list of e-mails or a count), either as the result itself or under its `summary`.
 */
export function memberAnswer(result) {
  const summary = result?.summary ?? result ?? {};
  if (counted(summary.added)) return 'Member added.';
  if (counted(summary.alreadyMembers)) return 'User is already a member.';
  if (counted(summary.notFound)) return 'User not found.';
  if (counted(summary.owners)) return 'Project owner cannot be added as a member.';
  return 'No member was added.';
}

const buttons = (submitLabel) => ({ buttons: [{ id: 'cancel', label: 'Cancel' }, { id: 'submit', label: submitLabel, validate: true }] });

export const CREATE_CLOUD_FORM = {
  title: 'Create Cloud Project',
  fields: [
    { name: 'name', type: 'input-text', label: 'Project Name', required: { message: 'Project name is required' } },
    { name: 'description', type: 'input-text', label: 'Description', description: 'Optional' },
  ],
  actions: buttons('Create Project'),
};

const EMAIL_FIELD = { name: 'email', type: 'input-text', label: 'Email', required: true, rules: [EMAIL_RULE] };

export const addMemberForm = (projectName) => ({
  title: projectName ? `Add Member - ${projectName}` : 'Add Member',
  fields: [EMAIL_FIELD],
  actions: buttons('Submit'),
});

export const EDIT_PROFILE_FORM = {
  title: 'Edit Profile',
  fields: [
    { name: 'displayName', type: 'input-text', label: 'Display Name' },
    { name: 'displayColor', type: 'color-picker', label: 'Display Color' },
    { name: 'avatar', type: 'input-text', label: 'Avatar' },
  ],
  actions: buttons('Save'),
};

export const SETTINGS_FORM = { title: 'Settings', fields: [EMAIL_FIELD], actions: buttons('Save') };
