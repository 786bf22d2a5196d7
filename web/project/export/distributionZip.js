// The export operations behind "Export Web": the save dialog, then the export command with the resolved project
// files, the instructions and the player's page and script.
import { invoke as bridgeInvoke } from '../../native/invoke.js';
import { playerIndexHtml } from '../../player/playerPage.js';
import { resolveExportAssets } from './exportFiles.js';

export const PLAYER_SCRIPT_URL = '/bundle/main.js';
const PLAYER_SCRIPT_MISSING = 'the player script could not be loaded.';
const JAVASCRIPT_TYPE = /^(text|application)\/(javascript|ecmascript|x-javascript)\b/i;

export function logExportStats(stats) {
  console.info('[export.bundle.size]', stats);
}

/**
 * The player's page titled `title` and the player script as this interface serves it, fetched anew for each
 * export. Anything but a 2xx answer of a JavaScript type fails: a page or an error text stored as main.js would
 * leave a build that cannot start.
 */
export async function loadStaticBundleFiles(fetchImpl = globalThis.fetch, title = undefined) {
  let response;
  try {
    response = await fetchImpl(PLAYER_SCRIPT_URL, { cache: 'no-store' });
  } catch (error) {
    console.error('Failed to fetch static bundle files:', error);
    throw new Error(PLAYER_SCRIPT_MISSING, { cause: error });
  }
  if (!response.ok || !JAVASCRIPT_TYPE.test(response.headers.get('content-type') ?? '')) throw new Error(PLAYER_SCRIPT_MISSING);
  return { indexHtml: playerIndexHtml(title), mainJs: await response.text() };
}

/** The files folder of a project folder; a project whose folder is not known cannot be exported. */
export function projectFilesFolder(projectPath) {
  if (!projectPath) throw new Error('project not found');
  return `${String(projectPath).replace(/[/\\]+$/, '')}/files`;
}

/**
 * The project service's export operations. `saveFilePicker(options)`: the native save dialog (path or null);
 * `projectFilesFolder()`: the current project's files folder.
 */
export function createDistributionZipExporter({ saveFilePicker, projectFilesFolder: filesFolderOf, invoke = bridgeInvoke, fetchImpl = (...args) => globalThis.fetch(...args) }) {
  const joinPath = (...paths) => invoke('plugin:path|join', { paths });
  const exists = (path) => invoke('plugin:fs|exists', { path });

  function promptDistributionZipPath(zipName, options = {}) {
    return saveFilePicker({
      title: options.title ?? 'Save Distribution ZIP',
      defaultPath: `${zipName}.zip`,
      filters: [{ name: 'ZIP Archive', extensions: ['zip'] }],
    });
  }

  /**
   * Resolves with {outputPath, skippedFileIds, stats}; `skippedFileIds` names project files that were missing.
   * `options.title` titles the game's page.
   */
  async function createDistributionZipStreamedToPath(instructions, fileEntries, outputPath, options = {}) {
    const filesFolder = await filesFolderOf();
    const { assets, skipped } = await resolveExportAssets(fileEntries, { filesFolder, joinPath, exists });
    const { indexHtml, mainJs } = await loadStaticBundleFiles(fetchImpl, options.title);
    const stats = await invoke('create_distribution_zip_streamed', {
      outputPath, assets, instructionsJson: JSON.stringify(instructions), indexHtml, mainJs, usePartFile: options.usePartFile ?? true,
    });
    logExportStats(stats);
    return { outputPath, skippedFileIds: skipped, stats };
  }

  async function createDistributionZipStreamed(instructions, fileEntries, zipName, options = {}) {
    try {
      const outputPath = await promptDistributionZipPath(zipName, options);
      if (!outputPath) return null;
      return await createDistributionZipStreamedToPath(instructions, fileEntries, outputPath, options);
    } catch (error) {
      console.error('Error saving streamed distribution ZIP with dialog:', error);
      throw error;
    }
  }

  return { promptDistributionZipPath, createDistributionZipStreamedToPath, createDistributionZipStreamed };
}
