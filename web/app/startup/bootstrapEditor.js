// The editor's start: every service created once, in a fixed order, each handed what it needs by name;
// then every registry entry becomes a custom element, which brings the page's vlm-app to life.
import { convertFileSrc } from '../../native/convertFileSrc.js';
import { invoke as bridgeInvoke } from '../../native/invoke.js';
import { componentRegistry } from '../../editor/registry/componentRegistry.js';
import { defineSceneDocumentEditorElement } from '../../editor/scenes/document/sceneDocumentEditorElement.js';
import { createGraphicsService } from '../../graphics/service/graphicsService.js';
import { createGlobalUIManager, setExternalOpener } from '../../ui/index.js';
import { createApiService } from '../apiService.js';
import { createAppService, DESKTOP_PLATFORM } from '../appService/createAppService.js';
import { createSettingsStore } from '../appService/baseAppService.js';
import { createFilePicker } from '../appService/filePicker.js';
import { createOpenUrl } from '../appService/openUrl.js';
import { createAudioService } from '../audioService.js';
import { createDialogueQueueService, DIALOGUE_WRITE_DELAY_MS } from '../dialogueQueue.js';
import { EventSubject } from '../eventSubject.js';
import { APP_DB_PATH, createKvStore } from '../kvStore.js';
import { WebRouter } from '../router.js';
import { createUpdaterService } from '../updaterService.js';
import { installCloseGuard } from './closeGuard.js';
import { warnWhenScopeUnreadable } from './scopeWarning.js';
import { defineRegistryElements } from './defineRegistry.js';
import { createSessionVault } from '../sessionVault.js';
import { createEarlySessionVault } from './earlySession.js';
import { createPendingWrites, trackSettingsWrites } from './pendingWrites.js';
import { deriveProjectFormatVersion } from './projectFormatVersion.js';
import { createProjectService } from './projectServiceWiring.js';

async function mediaServerOrigin(invoke) {
  try {
    return (await invoke('get_project_media_server_origin', {})) ?? undefined;
  } catch {
    return undefined;
  }
}

export async function bootstrapEditor({ doc = document, invoke = bridgeInvoke, registry = componentRegistry } = {}) {
  defineSceneDocumentEditorElement();

  const sessionVault = createEarlySessionVault(createSessionVault(invoke));
  const db = createKvStore({ path: APP_DB_PATH, invoke });
  await db.init();

  const router = new WebRouter(doc.defaultView);
  const filePicker = createFilePicker({ invoke });
  const globalUI = createGlobalUIManager(doc.querySelector('lmcr-global-ui'));
  const audioService = createAudioService();

  const appVersion = await invoke('plugin:app|version', {});
  const creatorVersion = deriveProjectFormatVersion(appVersion);

  let flushPending = async () => {};
  const updaterService = createUpdaterService({ globalUI, keyValueStore: db, beforeRestart: () => flushPending() });
  const subject = new EventSubject();
  const projectService = createProjectService({ router, db, filePicker, creatorVersion, invoke });

  const settingsWrites = trackSettingsWrites(db);
  const appService = createAppService({
    db, router, globalUI, filePicker, openUrl: createOpenUrl(invoke), appVersion, platform: DESKTOP_PLATFORM,
    updater: updaterService, audioService, projectService, subject, invoke, convertFileSrc,
    userConfigStore: createSettingsStore({ db: settingsWrites.db, globalUI, sessionVault }),
  });
  await appService.initUserConfig();
  // The kit's links open through the same road, so a refused address is shown there too.
  setExternalOpener(appService.openUrl);

  const apiService = createApiService();
  const projectMediaOrigin = await mediaServerOrigin(invoke);
  const graphicsService = await createGraphicsService({ subject, projectMediaOrigin });
  const dialogueQueueService = createDialogueQueueService({ debounceMs: DIALOGUE_WRITE_DELAY_MS });

  flushPending = createPendingWrites({ appService, settingsWrites, dialogueQueue: dialogueQueueService, projectService });
  const closeGuard = installCloseGuard({ globalUI, flush: () => flushPending(), invoke });
  await warnWhenScopeUnreadable({ globalUI });

  const shared = { subject, graphicsService, appService, apiService, projectService };
  defineRegistryElements(registry, {
    components: { ...shared, audioService },
    pages: { ...shared, updaterService, dialogueQueueService },
  });

  return {
    db, router, filePicker, globalUI, ...shared, audioService, updaterService, dialogueQueueService, flushPending,
    // For tests of the bare close request: the window then closes without asking.
    removeCloseGuard: async () => (await closeGuard)(),
  };
}
