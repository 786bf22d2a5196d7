/* global makeRenderer, solidAsset, step -- page-side helpers of tests/browser/graphicsPage.mjs */
// Renderer benchmark in headless Chromium (WebGL through swiftshader). In one page and on canvases of the
// same size it times, beside bare PixiJS drawing the same display objects:
//   - a `render` of 2,000 sprites and 200 texts that changes one text, and a static frame of that scene;
//   - frames of 5,000 live particles, beside PixiJS moving 5,000 sprites by hand.
// Both draw the renderer's full-screen background rectangle. Every frame reads one pixel back so that the software GPU finishes its work before the clock stops.
import { startGraphicsPages } from '../../tests/browser/graphicsPage.mjs';

const FRAMES = Number(process.env.GRAPHICS_BENCH_FRAMES ?? 40);

async function measure(page) {
  return page.evaluate(async (frames) => {
    const { Application, Container, Graphics, Sprite, Text, Texture } = await import('pixi.js');
    const WIDTH = 1280;
    const HEIGHT = 720;
    const median = (times) => times.sort((a, b) => a - b)[Math.floor(times.length / 2)];
    const readPixel = (canvas) => {
      const probe = document.createElement('canvas');
      probe.width = 1;
      probe.height = 1;
      const context = probe.getContext('2d');
      context.drawImage(canvas, 5, 5, 1, 1, 0, 0, 1, 1);
      return context.getImageData(0, 0, 1, 1).data[0];
    };
    const clock = (body, i) => {
      const start = performance.now();
      body(i);
      return performance.now() - start;
    };
    /** Medians of two bodies timed in turn, so that load on the machine falls on both alike. */
    const timePair = (count, ourBody, bareBody) => {
      const ours = [];
      const bare = [];
      for (let i = 0; i < count; i += 1) {
        ours.push(clock(ourBody, i));
        bare.push(clock(bareBody, i));
      }
      return [median(ours), median(bare)];
    };
    const asset = await solidAsset(16, 16, 'orange');
    const bitmap = await createImageBitmap(new Blob([asset.buffer], { type: 'image/png' }));
    const texture = Texture.from(bitmap);
    const style = { fill: 'white', fontSize: 14, fontFamily: 'Arial' };
    const spriteAt = (i) => ({ id: `s${i}`, type: 'sprite', src: 'dot', x: (i % 80) * 16, y: Math.floor(i / 80) * 16, width: 16, height: 16 });
    const textAt = (i, round) => ({ id: `t${i}`, type: 'text', x: (i % 10) * 120, y: 420 + Math.floor(i / 10) * 14, content: `line ${i} ${i === 0 ? round : ''}`, textStyle: style });

    // The renderer.
    const renderer = await makeRenderer({ width: WIDTH, height: HEIGHT });
    await renderer.loadAssets({ dot: asset });
    const sprites = Array.from({ length: 2000 }, (_, i) => spriteAt(i));
    const state = (round) => ({ id: `r${round}`, elements: [...sprites, ...Array.from({ length: 200 }, (_, i) => textAt(i, round))] });
    renderer.render(state(0));
    readPixel(renderer.canvas);

    // Bare PixiJS with the same display objects (a container per element holding its sprite or text).
    const app = new Application();
    await app.init({ width: WIDTH, height: HEIGHT, background: 0x000000, preference: 'webgl', autoStart: false, antialias: false, sharedTicker: false, preserveDrawingBuffer: true });
    app.ticker.stop();
    document.body.append(app.canvas);
    const background = () => new Graphics().rect(0, 0, WIDTH, HEIGHT).fill(0x000000);
    app.stage.addChild(background());
    for (const element of sprites) {
      const holder = new Container();
      const sprite = new Sprite(texture);
      sprite.setSize(16, 16);
      holder.position.set(element.x, element.y);
      holder.addChild(sprite);
      app.stage.addChild(holder);
    }
    const texts = Array.from({ length: 200 }, (_, i) => {
      const element = textAt(i, 0);
      const holder = new Container();
      const text = new Text({ text: element.content, style });
      holder.position.set(element.x, element.y);
      holder.addChild(text);
      app.stage.addChild(holder);
      return text;
    });
    app.renderer.render(app.stage);
    readPixel(app.canvas);
    const [ourChange, bareChange] = timePair(frames, (i) => {
      renderer.render(state(i + 1));
      readPixel(renderer.canvas);
    }, (i) => {
      texts[0].text = `line 0 ${i + 1}`;
      app.renderer.render(app.stage);
      readPixel(app.canvas);
    });
    const [ourStatic, bareStatic] = timePair(frames, () => {
      renderer.drawFrame();
      readPixel(renderer.canvas);
    }, () => {
      app.renderer.render(app.stage);
      readPixel(app.canvas);
    });
    renderer.destroy();

    // 5,000 particles against 5,000 sprites moved by hand.
    app.stage.removeChildren();
    app.stage.addChild(background());
    const moved = Array.from({ length: 5000 }, (_, i) => {
      const sprite = new Sprite(texture);
      sprite.anchor.set(0.5);
      sprite.position.set((i * 37) % WIDTH, (i * 91) % HEIGHT);
      app.stage.addChild(sprite);
      return { sprite, vx: ((i % 7) - 3) * 10, vy: 20 + (i % 5) * 10 };
    });

    const particles = await makeRenderer({ width: WIDTH, height: HEIGHT });
    await particles.loadAssets({ dot: asset });
    particles.render({
      id: 'p',
      elements: [{
        id: 'snow', type: 'particles', x: 0, y: 0, width: WIDTH, height: HEIGHT, seed: 1,
        modules: {
          emission: { mode: 'burst', burstCount: 5000, maxActive: 5000, particleLifetime: 1000, source: { kind: 'rect', data: { x: 0, y: 0, width: WIDTH, height: HEIGHT } } },
          movement: { velocity: { kind: 'radial', speed: { min: 10, max: 40 } } },
          appearance: { texture: 'dot' },
        },
      }],
    });
    step(1000 / 60);
    const live = particles.findElementByLabel('snow').vlmEmitter.particles.length;
    const [ourParticles, bareParticles] = timePair(frames, () => {
      step(1000 / 60);
      readPixel(particles.canvas);
    }, () => {
      for (const { sprite, vx, vy } of moved) sprite.position.set(sprite.x + vx / 60, (sprite.y + vy / 60) % HEIGHT);
      app.renderer.render(app.stage);
      readPixel(app.canvas);
    });
    particles.destroy();
    app.destroy(true, { children: true });
    return {
      ours: { changeOneText: ourChange, staticFrame: ourStatic, particleFrame: ourParticles },
      bare: { changeOneText: bareChange, staticFrame: bareStatic, particleFrame: bareParticles },
      live,
    };
  }, FRAMES);
}

const pages = await startGraphicsPages();
try {
  const page = await pages.open();
  const { ours, bare, live } = await measure(page);
  const row = (name, label) => console.log(`${label.padEnd(44)} ${ours[name].toFixed(2).padStart(8)} ms   bare PixiJS ${bare[name].toFixed(2).padStart(8)} ms   ratio ${(ours[name] / bare[name]).toFixed(2)}`);
  console.log(`renderer benchmark, median of ${FRAMES} frames, 1280 x 720, swiftshader`);
  row('changeOneText', 'render: 2,000 sprites + 200 texts, one text changed');
  row('staticFrame', 'static frame of the same scene');
  row('particleFrame', `frame of ${live} live particles`);
} finally {
  await pages.close();
}
