// The renderer in the real window's WebKit: the library, bundled for the test and run in the start page,
// draws a rect through WebGL and the pixel is read back from the canvas.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { build } from 'esbuild';
import { runWindow } from './windowDriver.mjs';

async function bundledLibrary() {
  const result = await build({
    entryPoints: ['web/graphics/index.js'], bundle: true, format: 'iife', globalName: 'VelmoraGraphics', write: false, minify: true,
  });
  return result.outputFiles[0].text;
}

test('the window draws a rect of a render state and reports its completion', async () => {
  const library = await bundledLibrary();
  const [drawn] = await runWindow([{
    eval: `${library}
      const events = [];
      const renderer = VelmoraGraphics.createVelmoraGraphics();
      await renderer.init({
        width: 120, height: 80, backgroundColor: 0x000000, debug: true,
        plugins: VelmoraGraphics.applicationPlugins(), eventHandler: (name, payload) => events.push([name, payload.id]),
      });
      renderer.canvas.style.setProperty('position', 'fixed');
      renderer.canvas.style.setProperty('left', '0');
      renderer.canvas.style.setProperty('top', '0');
      document.body.append(renderer.canvas);
      renderer.render({ id: 'smoke', elements: [{ id: 'box', type: 'rect', x: 20, y: 10, width: 40, height: 30, fill: '#00ff00' }] });
      const read = (x, y) => {
        const canvas = document.createElement('canvas');
        canvas.width = 1;
        canvas.height = 1;
        const context = canvas.getContext('2d');
        context.drawImage(renderer.canvas, x, y, 1, 1, 0, 0, 1, 1);
        return [...context.getImageData(0, 0, 1, 1).data.slice(0, 3)];
      };
      return { inside: read(40, 25), outside: read(5, 5), renderer: renderer.rendererName, events };`,
  }]);
  assert.ok(drawn.ok, drawn.error);
  assert.deepEqual(drawn.value, { inside: [0, 255, 0], outside: [0, 0, 0], renderer: 'pixi', events: [['renderComplete', 'smoke']] });
});
