import { invoke } from '../native/invoke.js';
import { listen, onCloseRequested } from '../native/events.js';

// Exposed for the shell tests and the developer console.
globalThis.__velmora = { invoke, listen, onCloseRequested };
document.body.dataset.ready = 'true';
