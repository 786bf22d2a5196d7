import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createSignIn } from './signIn.js';

const refusal = (code, message = '') => Object.assign(new Error(message), { code });

function signInWith(api) {
  const settings = {};
  const appService = { setUserConfig: (key, value) => { settings[key] = value; } };
  return { signIn: createSignIn({ api, appService }), settings };
}

test('each refused step reads as the user should see it', async () => {
  const cases = [
    ['requestOtp', ['  '], {}, 'Email is required.'],
    ['requestOtp', ['a@b.co'], { requestAuthOtp: refusal('VALIDATION_ERROR') }, 'Please enter a valid email.'],
    ['requestOtp', ['a@b.co'], { requestAuthOtp: refusal('BUSY') }, 'Failed to request OTP. Please try again.'],
    ['verifyOtp', ['a@b.co', ''], {}, 'OTP is required.'],
    ['verifyOtp', ['', '1'], {}, 'Email is required.'],
    ['verifyOtp', ['a@b.co', '1'], { authenticate: refusal('OTP_EXPIRED') }, 'OTP expired. Please request a new OTP.'],
    ['verifyOtp', ['a@b.co', '1'], { authenticate: refusal('OTHER', 'Service down') }, 'Service down'],
    ['verifyOtp', ['a@b.co', '1'], { authenticate: { isNewUser: true, registerCode: ' ' } }, 'Registration failed. Please request OTP again.'],
    ['register', ['a@b.co', 'c1', { acceptTerms: true }], {}, 'Please accept Terms and Privacy Policy.'],
    ['register', ['', 'c1', { acceptTerms: true, acceptPrivacy: true }], {}, 'Registration session expired. Please login again.'],
    ['register', ['a@b.co', 'c1', { acceptTerms: true, acceptPrivacy: true }], { register: refusal('VALIDATION_ERROR') }, 'Invalid registration request.'],
    ['register', ['a@b.co', 'c1', { acceptTerms: true, acceptPrivacy: true }], { register: refusal('REGISTER_CODE_EXPIRED'), reissueRegisterToken: {} }, 'Registration session expired. Please login again.'],
    ['register', ['a@b.co', 'c1', { acceptTerms: true, acceptPrivacy: true }], { register: refusal('REGISTER_CODE_INVALID'), reissueRegisterToken: { registerCode: 'c2' } }, 'Registration session is invalid. Please login again.'],
  ];
  for (const [step, args, answers, text] of cases) {
    const api = Object.fromEntries(Object.entries(answers).map(([name, answer]) => [name, async () => {
      if (answer instanceof Error) throw answer;
      return answer;
    }]));
    const { signIn, settings } = signInWith(api);
    await assert.rejects(signIn[step](...args), { message: text }, `${step} ${JSON.stringify(answers)}`);
    assert.deepEqual(settings, {}, 'nothing is stored');
  }
});

test('a second expiry after the renewal is not renewed again', async () => {
  const codes = [];
  const { signIn } = signInWith({
    register: async ({ registerCode }) => { codes.push(registerCode); throw refusal('REGISTER_CODE_EXPIRED'); },
    reissueRegisterToken: async () => ({ token: ' c2 ' }),
  });
  await assert.rejects(signIn.register('a@b.co', 'c1', { acceptTerms: true, acceptPrivacy: true }), { message: 'Registration session expired. Please login again.', registerCode: 'c2' });
  assert.deepEqual(codes, ['c1', 'c2']);
});

test('a known user is signed in with the session and the user stored', async () => {
  const { signIn, settings } = signInWith({ authenticate: async () => ({ authToken: 't', user: { id: 'u', email: 'a@b.co', creatorDisplayName: 'Ann' } }) });
  assert.deepEqual(await signIn.verifyOtp('a@b.co', ' 42 '), { step: 'done' });
  assert.deepEqual(settings['auth.session'], { authToken: 't', refreshToken: '' });
  assert.deepEqual(settings['auth.user'], { id: 'u', email: 'a@b.co', name: 'Ann', displayColor: '#E2E8F0', avatar: undefined, registered: true });
});
