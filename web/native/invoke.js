// The one way the page reaches native code. In the window, commands with JSON arguments go through the
// window's message channel (`__velmoraIpc`, present only there) and those carrying raw bytes through the `ipc:`
// scheme; when the interface is served over loopback HTTP (the test host), the bridge sits under "/ipc/" of the
// page's origin.

function bridgeUrl(command) {
  const encoded = encodeURIComponent(command);
  if (globalThis.location?.protocol?.startsWith('http')) return `${globalThis.location.origin}/ipc/${encoded}`;
  return `ipc://localhost/${encoded}`;
}

function isBytes(args) {
  return args instanceof Uint8Array || args instanceof ArrayBuffer;
}

/**
 * Calls a native command. Resolves with its JSON value; rejects with its failure text.
 * Raw bytes travel as the body, with the other arguments in headers (`options.headers`).
 */
export async function invoke(command, args = {}, options = {}) {
  const post = globalThis.__velmoraIpc;
  if (typeof post === 'function' && !isBytes(args) && options.headers === undefined) {
    return answerOf(JSON.parse(await post(command, JSON.stringify(args))));
  }
  const headers = { ...(options.headers ?? {}) };
  let body;
  if (isBytes(args)) {
    headers['Content-Type'] = 'application/octet-stream';
    body = args;
  } else {
    headers['Content-Type'] = 'application/json';
    body = JSON.stringify(args);
  }
  const response = await fetch(bridgeUrl(command), { method: 'POST', headers, body });
  return answerOf(await response.json());
}

function answerOf(reply) {
  if (!reply.ok) throw reply.error;
  return reply.value;
}
