// Starting an exported build: the renderer with the application's plugins, the saves of the build's namespace,
// the effect runner and the engine, wired as in the editor's previews.
import { Ticker } from 'pixi.js';
import {
  applicationPlugins, captureSaveThumbnail, createImagePreloader, createVelmoraGraphics,
} from '../graphics/index.js';
import {
  createEffectRunner, createEngine, createIndexedDbPersistence, createSaveLoadPreprocessor, engineGlobalFromLoad,
} from '../runtime/index.js';
import { withNormalizedKeyboard } from '../export/keyboardMap.js';
import { resolveSaveNamespace } from './saveNamespace.js';

function requireScreenSide(screen, side) {
  const value = screen?.[side];
  if (typeof value !== 'number' || !(value > 0)) {
    throw new Error(`Bundle projectData.screen.${side} is required and must be a positive number.`);
  }
  return value;
}

async function preloadSlotThumbnails(saveSlots, preload) {
  const urls = new Set(Object.values(saveSlots ?? {}).map((slot) => slot?.image ?? slot?.thumbnailImage)
    .filter((url) => typeof url === 'string' && url.startsWith('data:')));
  const results = await Promise.allSettled([...urls].map(preload));
  const failed = results.filter((result) => result.status === 'rejected').length;
  if (failed > 0) console.warn(`Failed to preload ${failed} saved thumbnail image(s) during bundle startup.`);
}

export async function startBundlePlayer({ jsonData, assetBufferMap, bundleMetadata }) {
  const namespace = resolveSaveNamespace(bundleMetadata);
  const ticker = new Ticker();
  ticker.start();
  const renderer = createVelmoraGraphics();
  const width = requireScreenSide(jsonData?.screen, 'width');
  const height = requireScreenSide(jsonData?.screen, 'height');
  const stage = document.getElementById('canvas');
  stage.style.setProperty('--project-screen-width', String(width));
  stage.style.setProperty('--project-screen-height', String(height));

  const persistence = createIndexedDbPersistence({ namespace });
  const stored = await persistence.load();
  let engine;
  const effectRunner = createEffectRunner({
    getEngine: () => engine,
    persistence,
    velmoraGraphics: { render: (state) => renderer.render(withNormalizedKeyboard(state)) },
    ticker,
  });
  const preloadImage = createImagePreloader(renderer);
  const eventHandler = effectRunner.createVelmoraGraphicsEventHandler({
    preprocessPayload: createSaveLoadPreprocessor({
      captureThumbnail: () => captureSaveThumbnail(renderer),
      preloadImage,
      onPreloadFailure: (error) => console.warn('Failed to preload save thumbnail image.', error),
    }),
  });

  await renderer.init({ width, height, plugins: applicationPlugins(), eventHandler });
  await renderer.loadAssets(assetBufferMap);
  stage.append(renderer.canvas);
  stage.addEventListener('contextmenu', (event) => event.preventDefault());
  engine = createEngine({ handlePendingEffects: effectRunner });
  await preloadSlotThumbnails(stored.saveSlots, preloadImage);

  return {
    startEngine: () => engine.init({ initialState: { global: engineGlobalFromLoad(stored), projectData: jsonData }, namespace }),
  };
}
