// The few file operations project creation needs, through the native fs commands (paths inside the
// folders the user picked).

export function projectFolderOps(invoke) {
  return {
    exists: (path) => invoke('plugin:fs|exists', { path }),
    readDir: (path) => invoke('plugin:fs|read_dir', { path }),
    makeDir: (path) => invoke('plugin:fs|mkdir', { path, options: { recursive: true } }),
    remove: (path, { recursive = false } = {}) => invoke('plugin:fs|remove', { path, options: { recursive } }),
    writeFile: (path, bytes) => invoke('plugin:fs|write_file', bytes, { headers: { path: encodeURIComponent(path) } }),
  };
}

export function joinPath(folder, name) {
  return `${String(folder).replace(/\/+$/, '')}/${name}`;
}
