// The project format this build writes and opens: the leading number of the application's version.

export function deriveProjectFormatVersion(appVersion) {
  if (typeof appVersion !== 'string' || appVersion === '') throw new Error('appVersion must be a non-empty string');
  const match = /^(\d+)\./.exec(appVersion);
  if (!match) throw new Error(`Cannot derive project format version from appVersion '${appVersion}'`);
  return Number.parseInt(match[1], 10);
}
