// Animation editor benchmark in headless Chromium (WebGL through SwiftShader, the floor) against the test
// host: the editor's live preview of a 2 s masked transition of two full-screen images at 1920x1080, frames
// per second while it plays, and the start of a replay (Play to the second frame after it, median of five:
// the mask is prepared there) with the page's JavaScript time per replay from a CPU profile; references: the same transition without its mask, and the floor of software
// GL: a bare WebGL canvas of 1920x1080 shown at the preview's size and cleared every frame. Goal 60 fps.
import { openResourcePageHost } from '../../tests/browser/resourcePageHost.mjs';

const host = await openResourcePageHost({ prefix: 'bench-animation-editor', projectName: 'Bench' });
const { page } = host;

async function openEditor(animationId) {
  await page.goto(`${host.origin}/project?p=${host.project.id}&an=${animationId}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => window.__velmora.projectService.ensureRepository());
  const editor = await host.mount('vlm-animation-editor', '[data-testid=animation-ruler]');
  await page.waitForTimeout(1500);
  return editor;
}

/** Median ms from a click on Play to the second frame after it, over five replays. */
function replayStartMs(editor) {
  return editor.evaluate(async (element) => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const times = [];
    for (let run = 0; run < 5; run += 1) {
      const started = performance.now();
      element.shadowRoot.querySelector('#replay').click();
      await frame();
      await frame();
      times.push(performance.now() - started);
      await new Promise((resolve) => setTimeout(resolve, 300));
    }
    return times.sort((a, b) => a - b)[2];
  });
}

const IDLE = new Set(['(program)', '(idle)', '(garbage collector)', '(root)']);

/** `run()`'s result and the page's JavaScript self time in ms meanwhile, from a sampled CPU profile. */
async function withJsTime(run) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await cdp.send('Profiler.start');
  const result = await run();
  const { profile } = await cdp.send('Profiler.stop');
  await cdp.detach();
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  const micros = profile.samples.reduce((sum, id, i) => (IDLE.has(nodes.get(id).callFrame.functionName) ? sum : sum + (profile.timeDeltas[i] ?? 0)), 0);
  return { result, jsMs: micros / 1000 };
}

async function played(animationId) {
  const editor = await openEditor(animationId);
  const { result: startMs, jsMs } = await withJsTime(() => replayStartMs(editor));
  const fps = await editor.evaluate(async (element) => {
    element.shadowRoot.querySelector('#replay').click();
    const started = performance.now();
    let frames = 0;
    while (performance.now() - started < 2000) {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      frames += 1;
    }
    return (frames * 1000) / (performance.now() - started);
  });
  return { fps, startMs, jsPerReplayMs: jsMs / 5 };
}

/** Frames per second of a 1920x1080 WebGL canvas in the preview's place (the preview hidden) that is only cleared each frame. */
async function emptyStageFps(editor) {
  return editor.evaluate(async (element) => {
    const viewport = element.shadowRoot.querySelector('#viewport');
    const preview = element.shadowRoot.querySelector('#canvas');
    preview.style.setProperty('display', 'none');
    const canvas = document.createElement('canvas');
    canvas.width = 1920;
    canvas.height = 1080;
    canvas.style.setProperty('position', 'absolute');
    canvas.style.setProperty('inset', '0');
    canvas.style.setProperty('width', '100%');
    canvas.style.setProperty('height', '100%');
    viewport.append(canvas);
    const gl = canvas.getContext('webgl2');
    const started = performance.now();
    let frames = 0;
    while (performance.now() - started < 2000) {
      gl.clearColor((frames % 2) * 0.5, 0.2, 0.3, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      await new Promise((resolve) => requestAnimationFrame(resolve));
      frames += 1;
    }
    canvas.remove();
    preview.style.removeProperty('display');
    return (frames * 1000) / (performance.now() - started);
  });
}

try {
  const ids = await page.evaluate(async () => {
    const { projectService } = window.__velmora;
    const canvas = document.createElement('canvas');
    canvas.width = 1920;
    canvas.height = 1080;
    const context = canvas.getContext('2d');
    const gradient = context.createLinearGradient(0, 0, 1920, 0);
    gradient.addColorStop(0, '#000');
    gradient.addColorStop(1, '#fff');
    context.fillStyle = gradient;
    context.fillRect(0, 0, 1920, 1080);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    const imageId = projectService.createId();
    await projectService.importImageFile({ file: new File([blob], 'wipe.png', { type: 'image/png' }), parentId: null, imageId });
    const sides = { prev: { tween: { alpha: { keyframes: [{ duration: 2000, value: 0, easing: 'linear', relative: false }] } } }, next: { tween: { alpha: { initialValue: 0, keyframes: [{ duration: 2000, value: 1, easing: 'linear', relative: false }] } } } };
    const create = async (name, animation) => {
      const animationId = projectService.createId();
      const preview = { outgoing: { imageId }, incoming: { imageId } };
      await projectService.createAnimation({ animationId, position: 'last', data: { type: 'animation', name, animation, preview } });
      return animationId;
    };
    return {
      masked: await create('Masked', { type: 'transition', ...sides, mask: { kind: 'single', imageId, channel: 'red', invert: false, softness: 0.08, progressDuration: 2000, progressEasing: 'linear' } }),
      plain: await create('Plain', { type: 'transition', ...sides }),
    };
  });
  const masked = await played(ids.masked);
  const plain = await played(ids.plain);
  const empty = await emptyStageFps(await openEditor(ids.plain));
  console.log(`masked transition preview at 1920x1080: ${masked.fps.toFixed(1)} fps (goal 60)`);
  console.log(`reference, the same transition without its mask: ${plain.fps.toFixed(1)} fps; ratio ${(plain.fps / masked.fps).toFixed(2)}x`);
  console.log(`floor, a bare 1920x1080 WebGL canvas cleared each frame: ${empty.toFixed(1)} fps; ratio ${(empty / masked.fps).toFixed(2)}x`);
  console.log(`replay start, masked: ${masked.startMs.toFixed(0)} ms; without the mask: ${plain.startMs.toFixed(0)} ms; ratio ${(masked.startMs / plain.startMs).toFixed(2)}x`);
  console.log(`JavaScript per replay, masked: ${masked.jsPerReplayMs.toFixed(1)} ms; without the mask: ${plain.jsPerReplayMs.toFixed(1)} ms; ratio ${(masked.jsPerReplayMs / plain.jsPerReplayMs).toFixed(2)}x`);
} finally {
  await host.close();
}
