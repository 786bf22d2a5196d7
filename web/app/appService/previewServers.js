// The preview servers of exported builds, with the last info seen of each kept for when the running
// application has no listing command.
import { invoke as bridgeInvoke } from '../../native/invoke.js';

const LIST_COMMAND = 'list_static_web_servers';

const errorText = (error) => (typeof error === 'string' ? error : String(error?.message ?? error));

export function createPreviewServers(invoke = bridgeInvoke) {
  const cache = new Map();
  const cached = () => [...cache.values()].map((info) => ({ ...info }));

  async function startStaticWebServer({ rootPath } = {}) {
    if (!rootPath) throw new Error('rootPath is required');
    const reply = await invoke('start_static_web_server', { rootPath });
    if (reply?.serverId) cache.set(reply.serverId, reply);
    return reply;
  }

  async function stopStaticWebServer({ serverId } = {}) {
    if (!serverId) return false;
    const reply = await invoke('stop_static_web_server', { serverId });
    if (reply === true) cache.delete(serverId);
    return reply;
  }

  async function listStaticWebServers() {
    let reply;
    try {
      reply = await invoke(LIST_COMMAND, {});
    } catch (error) {
      if (!errorText(error).includes(`Command ${LIST_COMMAND} not found`)) throw error;
      console.warn(`${LIST_COMMAND} is not available in the running application; using the local cache of preview servers.`);
      return cached();
    }
    cache.clear();
    for (const info of Array.isArray(reply) ? reply : []) if (info?.serverId) cache.set(info.serverId, info);
    return cached();
  }

  return { startStaticWebServer, stopStaticWebServer, listStaticWebServers };
}
