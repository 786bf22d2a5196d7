// The web-server page's state: the cards it knows (newest first, in memory only) and the selection.
import { canCopyUrl, canStartServer, canStopServer, DESKTOP_PLATFORM, displayPath, statusText } from './serverItems.js';

export const createInitialState = () => ({ platform: DESKTOP_PLATFORM, servers: [], selectedItemId: undefined });

export function setPlatform({ state }, { platform }) {
  state.platform = platform ?? DESKTOP_PLATFORM;
}

export function setServers({ state }, { servers }) {
  state.servers = Array.isArray(servers) ? servers : [];
  if (!state.servers.some((item) => item.id === state.selectedItemId)) state.selectedItemId = undefined;
}

/** A card of the same id or folder takes the server's fields in place; otherwise the server comes first. */
export function addServer({ state }, { server }) {
  if (!server?.id) return;
  const index = state.servers.findIndex((item) => item.id === server.id || item.rootPath === server.rootPath);
  if (index < 0) {
    state.servers.unshift(server);
    state.selectedItemId = server.id;
    return;
  }
  Object.assign(state.servers[index], server);
  state.selectedItemId = state.servers[index].id;
}

export function stopServer({ state }, { itemId }) {
  const item = state.servers.find((entry) => entry.id === itemId);
  if (!item) return;
  item.status = 'stopped';
  delete item.serverId;
  item.url = '';
}

export function setSelectedItemId({ state }, { itemId }) {
  state.selectedItemId = itemId;
}

export const selectServer = ({ state }, itemId) => state.servers.find((item) => item.id === itemId);
export const selectServerByRootPath = ({ state }, rootPath) => state.servers.find((item) => item.rootPath === rootPath);
export const selectServers = ({ state }) => state.servers;


function detailFields(item) {
  if (!item) return [];
  return [
    { type: 'description', value: 'Items live only in memory.' },
    { type: 'text', label: 'Folder', value: displayPath(item.rootPath) },
    { type: 'text', label: 'URL', value: item.url },
    { type: 'text', label: 'Status', value: statusText(item) },
    { type: 'slot', slot: 'actions', label: 'Actions' },
  ];
}

export function selectViewData({ state }) {
  const desktop = state.platform === DESKTOP_PLATFORM;
  const selected = state.servers.find((item) => item.id === state.selectedItemId);
  return {
    platform: state.platform,
    canAdd: desktop,
    servers: state.servers.map((item) => {
      const chosen = item.id === state.selectedItemId;
      return {
        ...item,
        displayRootPath: displayPath(item.rootPath),
        statusText: statusText(item),
        canCopyUrl: canCopyUrl(item),
        canStartServer: canStartServer(item),
        canStopServer: canStopServer(item),
        itemBorderColor: chosen ? 'pr' : 'bo',
        itemHoverBorderColor: chosen ? 'pr' : 'ac',
      };
    }),
    hasServers: state.servers.length > 0,
    selectedItemId: state.selectedItemId,
    selectedItemName: selected?.name ?? '',
    detailFields: detailFields(selected),
    canCopySelectedServerUrl: canCopyUrl(selected),
    canStartSelectedServer: canStartServer(selected),
    canStopSelectedServer: canStopServer(selected),
    emptyStateTitle: desktop ? 'No web servers' : 'Desktop only',
    emptyStateDescription: desktop
      ? 'Add a static site folder with an index.html file to serve it over localhost.'
      : 'This release tool needs the desktop app because it starts a local server.',
    resourceCategory: 'releases',
    selectedResourceId: 'webServer',
  };
}
