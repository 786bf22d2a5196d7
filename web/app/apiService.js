// The account service's client: JSON-RPC 2.0 over HTTP POST to "{base}/rpc". One-time codes and bearer
// tokens travel only over HTTPS (a loopback base, used for local services, is the one exception); the
// client keeps no token and writes none to the console.
import appConfig from '../../config/app.json' with { type: 'json' };

const LOOPBACK_HOSTS = new Set(['localhost', '127.0.0.1', '[::1]']);

export class ApiError extends Error {
  constructor({ message = 'RPC request failed', code = 'RPC_ERROR', details = {}, status = null, method = '' } = {}) {
    super(message);
    this.name = 'ApiError';
    this.code = code;
    this.details = details;
    this.status = status;
    this.method = method;
  }
}

const isWebPage = (location) => location?.protocol === 'http:' || location?.protocol === 'https:';

function loopbackOverride(location) {
  const given = new URLSearchParams(location.search ?? '').get('apiBaseUrl');
  try {
    const url = new URL(given);
    return (url.protocol === 'http:' || url.protocol === 'https:') && LOOPBACK_HOSTS.has(url.hostname) ? given : undefined;
  } catch {
    return undefined;
  }
}

/**
 * The base address when none is given: a web page served on a loopback host (a local account service under
 * test) may name its own loopback service with "apiBaseUrl", else uses the loopback default over HTTP; the
 * window's own page and any other page use the configured HTTPS address.
 */
export function defaultBaseUrl(location = globalThis.location, account = appConfig.account) {
  if (!isWebPage(location) || !LOOPBACK_HOSTS.has(location.hostname)) return account?.baseUrl;
  return loopbackOverride(location) ?? `http://${account?.loopbackAddress}`;
}

function resolveBaseUrl(given) {
  const base = String(given ?? defaultBaseUrl() ?? '').trim().replace(/\/+$/, '');
  if (base === '') throw new Error('API base URL is not configured.');
  let url;
  try {
    url = new URL(base);
  } catch {
    throw new Error(`API base URL is not a valid URL: ${base}`);
  }
  const loopbackHttp = url.protocol === 'http:' && LOOPBACK_HOSTS.has(url.hostname);
  if (url.protocol !== 'https:' && !loopbackHttp) throw new Error(`API base URL must use https: ${base}`);
  return base;
}

function bearer(authToken) {
  const token = typeof authToken === 'string' ? authToken.trim() : '';
  return token === '' ? {} : { authorization: `Bearer ${token}` };
}

const nonEmptyTrimmed = (value) => (typeof value === 'string' && value.trim() !== '' ? value.trim() : undefined);

function errorFromReply(error, status, method) {
  const data = error?.data;
  return new ApiError({
    code: data?.code ?? error?.code ?? 'RPC_METHOD_ERROR',
    message: error?.message || 'RPC method failed.',
    details: data?.details ?? {},
    status,
    method,
  });
}

export function createApiService({ baseUrl } = {}) {
  const base = resolveBaseUrl(baseUrl);
  const rpcUrl = base.endsWith('/rpc') ? base : `${base}/rpc`;
  let nextId = 1;

  async function rpcCall({ method, params = {}, headers = {} }) {
    const id = nextId++;
    const response = await fetch(rpcUrl, {
      method: 'POST',
      headers: { 'content-type': 'application/json', ...headers },
      body: JSON.stringify({ jsonrpc: '2.0', id, method, params }),
    });
    const text = await response.text();
    let reply;
    try {
      reply = JSON.parse(text);
    } catch (error) {
      throw new ApiError({
        code: 'RPC_INVALID_JSON',
        message: 'Server returned an invalid JSON response.',
        status: response.status,
        method,
        details: { cause: error.message },
      });
    }
    const isObject = reply !== null && typeof reply === 'object';
    if (isObject && reply.error) throw errorFromReply(reply.error, response.status, method);
    if (!isObject || !Object.hasOwn(reply, 'result')) {
      throw new ApiError({ code: 'RPC_NO_RESULT', message: 'RPC response is missing result.', status: response.status, method });
    }
    return reply.result;
  }

  const call = (method, params, authToken) => rpcCall({ method, params, headers: bearer(authToken) });

  return {
    rpcCall,
    getBaseUrl: () => base,
    getRpcUrl: () => rpcUrl,
    requestAuthOtp: ({ email }) => call('user.requestAuthOtp', { email }),
    authenticate: ({ email, otp }) => call('user.authenticate', { email, otp }),
    register: ({ email, registerCode }) => call('user.register', { email, registerCode }),
    reissueRegisterToken: ({ email, registerCode }) => call('user.reissueToken', { email, registerCode }),
    getProfile: ({ authToken }) => call('user.getProfile', {}, authToken),
    createProject({ authToken, name, description }) {
      const params = { name };
      const trimmed = nonEmptyTrimmed(description);
      if (trimmed !== undefined) params.description = trimmed;
      return call('project.createProject', params, authToken);
    },
    addMembers({ authToken, projectId, memberEmails, role }) {
      const params = { projectId, memberEmails: Array.isArray(memberEmails) ? memberEmails : [] };
      const trimmed = nonEmptyTrimmed(role);
      if (trimmed !== undefined) params.role = trimmed;
      return call('project.addMembers', params, authToken);
    },
  };
}
