// Opt-in tracing: a channel writes to the console only while the page's global `__VLM_DEBUG_ALL__` or
// `__VLM_DEBUG_<CHANNEL>__` is true, so traces can be switched on from the developer console.
let seq = 0;

function channelFlag(channel) {
  return `__VLM_DEBUG_${String(channel).toUpperCase().replace(/[^\p{L}\p{N}]+/gu, '_')}__`;
}

function timestamp() {
  const now = globalThis.performance?.now?.() ?? Date.now();
  return Math.round(now * 100) / 100;
}

export function debugLog(channel, event, fields = {}) {
  if (globalThis.__VLM_DEBUG_ALL__ !== true && globalThis[channelFlag(channel)] !== true) return;
  seq += 1;
  console.log(`[vlm.debug.${channel}]`, { seq, event, ts: timestamp(), ...fields });
}
