// The steps of signing in by a one-time code, and of registering a new user, with the texts of each failure.
import { storeSession, textOfAnswer } from './session.js';

const REQUEST_FAILURES = { VALIDATION_ERROR: 'Please enter a valid email.' };
const VERIFY_FAILURES = {
  VALIDATION_ERROR: 'Please enter a valid OTP.',
  OTP_NOT_FOUND: 'OTP not found. Please request a new OTP.',
  OTP_INVALID: 'Invalid OTP. Please try again.',
  OTP_EXPIRED: 'OTP expired. Please request a new OTP.',
};
const REGISTER_FAILURES = {
  VALIDATION_ERROR: 'Invalid registration request.',
  REGISTER_CODE_NOT_FOUND: 'Registration session expired. Please login again.',
  REGISTER_CODE_EXPIRED: 'Registration session expired. Please login again.',
  REGISTER_CODE_INVALID: 'Registration session is invalid. Please login again.',
};
const RENEWABLE = new Set(['REGISTER_CODE_NOT_FOUND', 'REGISTER_CODE_INVALID', 'REGISTER_CODE_EXPIRED']);
const SESSION_EXPIRED = 'Registration session expired. Please login again.';

/** A failure as the user reads it. */
function failureText(error, table, fallback) {
  return table[error?.code] ?? (error?.message || fallback);
}

/** Each step returns the next {step, requestedEmail?, registerCode?} or throws an error whose message is for the user. */
export function createSignIn({ api, appService }) {
  async function requestOtp(email) {
    const address = String(email ?? '').trim();
    if (!address) throw new Error('Email is required.');
    try {
      await api.requestAuthOtp({ email: address });
    } catch (error) {
      throw new Error(failureText(error, REQUEST_FAILURES, 'Failed to request OTP. Please try again.'), { cause: error });
    }
    return { step: 'verify-otp', requestedEmail: address };
  }

  async function verifyOtp(email, otp) {
    const code = String(otp ?? '').trim();
    if (!code) throw new Error('OTP is required.');
    if (!email) throw new Error('Email is required.');
    let answer;
    try {
      answer = await api.authenticate({ email, otp: code });
    } catch (error) {
      throw new Error(failureText(error, VERIFY_FAILURES, 'Failed to verify OTP. Please try again.'), { cause: error });
    }
    if (answer?.isNewUser === true) {
      const registerCode = textOfAnswer(answer.registerCode);
      if (!registerCode) throw new Error('Registration failed. Please request OTP again.');
      return { step: 'register', registerCode };
    }
    storeSession(appService, answer);
    return { step: 'done' };
  }

  /** Registers; an unknown, invalid or expired code is renewed once and the registration tried again. */
  async function register(email, registerCode, { acceptTerms, acceptPrivacy }) {
    if (!acceptTerms || !acceptPrivacy) throw new Error('Please accept Terms and Privacy Policy.');
    if (!email || !registerCode) throw new Error(SESSION_EXPIRED);
    let code = registerCode;
    try {
      storeSession(appService, await api.register({ email, registerCode: code }));
      return { step: 'done', registerCode: code };
    } catch (error) {
      if (!RENEWABLE.has(error?.code)) throw new Error(failureText(error, REGISTER_FAILURES, 'Failed to register. Please try again.'), { cause: error });
    }
    try {
      const renewed = await api.reissueRegisterToken({ email, registerCode: code });
      code = textOfAnswer(renewed?.registerCode) || textOfAnswer(renewed?.token);
    } catch (error) {
      throw new Error(failureText(error, REGISTER_FAILURES, 'Failed to register. Please try again.'), { cause: error });
    }
    if (!code) throw new Error(SESSION_EXPIRED);
    try {
      storeSession(appService, await api.register({ email, registerCode: code }));
      return { step: 'done', registerCode: code };
    } catch (error) {
      const failure = new Error(failureText(error, REGISTER_FAILURES, 'Failed to register. Please try again.'), { cause: error });
      failure.registerCode = code;
      throw failure;
    }
  }

  return { requestOtp, verifyOtp, register };
}
