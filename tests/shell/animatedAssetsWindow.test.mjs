// The particles and sprite sheets pages in the real window: the particle dialog's background entry opens the
// image selector, a click on an image chooses it and Select keeps it, drawn behind the preview; a clip clicked in a sprite sheet's detail
// is the one its preview then plays.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { windowHelpers, windowProject } from './layoutWindowPages.mjs';
import { runWindow } from './windowDriver.mjs';

const pngBlob = `const pngBlob = (width, height, bands) => {
    const canvas = document.createElement('canvas');
    Object.assign(canvas, { width, height });
    const context = canvas.getContext('2d');
    bands.forEach((colour, index) => { context.fillStyle = colour; context.fillRect(index * (width / bands.length), 0, width / bands.length, height); });
    return new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  };`;

test('a particle preview background chosen by clicks, and a sprite sheet clip chosen in the detail, in the window', async () => {
  const { projectDir, prepare, cleanup } = windowProject('vlm-animated-assets-window-');
  try {
    const [particles, shot, sheets] = await runWindow([
      { eval: `${windowHelpers} ${pngBlob}
        const p = await newProject('Window Weather', ${JSON.stringify(projectDir)});
        const { projectService } = window.__velmora;
        const file = new File([await pngBlob(16, 16, ['#ff0000'])], 'Backdrop.png', { type: 'image/png' });
        await projectService.importImageFile({ file, parentId: null, imageId: 'backdrop' });
        const page = await open('/project/particles', { p }, 'vlm-particles');
        (await until(() => page.shadowRoot.querySelector('vlm-catalog-resources-view')?.shadowRoot?.querySelector('.addButton'), 'Add')).click();
        (await until(() => page.shadowRoot.querySelector('[data-testid=particle-background]'), 'the background entry')).click();
        (await until(() => page.shadowRoot.querySelector('.imageChoice[data-id=backdrop]'), 'the image choice')).click();
        await until(() => page.shadowRoot.querySelector('.imageChoice[data-selected=true]'), 'the chosen image');
        page.shadowRoot.querySelector('#imageChoiceSubmit').click();
        await until(() => !page.shadowRoot.querySelector('.imageChoice'), 'the selector closing');
        // The window's snapshot leaves the WebGL canvas out, so the preview's middle is read from the renderer.
        const centre = async () => {
          const image = new Image();
          image.src = await window.__velmora.graphicsService.extractBase64();
          await image.decode();
          const context = Object.assign(document.createElement('canvas'), { width: image.width, height: image.height }).getContext('2d');
          context.drawImage(image, 0, 0);
          return [...context.getImageData(image.width >> 1, image.height >> 1, 1, 1).data.slice(0, 3)];
        };
        // The renderer is set up asynchronously after the dialog opens, so a read before then is tried again.
        const red = await until(async () => String(await centre().catch(() => null)) === '255,0,0', 'the background drawn');
        return { name: page.shadowRoot.querySelector('[data-testid=particle-background] .backgroundName').textContent, red, path: location.pathname };` },
      { snapshot: 'build/particles-background-window.png' },
      { eval: `${windowHelpers} ${pngBlob}
        const { appService, projectService } = window.__velmora;
        const [upload] = await projectService.uploadFiles([new File([await pngBlob(32, 16, ['#ff0000', '#00ff00'])], 'Blink.png', { type: 'image/png' })]);
        const frames = { a: { frame: { x: 0, y: 0, w: 16, h: 16 } }, b: { frame: { x: 16, y: 0, w: 16, h: 16 } } };
        const animations = { blink: { frames: [0, 1], fps: 4, loop: true }, shut: { frames: [1, 1], fps: 4, loop: true } };
        await projectService.createSpritesheet({ spritesheetId: projectService.createId(), fileRecords: upload.fileRecords, parentId: null, position: 'last',
          data: { type: 'spritesheet', name: 'Blink', fileId: upload.fileId, jsonData: { frames, meta: {} }, animations, sheetWidth: 32, sheetHeight: 16, frameCount: 2 } });
        const page = await open('/project/spritesheets', { p: appService.getPayload().p }, 'vlm-spritesheets');
        await clickCard(page, 'Blink');
        // The sheet's file is not readable back from the canvas here, so the frames drawn are noted as they are drawn.
        let drawn = [];
        const drawImage = CanvasRenderingContext2D.prototype.drawImage;
        CanvasRenderingContext2D.prototype.drawImage = function noteFrame(image, sx, ...rest) {
          if (rest.length === 7) drawn.push(sx);
          return drawImage.call(this, image, sx, ...rest);
        };
        await until(() => new Set(drawn).size > 1, 'the first clip playing');
        (await until(() => page.shadowRoot.querySelector('[id^=detailClip][data-clip=shut]'), 'the second clip row')).click();
        await until(() => page.shadowRoot.querySelector('[id^=detailClip][data-clip=shut][data-selected=true]'), 'the second clip chosen');
        drawn = [];
        await new Promise((r) => setTimeout(r, 800));
        return { frames: [...new Set(drawn)], path: location.pathname };` },
    ], { prepare, timeoutMs: 180000 });
    assert.ok(particles.ok, particles.error);
    assert.deepEqual(particles.value, { name: 'Backdrop', red: true, path: '/project/particles' });
    assert.ok(shot.ok);
    assert.ok(fs.statSync('build/particles-background-window.png').size > 0);
    assert.ok(sheets.ok, sheets.error);
    assert.deepEqual(sheets.value, { frames: [16], path: '/project/spritesheets' });
  } finally {
    cleanup();
  }
});
