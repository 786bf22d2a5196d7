// Asks before the window closes. While the question is open further close requests are swallowed; after
// "Quit" everything still held in memory is written, then the window is destroyed once.
import { invoke as bridgeInvoke } from '../../native/invoke.js';
import { onCloseRequested as bridgeOnCloseRequested } from '../../native/events.js';

const reasonOf = (error) => error?.message ?? String(error);

/**
 * `flush` writes what is pending (settings, dialogue lines, pages' hooks) and rejects when something
 * could not be written. Resolves once the listener is registered, with the function that removes it.
 */
export async function installCloseGuard({
  globalUI, flush = async () => {}, onCloseRequested = bridgeOnCloseRequested, invoke = bridgeInvoke,
}) {
  let state = 'open'; // open -> asking -> closing

  const ask = (message, title) => globalUI.showConfirm({ message, title, confirmText: 'Quit', cancelText: 'Cancel' });

  async function flushed() {
    try {
      await flush();
      return true;
    } catch (error) {
      console.error('Failed to save before quitting:', error);
      return ask(`Some changes could not be saved: ${reasonOf(error)}\n\nQuit anyway?`, 'Error');
    }
  }

  async function handleClose() {
    state = 'asking';
    try {
      if (!(await ask('Are you sure you want to quit the application?', 'Confirm')) || !(await flushed())) {
        state = 'open';
        return;
      }
      state = 'closing';
      await invoke('plugin:window|destroy', {});
    } catch (error) {
      console.error('Closing the window failed:', error);
      state = 'open';
    }
  }

  try {
    return await onCloseRequested((event) => {
      event.preventDefault();
      if (state === 'open') handleClose();
    });
  } catch (error) {
    console.error('Failed to set up close listener:', error);
    return async () => {};
  }
}
