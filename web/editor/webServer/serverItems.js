// Server cards from the preview servers' infos, and the folder texts they show.

/** The last part of a folder path ("C:\\sites\\game\\" gives "game"). */
export function folderNameFromPath(path) {
  if (typeof path !== 'string' || path === '') return '';
  if (path.length === 1) return path;
  const parts = path.replace(/[/\\]+$/, '').split(/[/\\]/).filter(Boolean);
  return parts.at(-1) ?? path.trim();
}

/** The path without the "\\?\" prefix of long Windows paths. */
export function displayPath(path) {
  if (typeof path !== 'string') return '';
  return path.startsWith('\\\\?\\') ? path.slice(4) : path;
}

/** `info`: a StaticWebServerInfo; `itemId`: the card's id to keep, else the server id. */
export function toServerItem(info, itemId) {
  return {
    id: itemId || info?.serverId,
    serverId: info?.serverId,
    name: folderNameFromPath(info?.rootPath),
    rootPath: info?.rootPath ?? '',
    url: info?.url ?? '',
    status: 'running',
  };
}

export const DESKTOP_PLATFORM = 'desktop';

const isRunning = (item) => item.status !== 'stopped';
export const canCopyUrl = (item) => Boolean(item) && isRunning(item) && Boolean(item.url);
export const canStartServer = (item) => Boolean(item) && !isRunning(item) && Boolean(item.rootPath);
export const canStopServer = (item) => Boolean(item) && isRunning(item) && Boolean(item.serverId);
export const statusText = (item) => (isRunning(item) ? 'Running' : 'Stopped');
