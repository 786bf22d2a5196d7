/* global makeRenderer, renderer, pixel, events, solidAsset, drawnAsset, step, completions, graphics -- page-side helpers of graphicsPage.mjs */
// The renderer in headless Chromium (WebGL through swiftshader): render states drawn and read back as
// pixels, the element diff, pointer interactions, media assets, the text input and validation failures.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { startGraphicsPages } from './graphicsPage.mjs';

let pages;
before(async () => {
  pages = await startGraphicsPages();
});
after(() => pages?.close());

describe('render states drawn', () => {
  it('draws a table of states and reads their pixels back', async () => {
    const page = await pages.open();
    const results = await page.evaluate(async () => {
      await makeRenderer();
      const lit = (x0, y0, x1, y1) => {
        for (let y = y0; y < y1; y += 2) for (let x = x0; x < x1; x += 2) if (pixel(x, y).some((v) => v > 100)) return true;
        return false;
      };
      const cases = {};
      renderer.render({ id: 'border', elements: [{ id: 'r', type: 'rect', x: 10, y: 10, width: 100, height: 50, fill: 'red', border: { width: 4, color: 'blue' } }] });
      cases.border = { inside: pixel(50, 30), edge: pixel(11, 30), beyond: pixel(8, 30) };
      const text = (width) => ({ id: 'r', type: 'text', x: 0, y: 0, width, content: 'wrap these words', textStyle: { fill: 'white', fontSize: 16 } });
      renderer.render({ id: 'one-line', elements: [text(undefined)] });
      cases.oneLine = { secondRow: lit(0, 24, 200, 36) };
      renderer.render({ id: 'wrapped', elements: [text(60)] });
      cases.wrapped = { secondRow: lit(0, 24, 200, 36), beyondWidth: lit(70, 0, 200, 20) };
      renderer.render({ id: 'anchored', elements: [{ id: 'r', type: 'rect', x: 100, y: 60, width: 40, height: 20, anchorX: 0.5, anchorY: 0.5, fill: 'lime' }] });
      cases.anchored = { topLeft: pixel(81, 51), outside: pixel(78, 48) };
      return cases;
    });
    assert.deepEqual(results.border, { inside: [255, 0, 0], edge: [0, 0, 255], beyond: [0, 0, 0] });
    assert.deepEqual(results.oneLine, { secondRow: false });
    assert.deepEqual(results.wrapped, { secondRow: true, beyondWidth: false });
    assert.deepEqual(results.anchored, { topLeft: [0, 255, 0], outside: [0, 0, 0] });
    await page.close();
  });

  it('moves an element to the front without re-creating it and reports an unchanged state again', async () => {
    const page = await pages.open();
    const result = await page.evaluate(async () => {
      await makeRenderer();
      const a = { id: 'a', type: 'rect', x: 10, y: 10, width: 60, height: 60, fill: 'red' };
      const b = { id: 'b', type: 'rect', x: 40, y: 40, width: 60, height: 60, fill: 'blue' };
      renderer.render({ id: 'r1', elements: [a, b] });
      const first = renderer.findElementByLabel('a');
      const behind = pixel(50, 50);
      renderer.render({ id: 'r2', elements: [b, a] });
      const front = pixel(50, 50);
      renderer.render({ id: 'r3', elements: [b, a] });
      return { same: renderer.findElementByLabel('a') === first, behind, front, events: events.map(([name, payload]) => `${name}:${payload.id}`) };
    });
    assert.deepEqual(result, {
      same: true, behind: [0, 0, 255], front: [255, 0, 0], events: ['renderComplete:r1', 'renderComplete:r2', 'renderComplete:r3'],
    });
    await page.close();
  });

  it('refuses invalid states with the parser messages and draws nothing of them', async () => {
    const page = await pages.open();
    const result = await page.evaluate(async () => {
      await makeRenderer();
      renderer.render({ id: 'good', elements: [{ id: 'r', type: 'rect', x: 0, y: 0, width: 200, height: 120, fill: 'white' }] });
      const bad = [
        { id: 'x', elements: [{ id: 'r', type: 'rect', x: 0, y: 0, width: 200, height: 120, fill: 'red' }, { id: 'blob-1', type: 'blob' }] },
        { id: 'x', transitions: [] },
        { id: 'x', elements: {} },
        { id: 'x', elements: [{ id: 'c', type: 'container', gap: 4, children: [] }] },
        { id: 'x', elements: [{ id: 's', type: 'slider', x: 0, y: 0, width: 10, height: 10, min: 5, max: 5, initialValue: 5 }] },
        { id: 'x', audio: [{ id: 'm', type: 'sound', src: 'a', delay: 3 }] },
        'nope',
      ];
      const messages = bad.map((state) => {
        try {
          renderer.render(state);
          return 'rendered';
        } catch (error) {
          return error.message;
        }
      });
      return { messages, still: pixel(100, 60), events: events.length };
    });
    assert.deepEqual(result.messages, [
      'No parser plugin found for element type: blob (id: blob-1)',
      'Input error: `transitions` is no longer supported. Use `animations` instead.',
      'Input error: `elements` must be an array.',
      'Input Error: container.gap is no longer supported. Use gapX and gapY.',
      'Input Error: slider.max must be greater than slider.min (id: s).',
      'Input error: audio[0].delay is not supported. Use audio[0].startDelayMs instead.',
      'Input error: render state must be an object.',
    ]);
    assert.deepEqual(result.still, [255, 255, 255]);
    assert.equal(result.events, 1);
    await page.close();
  });

  it('lays out a horizontal container with wrapping and scrolls an anchored one to its end', async () => {
    const page = await pages.open();
    const result = await page.evaluate(async () => {
      await makeRenderer();
      const child = (id, fill) => ({ id, type: 'rect', width: 120, height: 20, fill });
      renderer.render({
        id: 'r',
        elements: [{ id: 'row', type: 'container', x: 0, y: 0, width: 300, direction: 'horizontal', gapX: 10, gapY: 5, children: [child('a', 'red'), child('b', 'lime'), child('c', 'blue')] }],
      });
      const placed = ['a', 'b', 'c'].map((id) => { const d = renderer.findElementByLabel(id); return [d.x, d.y]; });
      const lines = Array.from({ length: 6 }, (_, i) => ({ id: `l${i}`, type: 'rect', width: 50, height: 30, fill: i === 5 ? 'yellow' : 'gray' }));
      const log = (children) => ({ id: 'log', type: 'container', x: 0, y: 0, width: 50, height: 60, direction: 'vertical', anchorToBottom: true, children });
      renderer.render({ id: 'r2', elements: [log(lines)] });
      const bottom = pixel(25, 45);
      renderer.render({ id: 'r3', elements: [log([...lines, { id: 'l6', type: 'rect', width: 50, height: 30, fill: 'cyan' }])] });
      return { placed, bottom, appended: pixel(25, 45), clipped: pixel(25, 70) };
    });
    assert.deepEqual(result.placed, [[0, 0], [130, 0], [0, 25]]);
    assert.deepEqual(result.bottom, [255, 255, 0]);
    assert.deepEqual(result.appended, [0, 255, 255], 'a log at its end stays at the end when a line is added');
    assert.deepEqual(result.clipped, [0, 0, 0]);
    await page.close();
  });
});

describe('scrolling containers', () => {
  it('scrolls by wheel within the content and moves the scrollbar thumb along', async () => {
    const page = await pages.open();
    await page.evaluate(async () => {
      await makeRenderer();
      await renderer.loadAssets({ track: await solidAsset(4, 4, 'gray'), thumb: await solidAsset(4, 4, 'yellow') });
      const rows = Array.from({ length: 8 }, (_, i) => ({ id: `row${i}`, type: 'rect', width: 90, height: 30, fill: i === 7 ? 'lime' : 'red' }));
      renderer.render({
        id: 'r',
        elements: [{
          id: 'list', type: 'container', x: 0, y: 0, width: 100, height: 60, direction: 'vertical', scroll: true, children: rows,
          scrollbar: { vertical: { thickness: 10, track: { src: 'track' }, thumb: { src: 'thumb' } } },
        }],
      });
      window.frame = () => { step(16); return { content: pixel(40, 45), thumbTop: pixel(95, 5), thumbBottom: pixel(95, 55), below: pixel(40, 90) }; };
    });
    const start = await page.evaluate(() => window.frame());
    await page.mouse.move(40, 30);
    await page.mouse.wheel(0, 1000);
    await page.waitForFunction(() => window.frame().content[1] === 255);
    const end = await page.evaluate(() => window.frame());
    assert.deepEqual(start, { content: [255, 0, 0], thumbTop: [255, 255, 0], thumbBottom: [128, 128, 128], below: [0, 0, 0] });
    assert.deepEqual(end, { content: [0, 255, 0], thumbTop: [128, 128, 128], thumbBottom: [255, 255, 0], below: [0, 0, 0] });
    await page.close();
  });
});

describe('pointer interactions', () => {
  it('sends click on release inside, nothing on release outside, and hover once', async () => {
    const page = await pages.open();
    await page.evaluate(async () => {
      await makeRenderer();
      renderer.render({ id: 'r', elements: [{ id: 'button', type: 'rect', x: 20, y: 20, width: 60, height: 40, fill: 'red', click: { payload: { go: 1 } }, hover: { payload: { over: 1 } } }] });
    });
    await page.mouse.move(40, 40);
    await page.mouse.move(45, 42);
    await page.mouse.down();
    await page.mouse.move(150, 100);
    await page.mouse.up();
    await page.mouse.move(40, 40);
    await page.mouse.down();
    await page.mouse.up();
    const events = await page.evaluate(() => events.filter(([name]) => name !== 'renderComplete'));
    assert.deepEqual(events, [
      ['hover', { _event: { id: 'button' }, over: 1 }],
      ['hover', { _event: { id: 'button' }, over: 1 }],
      ['click', { _event: { id: 'button' }, go: 1 }],
    ]);
    await page.close();
  });

  it('shows hover and press visuals, handed down to descendants with inheritToChildren', async () => {
    const page = await pages.open();
    await page.evaluate(async () => {
      await makeRenderer();
      await renderer.loadAssets({ idle: await solidAsset(4, 4, 'red'), lit: await solidAsset(4, 4, 'lime'), down: await solidAsset(4, 4, 'blue') });
      const icon = (id, x) => ({ id, type: 'sprite', x, y: 0, width: 40, height: 40, src: 'idle', hover: { src: 'lit' }, click: { src: 'down' } });
      renderer.render({
        id: 'r',
        elements: [
          { id: 'card', type: 'container', x: 0, y: 0, width: 100, height: 40, hover: { inheritToChildren: true }, children: [icon('left', 0), icon('right', 60)] },
          icon('alone', 140),
        ],
      });
      window.colours = () => { step(16); return [pixel(20, 20), pixel(80, 20), pixel(160, 20)].map((c) => c.join()); };
    });
    const idle = await page.evaluate(() => window.colours());
    await page.mouse.move(20, 20);
    const cardHovered = await page.evaluate(() => window.colours());
    await page.mouse.move(160, 20);
    await page.mouse.down();
    const pressed = await page.evaluate(() => window.colours());
    await page.mouse.up();
    const released = await page.evaluate(() => window.colours());
    const [red, lime, blue] = ['255,0,0', '0,255,0', '0,0,255'];
    assert.deepEqual({ idle, cardHovered, pressed, released }, {
      idle: [red, red, red], cardHovered: [lime, lime, red], pressed: [red, red, blue], released: [red, red, lime],
    });
    await page.close();
  });

  it('sends drags, right clicks and one scroll event per wheel movement over nested listeners', async () => {
    const page = await pages.open();
    await page.evaluate(async () => {
      await makeRenderer();
      const drag = { start: { payload: { phase: 'start' } }, move: { payload: { phase: 'move' } }, end: { payload: { phase: 'end' } } };
      renderer.render({
        id: 'r',
        elements: [
          { id: 'handle', type: 'rect', x: 0, y: 0, width: 40, height: 40, fill: 'red', drag, rightClick: { payload: { menu: 1 } } },
          {
            id: 'list', type: 'container', x: 100, y: 0, width: 100, height: 100, scrollDown: { payload: { outer: 1 } }, scrollUp: { payload: { outer: 1 } },
            children: [{ id: 'row', type: 'rect', x: 0, y: 0, width: 100, height: 100, fill: 'blue', scrollDown: { payload: { inner: 1 } } }],
          },
        ],
      });
    });
    await page.mouse.move(20, 20);
    await page.mouse.down();
    await page.mouse.move(120, 60);
    await page.mouse.up();
    await page.mouse.click(20, 20, { button: 'right' });
    await page.mouse.move(150, 50);
    await page.mouse.wheel(0, 100);
    await page.waitForFunction(() => events.length >= 6);
    await page.mouse.wheel(0, -100);
    await page.waitForFunction(() => events.length >= 7);
    const sent = await page.evaluate(() => events.filter(([name]) => name !== 'renderComplete'));
    assert.deepEqual(sent, [
      ['dragStart', { _event: { id: 'handle' }, phase: 'start' }],
      ['dragMove', { _event: { id: 'handle', x: 120, y: 60 }, phase: 'move' }],
      ['dragEnd', { _event: { id: 'handle' }, phase: 'end' }],
      ['rightClick', { _event: { id: 'handle' }, menu: 1 }],
      ['scrollDown', { _event: { id: 'row' }, inner: 1 }],
      ['scrollUp', { _event: { id: 'list' }, outer: 1 }],
    ]);
    await page.close();
  });

  it('lets the pointer through drawn elements without interactions to the area below, not through a button', async () => {
    const page = await pages.open();
    await page.evaluate(async () => {
      await makeRenderer();
      await renderer.loadAssets({ picture: await solidAsset(4, 4, 'green') });
      const area = { id: 'area', type: 'rect', x: 0, y: 0, width: 200, height: 120, fill: 'black', click: { payload: { next: 1 } }, rightClick: { payload: { menu: 1 } }, scrollDown: { payload: { back: 1 } } };
      renderer.render({
        id: 'r',
        elements: [
          area,
          { id: 'background', type: 'sprite', x: 0, y: 0, width: 200, height: 120, src: 'picture' },
          { id: 'frame', type: 'container', x: 0, y: 0, children: [{ id: 'character', type: 'rect', x: 60, y: 10, width: 80, height: 100, fill: 'red' }] },
          { id: 'button', type: 'rect', x: 160, y: 0, width: 40, height: 30, fill: 'blue', click: { payload: { save: 1 } } },
        ],
      });
    });
    const cases = [
      { name: 'click over the background', act: () => page.mouse.click(20, 100), sent: ['click', { _event: { id: 'area' }, next: 1 }] },
      { name: 'click over the character', act: () => page.mouse.click(100, 60), sent: ['click', { _event: { id: 'area' }, next: 1 }] },
      { name: 'right click over the character', act: () => page.mouse.click(100, 60, { button: 'right' }), sent: ['rightClick', { _event: { id: 'area' }, menu: 1 }] },
      { name: 'wheel over the background', act: async () => { await page.mouse.move(20, 100); await page.mouse.wheel(0, 100); }, sent: ['scrollDown', { _event: { id: 'area' }, back: 1 }] },
      { name: 'click on the button', act: () => page.mouse.click(180, 15), sent: ['click', { _event: { id: 'button' }, save: 1 }] },
    ];
    for (const { name, act, sent } of cases) {
      await page.evaluate(() => { events.length = 0; });
      await act();
      await page.waitForFunction(() => events.some(([event]) => event !== 'renderComplete'));
      assert.deepEqual(await page.evaluate(() => events.filter(([event]) => event !== 'renderComplete')), [sent], name);
    }
    await page.close();
  });

  it('scrolls a scrolling container by the wheel over its empty parts', async () => {
    const page = await pages.open();
    await page.evaluate(() => makeRenderer().then(() => {
      const rows = Array.from({ length: 6 }, (_, i) => ({ id: `row${i}`, type: 'rect', width: 40, height: 30, fill: i === 5 ? 'lime' : 'red' }));
      renderer.render({ id: 'r', elements: [{ id: 'list', type: 'container', x: 0, y: 0, width: 120, height: 60, direction: 'vertical', scroll: true, children: rows }] });
    }));
    await page.mouse.move(100, 30);
    await page.mouse.wheel(0, 1000);
    await page.waitForFunction(() => { step(16); return pixel(20, 45)[1] === 255; });
    await page.close();
  });

  it('reports slider values snapped to the step while dragging', async () => {
    const page = await pages.open();
    await page.evaluate(async () => {
      await makeRenderer();
      await renderer.loadAssets({ thumb: await solidAsset(20, 20, 'white'), bar: await solidAsset(200, 20, 'blue') });
      renderer.render({ id: 'r', elements: [{ id: 'volume', type: 'slider', x: 0, y: 50, width: 200, height: 20, min: 0, max: 100, step: 10, initialValue: 0, thumbSrc: 'thumb', barSrc: 'bar', change: { payload: { field: 'v' } } }] });
    });
    await page.mouse.move(10, 60);
    await page.mouse.down();
    for (const x of [37, 64, 101, 133, 188, 260]) await page.mouse.move(x, 60);
    await page.mouse.up();
    const values = await page.evaluate(() => events.filter(([name]) => name === 'change').map(([, payload]) => [payload._event.value, payload.field]));
    assert.deepEqual(values.map(([value]) => value), [20, 30, 50, 70, 100]);
    assert.ok(values.every(([, field]) => field === 'v'));
    await page.close();
  });
});

describe('assets and media elements', () => {
  it('fails a video that never loads after 5 seconds and a broken one at once', async () => {
    const page = await pages.open();
    await page.evaluate(() => makeRenderer());
    await page.clock.install();
    await page.clock.pauseAt(Date.now() + 1000);
    await page.evaluate(() => {
      window.stalled = renderer.loadAssets({ v: { source: 'url', url: '/never', type: 'video/mp4' } }).then(() => 'loaded', (error) => error.message);
    });
    await page.clock.runFor(4900);
    const early = await page.evaluate(() => Promise.race([window.stalled, Promise.resolve('pending')]));
    await page.clock.runFor(200);
    const stalled = await page.evaluate(() => window.stalled);
    const broken = await page.evaluate(() => renderer.loadAssets({ b: { source: 'url', url: '/missing.mp4', type: 'video/mp4' } }).then(() => 'loaded', (error) => error.message));
    const missingMap = await page.evaluate(() => renderer.loadAssets().catch((error) => error.message));
    assert.equal(early, 'pending');
    assert.equal(stalled, 'Timed out loading video asset "v".');
    assert.match(broken, /^Failed to load video asset "b" \(.+\)\.$/);
    assert.equal(missingMap, 'assetBufferMap is required');
    await page.close();
  });

  it('loads a font under its key and logs a font that fails without failing the load', async () => {
    const page = await pages.open();
    const logged = [];
    page.on('console', (message) => { if (message.type() === 'error') logged.push(message.text()); });
    const font = readFileSync('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf').toString('base64');
    const loaded = await page.evaluate(async (base64) => {
      await makeRenderer();
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      await renderer.loadAssets({
        'Story Face': { buffer: bytes.buffer, type: 'font/ttf' },
        Broken: { buffer: new Uint8Array([1, 2, 3]).buffer, type: 'application/font-woff' },
      });
      return [...document.fonts].map((face) => `${face.family}:${face.status}`).sort();
    }, font);
    assert.deepEqual(loaded, ['Story Face:loaded']);
    assert.ok(logged.some((text) => text.startsWith('Failed to load font Broken:')), logged.join('\n'));
    await page.close();
  });

  it('plays a sprite-sheet clip without a frame rate at 24 frames per second', async () => {
    const page = await pages.open();
    const seen = await page.evaluate(async () => {
      await makeRenderer();
      await renderer.loadAssets({
        sheet: await drawnAsset(20, 10, (context) => {
          context.fillStyle = 'red';
          context.fillRect(0, 0, 10, 10);
          context.fillStyle = 'blue';
          context.fillRect(10, 0, 10, 10);
        }),
      });
      const frame = (x) => ({ frame: { x, y: 0, w: 10, h: 10 }, sourceSize: { w: 10, h: 10 }, spriteSourceSize: { x: 0, y: 0, w: 10, h: 10 } });
      const walker = { id: 'walker', type: 'spritesheet-animation', x: 0, y: 0, width: 40, height: 40, src: 'sheet', atlas: { frames: { a: frame(0), b: frame(10) }, meta: { scale: '1' } }, clips: { run: ['a', 'b'] }, playback: { clip: 'run' } };
      renderer.render({ id: 'sheet-first', elements: [walker] });
      // A render that leaves the sheet alone while it is still being parsed.
      renderer.render({ id: 'sheet', elements: [walker, { id: 'dot', type: 'rect', x: 190, y: 0, width: 4, height: 4, fill: 'white' }] });
      await new Promise((resolve) => { setTimeout(resolve, 0); });
      step(1);
      const first = pixel(20, 20);
      step(35);
      const before = pixel(20, 20);
      step(10);
      return { first, before, after: pixel(20, 20), done: completions() };
    });
    assert.deepEqual(seen, { first: [255, 0, 0], before: [255, 0, 0], after: [0, 0, 255], done: ['sheet-first aborted', 'sheet'] });
    await page.close();
  });

  it('captures one nested element within the full frame', async () => {
    const page = await pages.open();
    const image = await page.evaluate(async () => {
      await makeRenderer();
      renderer.render({
        id: 'r',
        elements: [
          { id: 'wide', type: 'rect', x: 0, y: 0, width: 200, height: 120, fill: 'white' },
          { id: 'group', type: 'container', x: 10, y: 10, children: [{ id: 'a', type: 'rect', x: 0, y: 0, width: 20, height: 20, fill: 'red' }, { id: 'b', type: 'rect', x: 30, y: 0, width: 20, height: 20, fill: 'blue' }] },
        ],
      });
      const url = await renderer.extractBase64('b');
      const bitmap = await createImageBitmap(await (await fetch(url)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const at = (x, y) => [...context.getImageData(x, y, 1, 1).data];
      const missing = await renderer.extractBase64('nope').catch((error) => error.message);
      return { size: [bitmap.width, bitmap.height], b: at(50, 20), a: at(20, 20), wide: at(150, 100), missing, after: pixel(150, 100) };
    });
    assert.deepEqual(image.size, [200, 120]);
    assert.deepEqual(image.b, [0, 0, 255, 255]);
    assert.equal(image.a[3], 0);
    assert.equal(image.wide[3], 0);
    assert.equal(image.missing, "Element with label 'nope' not found");
    assert.deepEqual(image.after, [255, 255, 255]);
    await page.close();
  });
});

describe('text input element', () => {
  it('reports focus, changes and submit from the native field laid over the canvas and removes it with its container', async () => {
    const page = await pages.open();
    await page.evaluate(async () => {
      const plugins = graphics.applicationPlugins();
      await makeRenderer({ plugins: { ...plugins, elements: [...plugins.elements, graphics.inputPlugin] } });
      const field = { id: 'name', type: 'input', x: 10, y: 10, width: 150, height: 30, value: '', placeholder: 'Name', change: { payload: { field: 'name' } }, submit: { payload: { done: true } }, focusEvent: {} };
      renderer.render({ id: 'r', elements: [{ id: 'form', type: 'container', x: 0, y: 0, children: [field] }] });
    });
    await page.mouse.click(50, 25);
    await page.evaluate(() => step(16));
    await page.keyboard.type('Al');
    await page.evaluate(() => step(16));
    await page.keyboard.press('Enter');
    await page.evaluate(() => step(16));
    const sent = await page.evaluate(() => events.filter(([name]) => name !== 'renderComplete' && name !== 'selectionChange').map(([name, payload]) => [name, payload._event.value, payload.field ?? payload.done ?? null]));
    assert.deepEqual(sent, [['focus', '', null], ['change', 'Al', 'name'], ['submit', 'Al', true]]);
    const fieldsLeft = await page.evaluate(() => {
      renderer.render({ id: 'gone', elements: [] });
      return document.querySelectorAll('input, textarea').length;
    });
    assert.equal(fieldsLeft, 0, 'removing the container removes the native field of the input inside it');
    await page.close();
  });
});
