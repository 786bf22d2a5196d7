// "Export Web" of one version: ask where to save, rebuild the project as it stood at the version, keep what its
// story uses, turn it into runtime instructions and write the archive.
import { buildBundleInstructions, buildRuntimeProjectData, collectUsedResources, pruneToUsedResources } from '../../export/index.js';
import { exportFileEntries } from '../../project/export/exportFiles.js';

const error = (message) => ({ message, title: 'Error' });

/** "{project}_ {version}": the project's list entry name when it is the project shown, else "project". */
export function zipNameOf(entry, projectId, version) {
  const projectName = entry?.id === projectId ? String(entry?.name ?? '').trim() : '';
  return `${projectName || 'project'}_ ${version?.name || 'version'}`;
}

export function replaySentence(replay) {
  if (typeof replay?.failedEventOffset !== 'number') return 'History replay failed. Check the app console for details.';
  const target = replay.targetEventCount ?? '?';
  const type = replay.failedEvent?.type ?? 'unknown';
  return `History replay failed at event ${replay.failedEventOffset}/${target} (${type}). Check the app console for details.`;
}

export function completionMessage(outputPath, skippedFileIds = []) {
  const lines = ['ZIP export completed.', `Saved to: ${outputPath}`];
  if (skippedFileIds.length > 0) lines.push(`Missing project files left out: ${skippedFileIds.join(', ')}`);
  return lines.join('\n');
}

/** The instructions and file entries of the project as it stood after `actionIndex` events. */
export async function buildVersionBundle({ projectService, appVersion, actionIndex }) {
  const info = await projectService.getCurrentProjectInfo();
  const state = await projectService.loadRepositoryState(actionIndex);
  const report = collectUsedResources(state);
  const pruned = pruneToUsedResources(state, report, { keepAllVariables: true });
  const projectData = buildRuntimeProjectData(pruned);
  const instructions = buildBundleInstructions({ projectData, bundler: { appVersion }, project: { namespace: info?.namespace } });
  return { instructions, fileEntries: exportFileEntries(report.fileIds, pruned.files) };
}

function failureAlert(appService, version, failure) {
  const replay = failure?.details?.replay;
  if (!replay) return appService.showAlert(error(`Failed to save ZIP file: ${failure?.message ?? failure}`));
  console.error('Version export history replay failed', {
    versionId: version.id, versionName: version.name, versionActionIndex: version.actionIndex, replay, error: failure,
  });
  return appService.showAlert(error(`${replaySentence(replay)}\n${failure?.message ?? failure}`));
}

/**
 * `projectService` holds the export operations; `projectId`: the project shown. Alerts are shown, not awaited, so the
 * flow goes on while they are open.
 */
export async function exportVersionZip({ appService, projectService, projectId, version }) {
  const entry = appService.getCurrentProjectEntry();
  const zipName = zipNameOf(entry, projectId, version);
  let outputPath;
  try {
    outputPath = await projectService.promptDistributionZipPath(zipName);
  } catch (failure) {
    appService.showAlert(error(`Failed to open save dialog: ${failure?.message ?? failure}`));
    return;
  }
  if (!outputPath) {
    appService.closeAll();
    return;
  }
  appService.showAlert({ message: 'Please wait while the bundle is being created...', title: 'Bundle in progress' });
  try {
    const { instructions, fileEntries } = await buildVersionBundle({ projectService, appVersion: appService.getAppVersion(), actionIndex: version.actionIndex });
    const title = entry?.id === projectId ? entry.name : undefined;
    const result = await projectService.createDistributionZipStreamedToPath(instructions, fileEntries, outputPath, { title });
    appService.closeAll();
    if (!result) return;
    appService.showAlert({ message: completionMessage(result.outputPath, result.skippedFileIds), title: 'Export completed' });
  } catch (failure) {
    appService.closeAll();
    failureAlert(appService, version, failure);
  }
}
