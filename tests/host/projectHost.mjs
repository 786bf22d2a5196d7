// A test host in --http mode for project creation and opening: the page's two roads to the native side,
// the command bridge under "/ipc/" and the web interface's own assets, both on the host's loopback origin.
import fs from 'node:fs';
import { startHost } from './hostProcess.mjs';
import { tempFolder } from './storeHost.mjs';

export async function startProjectHost({ folders = 4 } = {}) {
  const projectDirs = Array.from({ length: folders }, () => tempFolder());
  const host = await startHost({ grants: projectDirs, args: ['--http'] });
  const origin = (await host.url).replace(/\/$/, '');
  const fetchAsset = (path) => fetch(`${origin}${path}`);
  // The page's invoke contract: raw bytes travel as the body with the other arguments in headers.
  async function invoke(command, args = {}, options = {}) {
    const bytes = args instanceof Uint8Array;
    const response = await fetch(`${origin}/ipc/${encodeURIComponent(command)}`, {
      method: 'POST',
      headers: { ...(options.headers ?? {}), 'Content-Type': bytes ? 'application/octet-stream' : 'application/json' },
      body: bytes ? args : JSON.stringify(args),
    });
    const reply = await response.json();
    if (!reply.ok) throw reply.error;
    return reply.value;
  }
  async function close() {
    await host.close();
    for (const dir of projectDirs) fs.rmSync(dir, { recursive: true, force: true });
  }
  return { host, origin, invoke, fetchAsset, projectDirs, close };
}
