// The animations page and the animation editor in the real window: a card answers a click with the detail
// column; the editor opens on it, plays its preview on the canvas, and its timeline answers clicks: the ruler
// moves the playhead, a keyframe opens its menu, "Add Property" its form.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { windowHelpers, windowProject } from './layoutWindowPages.mjs';
import { runWindow } from './windowDriver.mjs';

test('the animations page answers a card click; the editor plays its preview and answers a click', async () => {
  const { projectDir, prepare, cleanup } = windowProject('vlm-animation-window-');
  try {
    const [page, editor, shot] = await runWindow([
      { eval: `${windowHelpers}
        const p = await newProject('Window Motion', ${JSON.stringify(projectDir)});
        const { projectService } = window.__velmora;
        const animationId = projectService.createId();
        await projectService.createAnimation({ animationId, position: 'last', data: { type: 'animation', name: 'Window Fade', animation: {
          type: 'update', tween: { alpha: { initialValue: 0, keyframes: [{ duration: 1500, value: 1, easing: 'linear', relative: false }] } },
        } } });
        const animations = await open('/project/animations', { p }, 'vlm-animations');
        const name = await clickCard(animations, 'Window Fade');
        return { name, p, animationId };` },
      { eval: `${windowHelpers}
        const { p, an } = { p: window.__velmora.appService.getPayload().p, an: Object.values(window.__velmora.projectService.getRepositoryState().animations.items).find((item) => item.name === 'Window Fade').id };
        const editor = await open('/project/animation-editor', { p, an }, 'vlm-animation-editor');
        const canvas = await until(() => editor.shadowRoot.querySelector('[data-testid=animation-editor-canvas] canvas'), 'the preview canvas');
        const timeline = (await until(() => editor.shadowRoot.querySelector('vlm-keyframe-timeline')?.shadowRoot?.querySelector('.keyframe'), 'the timeline')).getRootNode();
        const labels = [...timeline.querySelectorAll('.rulerLabel')].map((label) => label.textContent).filter(Boolean);
        // A click three quarters along the ruler moves the playhead there.
        const ruler = timeline.querySelector('[data-testid=animation-ruler]').getBoundingClientRect();
        timeline.querySelector('[data-testid=animation-ruler]').dispatchEvent(new MouseEvent('click', { bubbles: true, composed: true, clientX: ruler.left + ruler.width * 0.75, clientY: ruler.top + 4 }));
        const playhead = timeline.querySelector('[data-testid=animation-playhead]');
        const layer = playhead.parentElement.getBoundingClientRect();
        const playheadAt = Math.round(((playhead.getBoundingClientRect().left - layer.left) / layer.width) * 100);
        // A click on the keyframe opens its menu; the property form then takes its place.
        timeline.querySelector('.keyframe').click();
        const menu = await until(() => (deepFind('lmcr-dropdown-menu')?.shadowRoot?.textContent ?? '').includes('Move keyframe to right'), 'the keyframe menu');
        timeline.querySelector('.addProperty').click();
        const title = await until(() => (deepFind('lmcr-form')?.shadowRoot?.textContent ?? '').includes('Add animation property'), 'the property form');
        await new Promise((r) => setTimeout(r, 300));
        return { canvas: canvas.width, labels, playheadAt, menu: Boolean(menu), form: Boolean(title) };` },
      { snapshot: 'build/animation-editor-window.png' },
    ], { prepare, timeoutMs: 180000 });
    assert.ok(page.ok, page.error);
    assert.equal(page.value.name, 'Window Fade');
    assert.ok(editor.ok, editor.error);
    assert.deepEqual(editor.value, { canvas: 1920, labels: ['0ms', '250ms', '500ms', '750ms', '1s', '1.3s', '1.5s'], playheadAt: 75, menu: true, form: true });
    assert.ok(shot.ok);
    assert.ok(fs.statSync('build/animation-editor-window.png').size > 0);
  } finally {
    cleanup();
  }
});
