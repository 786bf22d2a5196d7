// Saves are kept per project namespace; a build without one keeps them per page path.
export function resolveSaveNamespace(bundleMetadata, pathname = globalThis.location?.pathname) {
  const namespace = bundleMetadata?.project?.namespace;
  if (typeof namespace === 'string' && namespace !== '') return namespace;
  return `bundle:${pathname || '/'}`;
}
