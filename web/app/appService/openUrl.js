// Addresses leave the editor only for the system's browser: http and https, opened by the default handler.
import { invoke as bridgeInvoke } from '../../native/invoke.js';

export const OPEN_URL_REFUSED = 'Only http and https addresses can be opened.';

export function isWebAddress(url) {
  try {
    const { protocol } = new URL(String(url));
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

/** The program that opens an address is never the page's choice, so none is passed on. */
export function createOpenUrl(invoke = bridgeInvoke) {
  return async (url) => {
    if (!isWebAddress(url)) throw new Error(OPEN_URL_REFUSED);
    return invoke('plugin:opener|open_url', { url: String(url) });
  };
}

/**
 * The app service's `openUrl`: an address the opener refuses (outside its scope, or no web address) is shown
 * to the user in an alert. Resolves true when the address was handed to the browser, else false.
 */
export function openUrlWithAlert({ openUrl, showAlert }) {
  return async (url) => {
    try {
      await openUrl(url);
      return true;
    } catch (error) {
      console.error('Failed to open an address:', url, error);
      showAlert({ title: 'Error', message: `Failed to open the address: ${error?.message ?? error}` });
      return false;
    }
  };
}
