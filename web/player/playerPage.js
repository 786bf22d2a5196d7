// The fixed page of an exported build: a loading overlay and the stage, sized to the game's aspect ratio from
// the custom properties that the player sets, then the player script. The page is titled with the game's name.
const PRODUCT_NAME = 'Velmora Zirozed';
const HTML_ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
const escapeHtml = (text) => text.replace(/[&<>"]/g, (char) => HTML_ESCAPES[char]);

/** The page titled `title` (the project's name); a blank name gives the product's name. */
export const playerIndexHtml = (title) => `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(String(title ?? '').trim() || PRODUCT_NAME)}</title>
<style>
html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden; background: #000; }
body { display: flex; align-items: center; justify-content: center; }
#loading {
  position: fixed; inset: 0; display: flex; align-items: center; justify-content: center; z-index: 10;
  color: #fff; background: #000; font: 600 24px/1.2 sans-serif; letter-spacing: 0.02em; user-select: none;
}
#loading.ready { cursor: pointer; }
#loading.hidden { display: none; }
#canvas {
  --project-screen-width: 16;
  --project-screen-height: 9;
  width: min(100vw, calc(100vh * var(--project-screen-width) / var(--project-screen-height)));
  aspect-ratio: var(--project-screen-width) / var(--project-screen-height);
}
#canvas canvas { display: block; width: 100%; height: 100%; }
</style>
</head>
<body>
<div id="loading">Loading...</div>
<div id="canvas"></div>
</body>
<script type="module" src="./main.js"></script>
</html>
`;

export const PLAYER_INDEX_HTML = playerIndexHtml(PRODUCT_NAME);
