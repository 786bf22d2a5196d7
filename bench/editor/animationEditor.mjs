// Animation editor benchmark in headless Chromium (WebGL through SwiftShader, the floor) against the test
// host: the editor's live preview of a 2 s masked transition at 1920x1080, frames per second while it plays;
// reference: the same transition without its mask. Goal 60 fps.
import { openResourcePageHost } from '../../tests/browser/resourcePageHost.mjs';

const host = await openResourcePageHost({ prefix: 'bench-animation-editor', projectName: 'Bench' });
const { page } = host;

async function playedFps(animationId) {
  await page.goto(`${host.origin}/project?p=${host.project.id}&an=${animationId}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => window.__velmora.projectService.ensureRepository());
  const editor = await host.mount('vlm-animation-editor', '[data-testid=animation-ruler]');
  await page.waitForTimeout(1500);
  return editor.evaluate(async (element) => {
    element.shadowRoot.querySelector('#replay').click();
    const started = performance.now();
    let frames = 0;
    while (performance.now() - started < 2000) {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      frames += 1;
    }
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
      await projectService.createAnimation({ animationId, position: 'last', data: { type: 'animation', name, animation } });
      return animationId;
    };
    return {
      masked: await create('Masked', { type: 'transition', ...sides, mask: { kind: 'single', imageId, channel: 'red', invert: false, softness: 0.08, progressDuration: 2000, progressEasing: 'linear' } }),
      plain: await create('Plain', { type: 'transition', ...sides }),
    };
  });
  const masked = await playedFps(ids.masked);
  const plain = await playedFps(ids.plain);
  console.log(`masked transition preview at 1920x1080: ${masked.toFixed(1)} fps (goal 60)`);
  console.log(`reference, the same transition without its mask: ${plain.toFixed(1)} fps; ratio ${(plain / masked).toFixed(2)}x`);
} finally {
  await host.close();
}
