// The desktop's online session over a command sync session: reconnecting without limit, submit failures turned
// into result values. Nothing in this build creates one; local projects never leave the local session.
import { createCommandSyncSession } from './commandSyncSession.js';

export const ONLINE_RECONNECT = Object.freeze({ enabled: true, initialDelayMs: 200, maxDelayMs: 5000, factor: 2, jitter: 0.2, maxAttempts: Infinity });
export const ONLINE_HANDSHAKE_TIMEOUT_MS = 5000;

function failure(error) {
  const value = { code: error?.code ?? 'submit_failed', message: error?.message ?? 'Failed to submit commands' };
  if (error?.details !== undefined) value.details = error.details;
  return { valid: false, error: value };
}

export function createOnlineCommandSession({ createSession = createCommandSyncSession, ...options }) {
  const session = createSession({ ...options, reconnect: ONLINE_RECONNECT, handshakeTimeoutMs: ONLINE_HANDSHAKE_TIMEOUT_MS });
  async function submitCommands(commands) {
    try {
      await session.submitCommands(commands);
      return { valid: true, commandIds: commands.map((command) => command.id) };
    } catch (error) {
      return failure(error);
    }
  }
  return {
    ...session,
    submitCommands,
    async submitCommand(command) {
      const result = await submitCommands([command]);
      return result.valid ? { valid: true, commandId: command.id } : result;
    },
  };
}
