// The signed-in account as the user settings keep it: tokens under "auth.session" (held by the
// credential store behind the settings), the user under "auth.user".

export const DEFAULT_DISPLAY_COLOR = '#E2E8F0';
export const EMAIL_RULE = { rule: 'pattern', value: 'email', message: 'Please enter a valid email address' };

export function userFromRecord(user = {}) {
  return {
    id: user.id, email: user.email, name: user.creatorDisplayName, displayColor: user.creatorDisplayColor || DEFAULT_DISPLAY_COLOR,
    avatar: user.creatorDisplayAvatar, registered: true,
  };
}

export function storeSession(appService, answer) {
  appService.setUserConfig('auth.session', { authToken: answer?.authToken ?? '', refreshToken: answer?.refreshToken ?? '' });
  appService.setUserConfig('auth.user', userFromRecord(answer?.user));
}

export const textOfAnswer = (value) => (typeof value === 'string' && value.trim() !== '' ? value.trim() : '');
