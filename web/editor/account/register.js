// vlm-register: the older registration form (no route shows it): both boxes ticked and an e-mail known.
import { composite } from '../../ui/library/composites/composite.js';
import { REGISTER_FORM } from './authenticate.js';

const FORM = { ...REGISTER_FORM, fields: REGISTER_FORM.fields.map(({ required: _required, ...field }) => field) };

export const register = composite({
  name: 'vlm-register',
  template: [{
    'lmcr-view class=page p=lg g=lg av=c': [
      { 'lmcr-view w=f d=h': [{ 'lmcr-button#back v=gh': 'Back' }] },
      { 'lmcr-view w=400': [{ 'lmcr-form#form :form=${form}': [] }] },
    ],
  }],
  refs: {
    back: { eventListeners: { click: { handler: 'handleBack' } } },
    form: { eventListeners: { 'form-action': { handler: 'handleRegister' } } },
  },
  store: { selectViewData: () => ({ form: FORM }) },
  handlers: {
    handleBack: (deps) => deps.appService.navigate('/authenticate'),
    handleRegister: (deps, { _event }) => {
      const { appService } = deps;
      const values = _event.detail?.values ?? {};
      if (!values.acceptTerms || !values.acceptPrivacy) {
        appService.showAlert({ title: 'Error', message: 'Please accept Terms and Privacy Policy.' });
        return;
      }
      const user = appService.getUserConfig('auth.user') ?? {};
      const email = appService.getPayload().email || user.email || '';
      if (!email) {
        appService.showAlert({ title: 'Error', message: 'Email is required.' });
        return;
      }
      appService.setUserConfig('auth.user', { ...user, email, registered: true });
      appService.navigate('/projects');
    },
  },
});
