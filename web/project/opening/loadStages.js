// The stages of opening a project as its caller is told about them.
export const LOAD_STAGE_LABELS = Object.freeze({
  resolve_project_reference: 'Resolving project reference...',
  wait_repository_creation_lock: 'Waiting for another repository load...',
  open_project_store: 'Opening project database...',
  load_main_checkpoint: 'Loading project state checkpoint...',
  backfill_main_checkpoint_metadata: 'Updating project state checkpoint...',
  reuse_main_checkpoint: 'Using project state checkpoint...',
  read_project_history_stats: 'Reading project history...',
  project_history_ready: 'Reading project history...',
  prepare_project_events: 'Preparing project events...',
  build_repository_state: 'Building project state...',
  validate_repository_state: 'Validating project state...',
  finalize_repository: 'Finalizing project repository...',
  read_project_metadata: 'Reading project metadata...',
  sync_project_entry: 'Syncing project entry...',
  repository_ready: 'Project ready.',
});

/** A reporter for one caller: `report(stage, extra)` hands {stage, label, ...extra, ...scope} to `onLoadStage`. */
export function stageReporter(onLoadStage, scope) {
  return (stage, extra = {}) => {
    if (typeof onLoadStage === 'function') onLoadStage({ stage, label: LOAD_STAGE_LABELS[stage], ...extra, ...scope });
  };
}
