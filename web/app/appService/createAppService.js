// The app service of the desktop build: the generic part over the desktop platform adapter, plus the
// clipboard, the preview servers and the flush hooks run before the window closes.
import { createBaseAppService } from './baseAppService.js';
import { copyText } from './pageHelpers.js';
import { createPlatformAdapter } from './platformAdapter.js';
import { createPreviewServers } from './previewServers.js';

export const DESKTOP_PLATFORM = 'desktop';

/** Flushes that pages register; each runs before the window closes. */
function createFlushHooks() {
  const hooks = new Set();
  return {
    addFlushHook(hook) {
      hooks.add(hook);
      return () => hooks.delete(hook);
    },
    async runFlushHooks() {
      const results = await Promise.allSettled([...hooks].map((hook) => hook()));
      const failed = results.find((result) => result.status === 'rejected');
      if (failed) throw failed.reason;
    },
  };
}

/** Options of `createBaseAppService`, plus `invoke` and `convertFileSrc` for the desktop side. */
export function createAppService(options) {
  const { invoke, convertFileSrc, projectService } = options;
  let service;
  const platformAdapter = createPlatformAdapter({
    projectService, invoke, convertFileSrc, addProjectEntry: (entry) => service.addProjectEntry(entry),
  });
  service = {
    ...createBaseAppService({ platform: DESKTOP_PLATFORM, ...options, platformAdapter }),
    copyText: (text) => copyText(text),
    ...createPreviewServers(invoke),
    ...createFlushHooks(),
    platformAdapter,
  };
  return service;
}
