// The web-server page's events: loading the running servers, adding a folder, and each card's buttons.
import { canCopyUrl, canStopServer, DESKTOP_PLATFORM, toServerItem } from './serverItems.js';

const alert = (appService, message, title = 'Error') => appService.showAlert({ message, title });
const toast = (appService, message) => appService.showToast({ message });
const errorText = (error) => (typeof error === 'string' ? error : String(error?.message ?? error));
const itemIdOf = (event) => event?.currentTarget?.dataset?.serverId ?? '';

const OUTSIDE_OPENED_FOLDERS = 'Selected folder is outside the folders you have opened.';

function startFailureText(error) {
  const text = errorText(error);
  if (text.includes(OUTSIDE_OPENED_FOLDERS)) return OUTSIDE_OPENED_FOLDERS;
  if (text.includes('index.html')) return 'Selected folder must contain an index.html file.';
  if (text.includes('directory')) return 'Please select a valid folder.';
  return 'Failed to start the web server.';
}

async function loadServers({ appService, store, render }) {
  if (store.getState().platform !== DESKTOP_PLATFORM) {
    store.setServers({ servers: [] });
    render();
    return;
  }
  try {
    const infos = await appService.listStaticWebServers();
    store.setServers({ servers: infos.map((info) => toServerItem(info)) });
    render();
  } catch (error) {
    console.error('Failed to load static web servers', error);
    appService.showToast({ title: 'Error', message: 'Failed to load running web servers.', status: 'error' });
  }
}

/** Starts (or restarts) the folder of a card; resolves with whether a card now serves it anew. */
export async function startServerForFolder({ appService, store, render }, { itemId, rootPath }) {
  if (!rootPath) {
    alert(appService, 'Server folder is missing.');
    return false;
  }
  let info;
  try {
    info = await appService.startStaticWebServer({ rootPath });
  } catch (error) {
    console.error('Failed to start static web server', { itemId, rootPath, error });
    alert(appService, startFailureText(error));
    return false;
  }
  const existing = store.selectServerByRootPath(info?.rootPath);
  if (existing && existing.status !== 'stopped' && existing.id !== itemId) {
    store.setSelectedItemId({ itemId: existing.id });
    render();
    toast(appService, 'That folder is already being served.');
    return false;
  }
  store.addServer({ server: toServerItem(info, itemId || existing?.id) });
  render();
  toast(appService, existing ? 'Web server restarted.' : 'Web server started.');
  return true;
}

export function handleBeforeMount(deps) {
  deps.store.setPlatform({ platform: deps.appService.getPlatform() });
  loadServers(deps);
}

export const handleAfterMount = (deps) => loadServers(deps);

export async function handleAddServerClick(deps) {
  const { appService } = deps;
  if (deps.store.getState().platform !== DESKTOP_PLATFORM) {
    alert(appService, 'The web server page is only available in the desktop app.', 'Unsupported');
    return;
  }
  let rootPath;
  try {
    rootPath = await appService.openFolderPicker({ title: 'Select Static Site Folder' });
  } catch {
    alert(appService, 'Failed to open the folder picker.');
    return;
  }
  if (rootPath) await startServerForFolder(deps, { rootPath });
}

export function handleServerItemClick({ store, render }, { _event }) {
  const itemId = itemIdOf(_event);
  if (!itemId) return;
  store.setSelectedItemId({ itemId });
  render();
}

/** The card's item, or nothing; the event goes no further than the button. */
function buttonItem({ store }, event) {
  event?.stopPropagation();
  const itemId = itemIdOf(event);
  return itemId ? store.selectServer(itemId) : undefined;
}

export async function handleCopyUrlClick(deps, { _event }) {
  const item = buttonItem(deps, _event);
  if (!item) return;
  const { appService } = deps;
  if (!item.url) return alert(appService, 'Server URL is missing.');
  if (!canCopyUrl(item)) return alert(appService, 'Web server is stopped.', 'Warning');
  try {
    await appService.copyText(item.url);
    toast(appService, 'Server URL copied.');
  } catch {
    alert(appService, 'Failed to copy the server URL.');
  }
  return undefined;
}

export async function handleStartServerClick(deps, { _event }) {
  const item = buttonItem(deps, _event);
  if (!item) return;
  if (item.status !== 'stopped' && item.serverId) {
    toast(deps.appService, 'Web server is already running.');
    return;
  }
  await startServerForFolder(deps, { itemId: item.id, rootPath: item.rootPath });
}

export async function handleStopServerClick(deps, { _event }) {
  const item = buttonItem(deps, _event);
  if (!item) return;
  const { appService, store, render } = deps;
  if (!canStopServer(item)) {
    store.stopServer({ itemId: item.id });
    render();
    return;
  }
  try {
    await appService.stopStaticWebServer({ serverId: item.serverId });
  } catch (error) {
    console.error('Failed to stop static web server', { server: item, error });
    alert(appService, 'Failed to stop the web server.');
    return;
  }
  store.stopServer({ itemId: item.id });
  render();
  toast(appService, 'Web server stopped.');
}
