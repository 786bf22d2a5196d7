// Checks for a newer version through the updater plugin, asks before installing it, follows the download and
// restarts. One check and one install run at a time, so repeated checks never stack prompts or installs.
import { invoke as bridgeInvoke } from '../native/invoke.js';
import { listen as bridgeListen } from '../native/events.js';

export const UPDATE_CHECK_INTERVAL_MS = 600000;
export const UPDATE_CHECK_MIN_AGE_MS = 21600000;
export const LAST_CHECK_TIME_KEY = 'lastCheckTime';
const MACOS_TARGET = 'macos-universal';

function isMacOs() {
  const nav = globalThis.navigator;
  const platform = nav?.userAgentData?.platform;
  if (platform) return platform === 'macOS';
  return String(nav?.platform ?? '').includes('Mac');
}

let nextChannelId = 1;

/**
 * `beforeRestart` runs after the install and before the restart (start-up passes the flushes of the user
 * settings and the dialogue queue); when it fails the application is not restarted.
 */
export function createUpdaterService({
  globalUI, keyValueStore, beforeRestart = async () => {}, invoke = bridgeInvoke, listen = bridgeListen,
} = {}) {
  let updateAvailable = false;
  let updateInfo = null;
  let downloadProgress = 0;
  let pendingUpdate = null;
  let checking = null;
  let installing = null;
  let timer = null;

  // Dialog failures are logged: none reaches the caller of a check or an install.
  async function notify(options) {
    try {
      await globalUI?.showAlert(options);
    } catch (error) {
      console.error('Failed to show the updater alert:', error);
    }
  }

  async function askToInstall(update) {
    const confirmed = await globalUI.showConfirm({
      message: `Update ${update.version} is available!\n\nRelease notes:\n${String(update.body ?? '')}`,
      title: 'Update Available',
      confirmText: 'Update Now',
      cancelText: 'Later',
    });
    if (confirmed === true) await downloadAndInstall(update);
  }

  async function check(isSilent, onChecked) {
    let update;
    try {
      update = await invoke('plugin:updater|check', isMacOs() ? { target: MACOS_TARGET } : {});
    } catch (error) {
      await onChecked();
      console.error('Failed to check for updates:', error);
      const reason = error?.message || (typeof error === 'string' && error) || 'Could not retrieve update information.';
      if (!isSilent()) await notify({ message: `Failed to check for updates: ${reason}`, title: 'Error' });
      return null;
    }
    await onChecked();
    if (!update) {
      if (!isSilent()) await notify({ message: 'You are already on the latest version', title: 'Up to Date' });
      return null;
    }
    updateAvailable = true;
    updateInfo = { version: update.version, date: update.date, body: update.body };
    pendingUpdate = update;
    if (globalUI) {
      await askToInstall(update).catch((error) => console.error('Failed to ask about the update:', error));
    }
    return updateInfo;
  }

  // A check asked for by the user while a silent one runs shares it and still gets its answer shown.
  let answerWanted = false;
  function runCheck(silent, onChecked = async () => {}) {
    if (!silent) answerWanted = true;
    checking ??= check(() => !answerWanted, onChecked).finally(() => {
      checking = null;
      answerWanted = false;
    });
    return checking;
  }

  async function install(update) {
    try {
      await downloadWithProgress(update);
      await beforeRestart();
      await invoke('plugin:process|restart', {});
    } catch (error) {
      console.error('Failed to download and install update:', error);
      const message = error?.message ?? String(error);
      await notify({ message: `Failed to install update: ${message}`, title: 'Error' });
    }
  }

  async function downloadWithProgress(update) {
    const channelId = nextChannelId++;
    let total = 0;
    let received = 0;
    const unlisten = await listen(`velmora://channel/${channelId}`, ({ payload }) => {
      if (payload?.event === 'Started') {
        total = Number(payload.data?.contentLength) || 0;
      } else if (payload?.event === 'Progress') {
        received += Number(payload.data?.chunkLength) || 0;
        downloadProgress = total > 0 ? Math.round((received / total) * 100) : 0;
      }
    });
    try {
      await invoke('plugin:updater|download_and_install', { rid: update.rid, onEvent: channelId });
    } finally {
      await unlisten();
    }
  }

  function downloadAndInstall(update = pendingUpdate) {
    installing ??= install(update).finally(() => { installing = null; });
    return installing;
  }

  async function automaticCheck() {
    if (checking) return;
    let last;
    try {
      last = await keyValueStore.get(LAST_CHECK_TIME_KEY);
    } catch (error) {
      console.error('Failed to read the last update check time:', error);
      return;
    }
    const now = Date.now();
    if (typeof last === 'number' && now - last <= UPDATE_CHECK_MIN_AGE_MS) return;
    if (checking) return;
    // The time is stored as soon as the check answers, before any prompt waits for the user.
    const storeTime = () => keyValueStore.set(LAST_CHECK_TIME_KEY, now).catch((error) => {
      console.error('Failed to store the last update check time:', error);
    });
    await runCheck(true, storeTime);
  }

  function startAutomaticChecks() {
    if (timer !== null) return;
    timer = setInterval(automaticCheck, UPDATE_CHECK_INTERVAL_MS);
    automaticCheck();
  }

  return {
    checkForUpdates: (silent = false) => runCheck(silent),
    downloadAndInstall,
    startAutomaticChecks,
    getUpdateInfo: () => updateInfo,
    getDownloadProgress: () => downloadProgress,
    isUpdateAvailable: () => updateAvailable,
  };
}
