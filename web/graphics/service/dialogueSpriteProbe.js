// A one-line story that checks, without drawing, that a dialogue's character sprite reaches both the
// presentation and the render tree.
import { createEffectRunner, createEngine, createNoopPersistence } from '../../runtime/index.js';

const PROBE_DATA = Object.freeze({
  screen: { width: 100, height: 100, backgroundColor: '#000000' },
  resources: {
    images: { probeImage: { fileId: 'probeImage', width: 10, height: 10 } },
    transforms: { probeTransform: { x: 1, y: 2, anchorX: 0, anchorY: 0, scaleX: 1, scaleY: 1, rotation: 0 } },
    layouts: { probeLayout: { id: 'probeLayout', elements: [] } },
    characters: {},
  },
  story: {
    initialSceneId: 'probeScene',
    scenes: {
      probeScene: {
        name: 'Probe',
        initialSectionId: 'probeSection',
        sections: {
          probeSection: {
            name: 'Probe',
            lines: [{
              id: 'probeLine',
              actions: {
                dialogue: {
                  mode: 'adv',
                  ui: { resourceId: 'probeLayout' },
                  content: [{ text: 'probe' }],
                  character: { sprite: { transformId: 'probeTransform', items: [{ id: 'probeItem', resourceId: 'probeImage' }] } },
                },
              },
            }],
          },
        },
      },
    },
  },
});

const findById = (elements, id) => (elements ?? []).some((element) => element.id === id || findById(element.children, id));

export function runDialogueSpriteProbe() {
  try {
    let engine;
    let lastState;
    const ticker = { add() {}, remove() {} };
    const runner = createEffectRunner({
      getEngine: () => engine,
      persistence: createNoopPersistence(),
      ticker,
      velmoraGraphics: { render: (state) => { lastState = state; } },
    });
    engine = createEngine({ handlePendingEffects: runner });
    engine.init({ initialState: { global: {}, projectData: structuredClone(PROBE_DATA) } });
    const presentation = engine.selectPresentationState?.();
    const renderState = lastState ?? engine.selectRenderState();
    return {
      presentationSpritePresent: Boolean(presentation?.dialogue?.character?.sprite),
      renderElementFound: findById(renderState?.elements, 'dialogue-character-sprite'),
    };
  } catch (error) {
    return { presentationSpritePresent: false, renderElementFound: false, error: error instanceof Error ? error.message : String(error) };
  }
}
