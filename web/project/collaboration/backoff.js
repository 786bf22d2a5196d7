// Reconnection delays: exponential from the initial delay up to the maximum, with a uniform jitter around it.

export const RECONNECT_DEFAULTS = Object.freeze({ initialDelayMs: 200, maxDelayMs: 5000, factor: 2, jitter: 0.2, maxAttempts: Infinity });

/** The delay before attempt `attempt` (1 for the first); `random` gives values in [0, 1). */
export function reconnectDelay(attempt, options = RECONNECT_DEFAULTS, random = Math.random) {
  const { initialDelayMs, maxDelayMs, factor, jitter } = { ...RECONNECT_DEFAULTS, ...options };
  const base = Math.min(maxDelayMs, initialDelayMs * factor ** (attempt - 1));
  const offset = (random() * 2 - 1) * jitter * base;
  return Math.max(0, Math.round(base + offset));
}
