// The user's settings: one object under "userConfig" in the key-value store, held in memory, changed by dotted
// paths and written back shortly after the last change. The account tokens under "auth.session" are kept in
// the credential store instead and never written into the settings value.
import { createSessionVault } from './sessionVault.js';

export const USER_CONFIG_KEY = 'userConfig';
export const USER_CONFIG_WRITE_DELAY_MS = 150;

const ITEMS_PER_ROW_VIEWS = [
  'groupImagesView', 'groupSoundsView', 'groupVideosView', 'groupTransformsView', 'groupParticlesView',
  'groupSpritesheetsView', 'groupColorsView', 'groupFontsView', 'groupLayoutsView', 'groupControlsView',
];

export const DEFAULT_USER_CONFIG = Object.freeze({
  appearance: { theme: 'dark' },
  ...Object.fromEntries(ITEMS_PER_ROW_VIEWS.map((view) => [view, { itemsPerRow: 6 }])),
  groupTextStylesView: { itemsPerRow: 2 },
});

function isPlainObject(value) {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return false;
  const proto = Object.getPrototypeOf(value);
  return proto === Object.prototype || proto === null;
}

function copy(value) {
  return value === undefined ? undefined : structuredClone(value);
}

// Keys come from callers' paths and stored JSON: define them, so "__proto__" stays an ordinary key.
function put(object, key, value) {
  Object.defineProperty(object, key, { value, writable: true, enumerable: true, configurable: true });
}

function child(node, key) {
  return Object.hasOwn(node, key) ? node[key] : undefined;
}

function merged(base, over) {
  const result = copy(base);
  for (const key of Object.keys(over)) {
    const current = child(result, key);
    put(result, key, isPlainObject(current) && isPlainObject(over[key]) ? merged(current, over[key]) : copy(over[key]));
  }
  return result;
}

function pathParts(path) {
  return String(path ?? '').split('.').filter((part) => part !== '');
}

function readPath(config, parts) {
  let node = config;
  for (const part of parts) {
    if (!isPlainObject(node)) return undefined;
    node = child(node, part);
  }
  return node;
}

function deletePath(config, parts) {
  const chain = [config];
  for (const part of parts.slice(0, -1)) {
    const next = child(chain.at(-1), part);
    if (!isPlainObject(next)) return;
    chain.push(next);
  }
  delete chain.at(-1)[parts.at(-1)];
  for (let depth = chain.length - 1; depth > 0; depth -= 1) {
    if (Object.keys(chain[depth]).length > 0) break;
    delete chain[depth - 1][parts[depth - 1]];
  }
}

function writePath(config, parts, value) {
  let node = config;
  for (const part of parts.slice(0, -1)) {
    if (!isPlainObject(child(node, part))) put(node, part, {});
    node = node[part];
  }
  put(node, parts.at(-1), copy(value));
}

function sessionOf(config) {
  return readPath(config, ['auth', 'session']);
}

function withoutSession(config) {
  const stored = copy(config);
  if (sessionOf(stored) !== undefined) deletePath(stored, ['auth', 'session']);
  return stored;
}

export function createUserConfigStore({ db, onLoadError, onPersistError, writeDelayMs = USER_CONFIG_WRITE_DELAY_MS, sessionVault = createSessionVault() } = {}) {
  let config = copy(DEFAULT_USER_CONFIG);
  let timer = null;
  let writes = Promise.resolve();
  let persistFailureReported = false;

  function reportPersist(error) {
    if (persistFailureReported) return;
    persistFailureReported = true;
    onPersistError?.(error);
  }

  async function readStored() {
    const stored = await db.get(USER_CONFIG_KEY);
    return isPlainObject(stored) ? merged(DEFAULT_USER_CONFIG, withoutSession(stored)) : copy(DEFAULT_USER_CONFIG);
  }

  async function initUserConfig() {
    let loadFailure;
    try {
      config = await readStored();
    } catch (error) {
      config = copy(DEFAULT_USER_CONFIG);
      loadFailure = error;
    }
    try {
      const session = await sessionVault.get();
      if (session !== undefined) writePath(config, ['auth', 'session'], session);
    } catch (error) {
      loadFailure ??= error;
    }
    if (loadFailure !== undefined) onLoadError?.(loadFailure);
    return copy(config);
  }

  function enqueueWrite(task) {
    const run = writes.then(task).then(
      () => { persistFailureReported = false; },
      (error) => reportPersist(error),
    );
    writes = run;
    return run;
  }

  function writeNow() {
    const value = withoutSession(config);
    return enqueueWrite(() => db.set(USER_CONFIG_KEY, value));
  }

  function scheduleWrite() {
    clearTimeout(timer);
    timer = setTimeout(() => {
      timer = null;
      writeNow();
    }, writeDelayMs);
  }

  function syncSession(before) {
    const after = sessionOf(config);
    if (JSON.stringify(after) === JSON.stringify(before)) return;
    const value = copy(after);
    enqueueWrite(() => (value === undefined ? sessionVault.remove() : sessionVault.set(value)));
  }

  function setUserConfig(path, value) {
    const parts = pathParts(path);
    if (parts.length === 0) return;
    const sessionBefore = copy(sessionOf(config));
    if (value === undefined) deletePath(config, parts);
    else writePath(config, parts, value);
    syncSession(sessionBefore);
    scheduleWrite();
  }

  async function flushUserConfig() {
    clearTimeout(timer);
    timer = null;
    await writeNow();
    return copy(config);
  }

  return {
    initUserConfig,
    getUserConfig: (path) => copy(readPath(config, pathParts(path))),
    setUserConfig,
    getAllUserConfig: () => copy(config),
    flushUserConfig,
  };
}
