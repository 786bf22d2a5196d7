// The service through which the application shows alerts, confirmations, dialogs, menus and toasts, all
// drawn by the kit's lmcr-global-ui element.

const MISSING = 'globalUIElement is not set. Make sure to initialize the global UI component and pass it to createGlobalUIManager.';

export function createGlobalUIManager(globalUIElement) {
  const listeners = new Map();

  const call = (handler, options) => {
    if (!globalUIElement) throw new Error(MISSING);
    return globalUIElement.transformedHandlers[handler](options);
  };
  const show = (handler) => async (options) => call(handler, options);

  return {
    showAlert: show('handleShowAlert'),
    showConfirm: show('handleShowConfirm'),
    showFormDialog: show('handleShowFormDialog'),
    showComponentDialog: show('handleShowComponentDialog'),
    showDropdownMenu: show('handleShowDropdownMenu'),
    showToast(options) {
      call('handleShowToast', options);
    },
    closeAll() {
      call('handleCloseAll');
    },
    once(event, listener) {
      const wrapped = (...args) => {
        remove();
        listener(...args);
      };
      const remove = () => {
        const list = listeners.get(event) ?? [];
        listeners.set(event, list.filter((entry) => entry !== wrapped));
      };
      listeners.set(event, [...(listeners.get(event) ?? []), wrapped]);
      return remove;
    },
    emit(event, args = []) {
      [...(listeners.get(event) ?? [])].forEach((listener) => listener(...args));
    },
  };
}
