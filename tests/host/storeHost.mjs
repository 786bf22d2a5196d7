// The project store's tests run against the real SQL bridge of the test host. This helper starts one host with
// a few fresh project folders granted and hands the modules its `invoke`, recording each SQL statement sent.
import { startHost, tempDir } from './hostProcess.mjs';

export function startStoreHost({ folders = 4 } = {}) {
  const projectDirs = Array.from({ length: folders }, () => tempDir('vlm-project-'));
  const host = startHost({ grants: projectDirs });
  const statements = [];
  function invoke(cmd, args = {}) {
    if (cmd === 'plugin:sql|execute' || cmd === 'plugin:sql|select') statements.push({ cmd, db: args.db, query: args.query });
    return host.invoke(cmd, args);
  }
  return { host, invoke, statements, projectDirs, close: () => host.close() };
}

/** Runs a statement straight through the bridge, outside the modules under test. */
export async function rawSql(invoke, db, query, values = []) {
  await invoke('plugin:sql|load', { db });
  return invoke(query.trim().toUpperCase().startsWith('SELECT') || query.trim().toUpperCase().startsWith('PRAGMA')
    ? 'plugin:sql|select' : 'plugin:sql|execute', { db, query, values });
}
