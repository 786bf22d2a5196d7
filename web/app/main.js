import { invoke } from './invoke.js';

// Exposed for the shell tests and the developer console.
globalThis.__velmora = { invoke };
document.body.dataset.ready = 'true';
