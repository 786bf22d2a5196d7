/* global makeRenderer, renderer, pixel, step, drawnAsset, solidAsset, completions, shownText -- page-side helpers of graphicsPage.mjs */
// Animations of the renderer in headless Chromium: manual playback at set times, completion and abort of
// renders, persistent transitions across renders and the transition masks the runtime data carries.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startGraphicsPages } from './graphicsPage.mjs';

let pages;
before(async () => {
  pages = await startGraphicsPages();
});
after(() => pages?.close());

describe('animations', () => {
  it('shows a fade half-way at 250 of 500 ms in manual mode and completes it at 600', async () => {
    const page = await pages.open();
    const result = await page.evaluate(async () => {
      const done = completions;
      await makeRenderer({ animationPlaybackMode: 'manual' });
      renderer.render({
        id: 'fade',
        elements: [{ id: 'box', type: 'rect', x: 0, y: 0, width: 200, height: 120, fill: 'white' }],
        animations: [{ id: 'in', targetId: 'box', type: 'update', tween: { alpha: { initialValue: 0, keyframes: [{ value: 1, duration: 500 }] } } }],
      });
      const start = { color: pixel(50, 50)[0], done: done() };
      renderer.setAnimationTime(250);
      const half = { color: pixel(50, 50)[0], done: done() };
      renderer.setAnimationTime(600);
      const end = { color: pixel(50, 50)[0], done: done() };
      const refused = ['fast', Number.NaN].map((value) => {
        try {
          if (value === 'fast') renderer.setAnimationPlaybackMode(value);
          else renderer.setAnimationTime(value);
          return 'accepted';
        } catch (error) {
          return error.message;
        }
      });
      return { start, half, end, refused };
    });
    assert.deepEqual(result.start, { color: 0, done: [] });
    assert.ok(Math.abs(result.half.color - 128) <= 3, `half-way colour ${result.half.color}`);
    assert.deepEqual(result.half.done, []);
    assert.deepEqual(result.end, { color: 255, done: ['fade'] });
    assert.deepEqual(result.refused, ['Invalid animation playback mode "fast". Expected "auto" or "manual".', 'Animation time must be a finite number.']);
    await page.close();
  });

  it('completes renders, reports an interrupted one as aborted and runs relative keyframes', async () => {
    const page = await pages.open();
    const result = await page.evaluate(async () => {
      const done = completions;
      await makeRenderer();
      const box = { id: 'box', type: 'rect', x: 0, y: 0, width: 20, height: 20, fill: 'white' };
      const slide = { id: 'slide', targetId: 'box', type: 'update', tween: { x: { keyframes: [{ value: 100, duration: 500 }, { value: 50, duration: 500, relative: true }] } } };
      renderer.render({ id: 'r1', elements: [box], animations: [slide] });
      step(100, 5);
      const halfway = renderer.findElementByLabel('box').x;
      step(100, 5);
      const end = renderer.findElementByLabel('box').x;
      const afterSlide = done();
      renderer.render({ id: 'r2', elements: [{ ...box, fill: 'red' }], animations: [{ ...slide, id: 'slide-2' }] });
      step(100, 2);
      renderer.render({ id: 'r3', elements: [{ ...box, fill: 'blue' }] });
      renderer.render({ id: 'r4', elements: [{ ...box, fill: 'lime' }], animations: [{ id: 'empty', targetId: 'box', type: 'update', tween: {} }, { id: 'none', targetId: 'box', type: 'update', tween: { alpha: { keyframes: [] } } }] });
      return { halfway, end, afterSlide, all: done() };
    });
    assert.equal(result.halfway, 100);
    assert.equal(result.end, 150);
    assert.deepEqual(result.afterSlide, ['r1']);
    assert.deepEqual(result.all, ['r1', 'r2 aborted', 'r3', 'r4']);
    await page.close();
  });

  it('refuses an unordered mask sequence and mixed animation types on one element', async () => {
    const page = await pages.open();
    const messages = await page.evaluate(async () => {
      await makeRenderer();
      const box = { id: 'box', type: 'rect', x: 0, y: 0, width: 20, height: 20, fill: 'white' };
      const frames = [{ texture: 'a', at: 0 }, { texture: 'b', at: 0.6 }, { texture: 'c', at: 0.4 }, { texture: 'd', at: 1 }];
      const states = [
        { animations: [{ id: 't', targetId: 'box', type: 'transition', mask: { kind: 'sequence', frames } }] },
        { animations: [{ id: 't', targetId: 'box', type: 'transition', mask: { kind: 'sequence', texture: 'a', frames } }] },
        { animations: [{ id: 'u', targetId: 'box', type: 'update', tween: { alpha: { auto: { duration: 5 } } } }, { id: 't', targetId: 'box', type: 'transition', next: { tween: {} } }] },
        { animations: [{ id: 'u', targetId: 'box', type: 'update', tween: { width: { keyframes: [] } } }] },
        { animations: [{ id: 'u', targetId: 'box', type: 'update', tween: { x: { keyframes: [{ value: 1, duration: 5, easing: 'wobble' }] } } }] },
      ];
      return states.map((state) => {
        try {
          renderer.render({ id: 'x', elements: [box], ...state });
          return 'rendered';
        } catch (error) {
          return error.message.slice(0, 90);
        }
      });
    });
    assert.deepEqual(messages, [
      'animations[0].mask.frames must be sorted by ascending unique at values.',
      'animations[0].mask.texture is not valid for sequence masks. Use animations[0].mask.frames[',
      'Animations targeting "box" cannot mix update and transition types in the same state.',
      'animations[0].tween.width is not a supported animation property.',
      'animations[0].tween.x.keyframes[0].easing must be one of: linear, easeInQuad, easeOutQuad,',
    ]);
    await page.close();
  });
});

describe('transitions', () => {
  const fadeIn = (id, persistent) => ({
    id, targetId: 'box', type: 'transition', playback: { continuity: persistent ? 'persistent' : 'render' },
    next: { tween: { alpha: { initialValue: 0, keyframes: [{ value: 1, duration: 1000 }] } } },
  });

  it('keeps persistent transitions and updates running through a render and restarts a render-bound one', async () => {
    const page = await pages.open();
    const result = await page.evaluate(async ([persistent, bound, pulse]) => {
      await makeRenderer();
      const box = { id: 'box', type: 'rect', x: 0, y: 0, width: 100, height: 100, fill: 'white' };
      const other = (fill) => ({ id: 'other', type: 'rect', x: 150, y: 0, width: 20, height: 20, fill });
      const run = (animation) => {
        renderer.render({ id: 'a', elements: [box, other('red')], animations: [animation] });
        step(100, 4);
        renderer.render({ id: 'b', elements: [box, other('blue')], animations: [animation] });
        const atRender = pixel(50, 50)[0];
        step(100, 2);
        const level = pixel(50, 50)[0];
        renderer.render({ id: 'clear', elements: [] });
        return [atRender, level];
      };
      return { persistent: run(persistent), bound: run(bound), pulse: run(pulse) };
    }, [fadeIn('p', true), fadeIn('b', false), {
      id: 'pulse', targetId: 'box', type: 'update', playback: { continuity: 'persistent' },
      tween: { alpha: { initialValue: 0, keyframes: [{ value: 1, duration: 1000 }] } },
    }]);
    const near = ([atRender, level], expected) => Math.abs(atRender - expected[0]) <= 4 && Math.abs(level - expected[1]) <= 4;
    assert.ok(near(result.persistent, [102, 153]), `persistent transition at 400 and 600 ms: ${result.persistent}`);
    assert.ok(near(result.bound, [0, 51]), `restarted transition at 0 and 200 ms: ${result.bound}`);
    assert.ok(near(result.pulse, [102, 153]), `persistent update at 400 and 600 ms: ${result.pulse}`);
    await page.close();
  });

  it('starts the update animations inside a transitioned element when the transition ends', async () => {
    const page = await pages.open();
    const seen = await page.evaluate(async () => {
      await makeRenderer();
      const dot = { id: 'dot', type: 'rect', x: 0, y: 0, width: 20, height: 20, fill: 'white' };
      renderer.render({
        id: 'r',
        elements: [{ id: 'group', type: 'container', x: 0, y: 0, children: [dot] }],
        animations: [
          { id: 'in', targetId: 'group', type: 'transition', next: { tween: { alpha: { initialValue: 0, keyframes: [{ value: 1, duration: 200 }] } } } },
        ],
      });
      renderer.render({
        id: 'r2',
        elements: [{ id: 'group', type: 'container', x: 0, y: 0, children: [{ ...dot, fill: 'red' }] }],
        animations: [
          { id: 'in', targetId: 'group', type: 'transition', next: { tween: { alpha: { initialValue: 0, keyframes: [{ value: 1, duration: 200 }] } } } },
          { id: 'fade', targetId: 'dot', type: 'update', tween: { alpha: { initialValue: 0, keyframes: [{ value: 1, duration: 400 }] } } },
        ],
      });
      const alpha = () => renderer.findElementByLabel('dot').alpha;
      step(100, 2);
      const atEnd = alpha();
      step(100, 2);
      const later = alpha();
      const pending = completions();
      step(100, 3);
      return { atEnd, later, pending, done: completions() };
    });
    assert.deepEqual(seen, { atEnd: 0, later: 0.5, pending: ['r aborted'], done: ['r aborted', 'r2'] });
    await page.close();
  });

  it('draws the single, sequence and composite masks of the runtime data', async () => {
    const page = await pages.open();
    const result = await page.evaluate(async () => {
      await makeRenderer({ animationPlaybackMode: 'manual' });
      const fill = (css, draw) => drawnAsset(100, 100, (context) => {
        context.fillStyle = 'black';
        context.fillRect(0, 0, 100, 100);
        context.fillStyle = css;
        draw(context);
      });
      await renderer.loadAssets({
        black: await fill('white', () => {}),
        left: await fill('white', (context) => context.fillRect(0, 0, 50, 100)),
        top: await fill('white', (context) => context.fillRect(0, 0, 100, 50)),
        white: await fill('white', (context) => context.fillRect(0, 0, 100, 100)),
      });
      const progress = { initialValue: 0, keyframes: [{ duration: 1000, value: 1, easing: 'linear' }] };
      const masks = {
        single: { kind: 'single', texture: 'left', channel: 'red', invert: true, softness: 0.08, progress },
        sequence: { kind: 'sequence', textures: ['black', 'left', 'white'], channel: 'red', invert: false, sample: 'step', softness: 0.08, progress },
        composite: { kind: 'composite', items: [{ texture: 'left', channel: 'red', invert: false }, { texture: 'top', channel: 'red', invert: false }], combine: 'max', softness: 0.08, progress },
        added: { kind: 'composite', items: [{ texture: 'left', channel: 'red', invert: false }, { texture: 'top', channel: 'red', invert: false }], combine: 'add', softness: 0.08, progress },
      };
      const box = (fill) => ({ id: 'box', type: 'rect', x: 0, y: 0, width: 100, height: 100, fill });
      const seen = {};
      for (const [name, mask] of Object.entries(masks)) {
        renderer.setAnimationTime(0);
        renderer.render({ id: `${name}-old`, elements: [box('red')] });
        renderer.render({ id: name, elements: [box('blue')], animations: [{ id: name, targetId: 'box', type: 'transition', mask }] });
        renderer.setAnimationTime(600);
        seen[name] = { topLeft: pixel(25, 25), topRight: pixel(75, 25), bottomLeft: pixel(25, 75), bottomRight: pixel(75, 75) };
        renderer.setAnimationTime(1000);
        seen[name].end = pixel(75, 75);
        renderer.render({ id: 'clear', elements: [] });
      }
      return seen;
    });
    const red = [255, 0, 0];
    const blue = [0, 0, 255];
    assert.deepEqual(result.sequence, { topLeft: blue, topRight: red, bottomLeft: blue, bottomRight: red, end: blue });
    assert.deepEqual(result.single, { topLeft: red, topRight: blue, bottomLeft: red, bottomRight: blue, end: blue });
    assert.deepEqual(result.composite, { topLeft: blue, topRight: blue, bottomLeft: blue, bottomRight: red, end: blue });
    assert.deepEqual(result.added, result.composite);
    await page.close();
  });
});

describe('text reveal', () => {
  const words = (content, extra = {}) => ({ id: 'words', type: 'text-revealing', x: 0, y: 0, width: 200, content, speed: 0, textStyle: { fill: 'white' }, ...extra });

  it('types 10 characters a second at speed 0 and shows everything at speed 100', async () => {
    const page = await pages.open();
    const seen = await page.evaluate(async (elements) => {
      await makeRenderer();
      renderer.render({ id: 'slow', elements: [elements.slow] });
      const start = shownText('words');
      step(50, 5);
      const quarter = shownText('words');
      const pending = completions();
      step(50, 10);
      const end = shownText('words');
      renderer.render({ id: 'fast', elements: [elements.fast] });
      return { start, quarter, pending, end, fast: shownText('words'), done: completions() };
    }, { slow: words('abcdef'), fast: words('ghijkl', { speed: 100 }) });
    assert.deepEqual(seen, { start: 'a', quarter: 'abc', pending: [], end: 'abcdef', fast: 'ghijkl', done: ['slow', 'fast'] });
    await page.close();
  });

  it('shows the revealing indicator after the last character and the complete one at the end', async () => {
    const page = await pages.open();
    const seen = await page.evaluate(async (element) => {
      await makeRenderer();
      await renderer.loadAssets({ dot: await solidAsset(8, 8, 'red'), done: await solidAsset(8, 8, 'blue') });
      const find = (colour) => {
        for (let y = 0; y < 40; y += 2) for (let x = 0; x < 120; x += 2) if (pixel(x, y).join() === colour) return x;
        return null;
      };
      renderer.render({ id: 'talk', elements: [element] });
      const revealing = { red: find('255,0,0'), blue: find('0,0,255') };
      step(100, 10);
      return { revealing, complete: { red: find('255,0,0'), blue: find('0,0,255') } };
    }, words('WWWW', { indicator: { revealing: { src: 'dot', width: 8, height: 8 }, complete: { src: 'done', width: 8, height: 8 }, offset: 12 } }));
    assert.ok(seen.revealing.red !== null && seen.revealing.blue === null, JSON.stringify(seen));
    assert.ok(seen.complete.red === null && seen.complete.blue > seen.revealing.red, JSON.stringify(seen));
    await page.close();
  });

  it('wipes a line in from the left and completes when it is all shown', async () => {
    const page = await pages.open();
    const seen = await page.evaluate(async (element) => {
      await makeRenderer();
      const lit = (x0, x1) => {
        for (let x = x0; x < x1; x += 1) for (let y = 2; y < 28; y += 2) if (pixel(x, y)[0] > 128) return true;
        return false;
      };
      renderer.render({ id: 'wipe', elements: [element] });
      const start = [lit(0, 40), lit(90, 130)];
      step(50, 6);
      const middle = [lit(0, 40), lit(90, 130)];
      const pending = completions();
      step(50, 20);
      return { start, middle, pending, end: [lit(0, 40), lit(90, 130)], done: completions() };
    }, words('MMMMMM', { revealEffect: 'softWipe', textStyle: { fill: 'white', fontSize: 24 } }));
    assert.deepEqual(seen, { start: [false, false], middle: [true, false], pending: [], end: [true, true], done: ['wipe'] });
    await page.close();
  });

  it('carries a running typewriter into a render that keeps the text and restarts a changed one', async () => {
    const page = await pages.open();
    const seen = await page.evaluate(async (elements) => {
      await makeRenderer();
      const badge = (fill) => ({ id: 'badge', type: 'rect', x: 180, y: 0, width: 10, height: 10, fill });
      renderer.render({ id: 'r1', elements: [elements.first, badge('red')] });
      step(50, 5);
      renderer.render({ id: 'r2', elements: [elements.first, badge('blue')] });
      const kept = shownText('words');
      step(50, 2);
      const continued = shownText('words');
      renderer.render({ id: 'r3', elements: [elements.second, badge('blue')] });
      const restarted = shownText('words');
      step(100, 10);
      return { kept, continued, restarted, done: completions() };
    }, { first: words('abcdef'), second: words('uvwxyz', { initialRevealedCharacters: 3 }) });
    assert.deepEqual(seen, { kept: 'abc', continued: 'abcd', restarted: 'uvw', done: ['r1 aborted', 'r2 aborted', 'r3'] });
    await page.close();
  });
});
