// Folder collapse mirrored both ways between the explorer and the card groups of a resource page.

export const collapseSyncHandlers = {
  handleFileExplorerFolderCollapseChange(deps, { _event }) {
    const { folderId, collapsed } = _event.detail ?? {};
    deps.refs.groupview?.setGroupCollapsed?.({ groupId: folderId, collapsed });
  },
  handleCenterGroupCollapseChange(deps, { _event }) {
    const { groupId, collapsed } = _event.detail ?? {};
    deps.refs.fileExplorer?.setFolderCollapsed?.({ folderId: groupId, collapsed });
  },
};
