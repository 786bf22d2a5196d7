// Layout editor benchmark in headless Chromium (WebGL through SwiftShader) against the test host: dragging one
// element of a 200-element layout, time per drag step (pointer move to the next frame, frame and canvas
// updated) and the saves one drag stores; reference: the graphics service drawing the same state alone per
// frame. Goal 16.7 ms per step and one save per drag.
import { openResourcePageHost } from '../../tests/browser/resourcePageHost.mjs';

const STEPS = 60;
const host = await openResourcePageHost({ prefix: 'bench-layout-editor', projectName: 'Bench' });
const { page } = host;
try {
  const layoutId = await page.evaluate(async () => {
    const { projectService } = window.__velmora;
    const items = {};
    for (let i = 0; i < 200; i += 1) {
      const id = `e${i}`;
      items[id] = { id, type: 'rect', name: `Box ${i}`, x: (i % 20) * 90, y: Math.floor(i / 20) * 100, width: 80, height: 80, fill: '#3366cc' };
    }
    return projectService.createLayoutItem({ name: 'Many', layoutType: 'general', elements: { items, tree: Object.keys(items).map((id) => ({ id })) } });
  });
  await page.goto(`${host.origin}/project?p=${host.project.id}&l=${layoutId}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => window.__velmora.projectService.ensureRepository());
  const editor = await host.mount('vlm-layout-editor', '[data-testid=layout-editor-explorer-empty]');
  await page.waitForTimeout(2000);
  const before = host.draftsOf('layout.element.update').length;
  const result = await editor.evaluate(async (element, steps) => {
    const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const frame = element.shadowRoot.querySelector('vlm-layout-editor-canvas').shadowRoot.querySelector('[data-testid=layout-editor-frame]');
    const box = frame.getBoundingClientRect();
    const at = (type, dx, target = window) => target.dispatchEvent(new PointerEvent(type, {
      bubbles: true, composed: true, button: 0, clientX: box.x + box.width / 2 + dx, clientY: box.y + box.height / 2,
    }));
    const { graphicsService } = window.__velmora;
    const render = graphicsService.render;
    let last;
    graphicsService.render = (state) => { last = state; return render(state); };
    at('pointerdown', 0, frame);
    const drag = [];
    for (let i = 1; i <= steps; i += 1) {
      const started = performance.now();
      at('pointermove', i);
      await nextFrame();
      drag.push(performance.now() - started);
    }
    at('pointerup', steps);
    graphicsService.render = render;
    const bare = [];
    for (let i = 0; i < steps; i += 1) {
      const started = performance.now();
      render({ ...last, id: `bench-${i}` });
      await nextFrame();
      bare.push(performance.now() - started);
    }
    return { drag, bare };
  }, STEPS);
  await page.waitForTimeout(1500);
  const saves = host.draftsOf('layout.element.update').length - before;
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const p95 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.95)];
  const [drag, bare] = [median(result.drag), median(result.bare)];
  console.log(`drag step, 200 elements: median ${drag.toFixed(1)} ms, p95 ${p95(result.drag).toFixed(1)} ms (goal 16.7 ms)`);
  console.log(`reference, the same state drawn alone: median ${bare.toFixed(1)} ms; ratio ${(drag / bare).toFixed(2)}x`);
  console.log(`saves stored by one drag of ${STEPS} steps: ${saves} (goal 1)`);
} finally {
  await host.close();
}
