// vlm-authenticate: sign-in by a one-time code sent by e-mail, and registration of a new user.
import { composite } from '../../ui/library/composites/composite.js';
import { EMAIL_RULE } from './session.js';
import { createSignIn } from './signIn.js';

export const REGISTER_FORM = {
  title: 'Register',
  fields: [
    { name: 'terms', type: 'read-only-text', content: 'Complete registration to continue.' },
    { name: 'acceptTerms', type: 'checkbox', label: 'I accept Terms & Conditions', required: true },
    { name: 'acceptPrivacy', type: 'checkbox', label: 'I accept Privacy Policy', required: true },
  ],
  actions: { buttons: [{ id: 'register', label: 'Register', variant: 'pr' }] },
};

const FORMS = {
  'request-otp': {
    title: 'Login',
    fields: [{ name: 'email', type: 'input-text', label: 'Email', placeholder: 'name@example.com', required: true, rules: [EMAIL_RULE] }],
    actions: { buttons: [{ id: 'request-otp', label: 'Request OTP', variant: 'pr', validate: true }] },
  },
  'verify-otp': {
    title: 'Login',
    fields: [{ name: 'otp', type: 'input-text', label: 'OTP', placeholder: 'Enter OTP', required: { message: 'OTP is required' } }],
    actions: { buttons: [{ id: 'next', label: 'Next', variant: 'pr', validate: true }] },
  },
  register: REGISTER_FORM,
};

// The field each step cannot do without: left blank, the step itself tells the writer what is missing.
const NEEDED = { 'request-otp': 'email', next: 'otp' };
const isBlank = (actionId, values) => NEEDED[actionId] !== undefined && !String(values[NEEDED[actionId]] ?? '').trim();

export const authenticate = composite({
  name: 'vlm-authenticate',
  template: [{
    'lmcr-view class=page p=lg g=lg av=c': [
      { 'lmcr-view w=f d=h': [{ 'lmcr-button#back v=gh data-testid=auth-back': 'Back' }] },
      { 'lmcr-view g=md w=400': [
        { '$if showEmail': [{ 'lmcr-text s=sm c=mu data-testid=requested-email': '${requestedEmail}' }] },
        { 'lmcr-form class=authForm :form=${form} data-testid=auth-form data-step=${step}': [] },
      ] },
    ],
  }],
  refs: {
    back: { eventListeners: { click: { handler: 'handleBack' } } },
    '.authForm': { eventListeners: { 'form-action': { handler: 'handleAction' } } },
  },
  store: {
    createInitialState: () => ({ step: 'request-otp', requestedEmail: '', registerCode: '' }),
    selectViewData: ({ state }) => ({
      step: state.step,
      form: FORMS[state.step],
      showEmail: state.step !== 'request-otp' && state.requestedEmail !== '',
      requestedEmail: state.requestedEmail,
    }),
    advance: ({ state }, change) => { Object.assign(state, change); },
  },
  handlers: {
    handleBack: (deps) => deps.appService.navigate('/projects'),
    handleAction: async (deps, { _event }) => {
      _event.stopPropagation();
      const { actionId, values = {}, valid } = _event.detail ?? {};
      // Other invalid input stays with the form's own messages.
      if (valid === false && !isBlank(actionId, values)) return;
      const { appService, store } = deps;
      const state = store.getState();
      const signIn = createSignIn({ api: deps.apiService, appService });
      try {
        let next;
        if (actionId === 'request-otp') next = await signIn.requestOtp(values.email);
        else if (actionId === 'next') next = await signIn.verifyOtp(state.requestedEmail, values.otp);
        else if (actionId === 'register') next = await signIn.register(state.requestedEmail, state.registerCode, values);
        else return;
        if (next.step === 'done') {
          appService.navigate('/projects');
          return;
        }
        const { step, ...rest } = next;
        store.advance({ step, ...rest });
        deps.render();
      } catch (error) {
        if (error.registerCode) store.advance({ registerCode: error.registerCode });
        appService.showAlert({ title: 'Error', message: error.message });
      }
    },
  },
});
