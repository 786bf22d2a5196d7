// The standard persistence adapter: one record per project namespace in the browser's IndexedDB. Every write
// reads, merges and puts inside one transaction, so writers of other fields are not lost.
import { isPlainObject } from '../ownKeys.js';
import { applyScopedUpdates, checkScopedUpdates, recordFields } from './persistedRecord.js';

const DATABASE_NAME = 'velmora-engine';
const OBJECT_STORE_NAME = 'projectPersistence';
const DATABASE_VERSION = 1;

function openDatabase(factory, databaseName, objectStoreName) {
  return new Promise((resolve, reject) => {
    const request = factory.open(databaseName, DATABASE_VERSION);
    request.onupgradeneeded = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(objectStoreName)) db.createObjectStore(objectStoreName, { keyPath: 'namespace' });
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error(`Failed to open IndexedDB database "${databaseName}".`));
  });
}

const failure = (source, message) => source?.error ?? new Error(message);

export function createIndexedDbPersistence({ namespace, indexedDB = globalThis.indexedDB, databaseName = DATABASE_NAME, objectStoreName = OBJECT_STORE_NAME } = {}) {
  const key = typeof namespace === 'string' ? namespace.trim() : '';
  if (key === '') throw new Error('createIndexedDbPersistence requires a non-empty namespace.');
  if (!indexedDB) throw new Error('IndexedDB is not available in this environment.');
  const opening = openDatabase(indexedDB, databaseName, objectStoreName);
  opening.catch(() => undefined);

  async function load() {
    const db = await opening;
    return new Promise((resolve, reject) => {
      const request = db.transaction(objectStoreName, 'readonly').objectStore(objectStoreName).get(key);
      request.onsuccess = () => resolve(recordFields(request.result));
      request.onerror = () => reject(failure(request, `Failed to read persisted namespace "${key}" from IndexedDB.`));
    });
  }

  /** Reads the record, lets `patchOf` compute the changed fields and puts the whole record back. */
  async function update(patchOf) {
    const db = await opening;
    return new Promise((resolve, reject) => {
      const transaction = db.transaction(objectStoreName, 'readwrite');
      const store = transaction.objectStore(objectStoreName);
      let firstError;
      const fail = (error) => {
        firstError ??= error;
      };
      const read = store.get(key);
      read.onerror = () => fail(failure(read, `Failed to read persisted namespace "${key}" before updating IndexedDB.`));
      read.onsuccess = () => {
        try {
          const fields = recordFields(read.result);
          const put = store.put({ namespace: key, version: 1, ...fields, ...patchOf(fields) });
          put.onerror = () => fail(failure(put, `Failed to persist namespace "${key}" to IndexedDB.`));
        } catch (error) {
          fail(error);
          transaction.abort();
        }
      };
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(firstError ?? failure(transaction, `IndexedDB transaction failed while updating namespace "${key}".`));
      transaction.onabort = () => reject(firstError ?? failure(transaction, `IndexedDB transaction aborted while updating namespace "${key}".`));
    });
  }

  const plainWrite = (field) => (value) => update(() => ({ [field]: isPlainObject(value) ? value : {} }));

  async function applyScopedDataUpdates(updates) {
    const checked = checkScopedUpdates(updates);
    return update((fields) => applyScopedUpdates(fields, checked));
  }

  async function clear() {
    const db = await opening;
    return new Promise((resolve, reject) => {
      const transaction = db.transaction(objectStoreName, 'readwrite');
      const request = transaction.objectStore(objectStoreName).delete(key);
      let firstError;
      request.onerror = () => {
        firstError = failure(request, `Failed to clear persisted namespace "${key}" from IndexedDB.`);
      };
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(firstError ?? failure(transaction, `IndexedDB transaction failed while clearing namespace "${key}".`));
      transaction.onabort = () => reject(firstError ?? failure(transaction, `IndexedDB transaction aborted while clearing namespace "${key}".`));
    });
  }

  return {
    namespace: key,
    load,
    clear,
    saveSlots: plainWrite('saveSlots'),
    saveGlobalDeviceVariables: plainWrite('globalDeviceVariables'),
    saveGlobalAccountVariables: plainWrite('globalAccountVariables'),
    saveGlobalRuntime: plainWrite('globalRuntime'),
    applyScopedDataUpdates,
  };
}
