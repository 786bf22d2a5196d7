// URLs of the file-serving scheme for local files. In the window it is "asset://localhost/<path>"; when the
// interface is served over loopback HTTP (the test host), the same files sit under "/asset/" of the page's origin.

export function convertFileSrc(filePath, protocol = 'asset') {
  const encoded = encodeURIComponent(filePath);
  if (globalThis.location?.protocol?.startsWith('http')) return `${globalThis.location.origin}/${protocol}/${encoded}`;
  return `${protocol}://localhost/${encoded}`;
}
