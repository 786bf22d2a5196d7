// The start page's script: the interface kit first, then the editor. Its services stay reachable on one
// global for tests and the developer console; `body[data-ready]` marks a finished start.
import { listen, onCloseRequested } from '../native/events.js';
import { invoke } from '../native/invoke.js';
import { applyTheme, defineComponentLibrary } from '../ui/index.js';
import { bootstrapEditor } from './startup/bootstrapEditor.js';

applyTheme();
defineComponentLibrary();
globalThis.__velmora = { invoke, listen, onCloseRequested };

try {
  Object.assign(globalThis.__velmora, await bootstrapEditor());
  document.body.dataset.ready = 'true';
  performance.mark('velmora-ready');
} catch (error) {
  console.error('The editor failed to start:', error);
}
