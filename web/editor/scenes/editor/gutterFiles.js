// The pictures of the document's gutters: the files the line decorations show, each file's URL asked for once.
// The document gets a lookup fileId -> URL; a new lookup is handed over whenever URLs arrive, so it redraws.

/** The file ids the decorations show: speakers, backgrounds, sprites and visuals. */
export function decorationFileIds(decorations) {
  const ids = new Set();
  for (const decoration of Object.values(decorations ?? {})) {
    const files = [
      decoration.characterFileId, decoration.background?.fileId,
      ...(decoration.characterSprites?.items ?? []).map((item) => item.fileId), ...(decoration.visual?.items ?? []).map((item) => item.fileId),
    ];
    for (const fileId of files) if (typeof fileId === 'string' && fileId) ids.add(fileId);
  }
  return [...ids];
}

export function createGutterFiles({ fileUrl, onLookup }) {
  const urls = new Map();
  const asked = new Set();
  return {
    /** Asks for the URLs of the decorations' files not asked for before. */
    async want(decorations) {
      const missing = decorationFileIds(decorations).filter((fileId) => !asked.has(fileId));
      if (!missing.length) return;
      missing.forEach((fileId) => asked.add(fileId));
      const found = await Promise.all(missing.map((fileId) => fileUrl(fileId).then((url) => [fileId, url], (error) => {
        console.error(`[sceneEditor] no URL for the gutter picture ${fileId}:`, error);
        return [fileId, null];
      })));
      for (const [fileId, url] of found) if (url) urls.set(fileId, url);
      onLookup((fileId) => urls.get(fileId) ?? null);
    },
  };
}
