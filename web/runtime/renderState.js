// The render state handed to the renderer, numbered "render-{n}" per engine. Its tree starts as the empty
// story container; the presentation builders add the story's elements, animations and audio to it.
export const createRenderStateShell = (id) => ({
  id,
  elements: [{ id: 'story', type: 'container', x: 0, y: 0, children: [] }],
  animations: [],
  audio: [],
  global: {},
});
