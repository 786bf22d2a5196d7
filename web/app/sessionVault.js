// The signed-in account's tokens live in the system's credential store, reached through the credentials
// plugin; they never enter the application database.
import { invoke as bridgeInvoke } from '../native/invoke.js';

export function createSessionVault(invoke = bridgeInvoke) {
  return {
    async get() {
      const text = await invoke('plugin:credentials|get_session');
      return typeof text === 'string' ? JSON.parse(text) : undefined;
    },
    set: (value) => invoke('plugin:credentials|set_session', { value: JSON.stringify(value) }),
    remove: () => invoke('plugin:credentials|delete_session'),
  };
}
