/* global makeRenderer, renderer, events, step, toneAsset -- page-side helpers of graphicsPage.mjs */
// Sound, keys and particles of the renderer in headless Chromium: gains on the real Web Audio graph (read
// through the stage's inspection), key bindings through hotkeys-js, and seeded particles drawn frame by frame.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startGraphicsPages } from './graphicsPage.mjs';

let pages;
before(async () => {
  pages = await startGraphicsPages();
});
after(() => pages?.close());

async function audioPage() {
  const page = await pages.open();
  await page.evaluate(async () => {
    await makeRenderer();
    await renderer.loadAssets({ a: toneAsset(3), b: toneAsset(3) });
    window.wait = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });
  });
  return page;
}

describe('audio stage', () => {
  it('plays a 50 % sound in a 50 % channel at a quarter of full gain', async () => {
    const page = await audioPage();
    const sound = await page.evaluate(async () => {
      renderer.render({ id: 'r', audio: [{ id: 'music', type: 'audio-channel', volume: 50, children: [{ id: 'song', type: 'sound', src: 'a', volume: 50, loop: true }] }] });
      await window.wait(100);
      return renderer.audioStage.inspect().sounds[0];
    });
    assert.equal(sound.gain * sound.channelGain, 0.25);
    assert.equal(sound.started, true);
    await page.close();
  });

  it('never starts a delayed sound removed before its delay ran out', async () => {
    const page = await audioPage();
    const state = await page.evaluate(async () => {
      renderer.render({ id: 'r1', audio: [{ id: 'late', type: 'sound', src: 'a', startDelayMs: 500 }, { id: 'now', type: 'sound', src: 'b' }] });
      await window.wait(200);
      renderer.render({ id: 'r2', audio: [{ id: 'now', type: 'sound', src: 'b' }] });
      await window.wait(600);
      return renderer.audioStage.inspect();
    });
    assert.deepEqual(state.started, ['now:b']);
    assert.deepEqual(state.sounds.map((sound) => sound.id), ['now']);
    await page.close();
  });

  it('fades the old sound out when a sound changes its src, and starts the new one', async () => {
    const page = await audioPage();
    const state = await page.evaluate(async () => {
      const exit = [{ id: 'fade', type: 'audioTransition', targetId: 'voice', properties: { volume: { exit: { to: 0, duration: 1000, easing: 'linear' } } } }];
      renderer.render({ id: 'r1', audio: [{ id: 'voice', type: 'sound', src: 'a' }], audioEffects: exit });
      await window.wait(50);
      renderer.render({ id: 'r2', audio: [{ id: 'voice', type: 'sound', src: 'b' }], audioEffects: exit });
      await window.wait(200);
      const during = renderer.audioStage.inspect();
      await window.wait(1200);
      return { during, after: renderer.audioStage.inspect() };
    });
    assert.deepEqual(state.during.exiting.map((entry) => entry.src), ['a']);
    const fading = state.during.exiting[0].gain;
    assert.ok(fading > 0 && fading < 1, `gain while fading: ${fading}`);
    assert.deepEqual(state.during.sounds.map((sound) => [sound.id, sound.src]), [['voice', 'b']]);
    assert.deepEqual(state.after.exiting, []);
    assert.deepEqual(state.after.started, ['voice:a', 'voice:b']);
    await page.close();
  });

  it('plays an interface sound once for each hover, also in quick succession', async () => {
    const page = await audioPage();
    await page.evaluate(() => {
      renderer.render({ id: 'r', elements: [{ id: 'button', type: 'rect', x: 0, y: 0, width: 50, height: 50, fill: 'red', hover: { soundSrc: 'a' }, click: { soundSrc: 'b', soundVolume: 50 } }] });
    });
    for (const x of [20, 100, 20, 100]) await page.mouse.move(x, 20);
    await page.mouse.click(20, 20);
    const played = await page.evaluate(() => {
      step(16);
      return renderer.audioStage.inspect().started.map((entry) => entry.replace(/^direct:ui-\d+:/, 'ui:'));
    });
    assert.deepEqual(played, ['ui:a', 'ui:a', 'ui:a', 'ui:b']);
    await page.close();
  });

  it('refuses malformed audio with the path of the fault', async () => {
    const page = await audioPage();
    const messages = await page.evaluate(() => [
      { audio: [{ id: 'x', type: 'sound', src: 'a' }, { id: 'x', type: 'sound', src: 'b' }] },
      { audio: [{ id: 'c', type: 'audio-channel', children: [{ id: 'd', type: 'audio-channel' }] }] },
      { audio: [{ id: 's', type: 'sound', src: 'a' }], audioEffects: [{ id: 'e', type: 'audioTransition', targetId: 'nope', properties: { volume: {} } }] },
      { audio: [{ id: 's', type: 'sound', src: 'a' }], audioEffects: [{ id: 'e', type: 'audioTransition', targetId: 's', properties: { volume: { enter: { from: 0, duration: 5, easing: 'linear', curve: 2 } } } }] },
    ].map((state) => {
      try {
        renderer.render({ id: 'x', ...state });
        return 'rendered';
      } catch (error) {
        return error.message;
      }
    }));
    assert.deepEqual(messages, [
      'Input error: duplicate audio render-state id "x" at audio[1].',
      'Input error: nested audio-channel nodes are not supported at audio[0].children[0].',
      'Input error: audioEffects[0].targetId "nope" does not resolve to an audio node.',
      'Input error: unsupported audio transition field "curve" at audioEffects[0].properties.volume.enter.',
    ]);
    await page.close();
  });
});

describe('keyboard', () => {
  const bindings = {
    'ctrl+s': { keydown: { payload: { action: 'save' } }, keyup: { payload: { action: 'saved' } } },
    space: { keydown: { payload: { action: 'next' } } },
  };

  it('sends one keydown while ctrl+s is held and one keyup on release', async () => {
    const page = await pages.open();
    await page.evaluate(async (keyboard) => {
      await makeRenderer();
      renderer.render({ id: 'r', global: { keyboard } });
    }, bindings);
    await page.keyboard.down('Control');
    await page.keyboard.down('s');
    await page.keyboard.down('s');
    await page.keyboard.down('s');
    await page.keyboard.up('s');
    await page.keyboard.up('Control');
    await page.keyboard.press('Space');
    const sent = await page.evaluate(() => events.filter(([name]) => name !== 'renderComplete'));
    assert.deepEqual(sent, [
      ['keydown', { _event: { key: 'ctrl+s' }, action: 'save' }],
      ['keyup', { _event: { key: 'ctrl+s' }, action: 'saved' }],
      ['keydown', { _event: { key: 'space' }, action: 'next' }],
    ]);
    await page.close();
  });

  it('fires a modifier-only shortcut once while held and again after a release', async () => {
    const page = await pages.open();
    await page.evaluate(async () => {
      await makeRenderer();
      renderer.render({ id: 'r', global: { keyboard: { shift: { keydown: { payload: { skip: true } }, keyup: { payload: { skip: false } } } } } });
    });
    await page.keyboard.down('Shift');
    await page.keyboard.down('Shift');
    await page.keyboard.up('Shift');
    await page.keyboard.down('Shift');
    await page.keyboard.up('Shift');
    const sent = await page.evaluate(() => events.filter(([name]) => name !== 'renderComplete').map(([name, payload]) => `${name}:${payload.skip}`));
    assert.deepEqual(sent, ['keydown:true', 'keyup:false', 'keydown:true', 'keyup:false']);
    await page.close();
  });

  it('sends nothing while typing into a field, also one inside a shadow root', async () => {
    const page = await pages.open();
    await page.evaluate(async (keyboard) => {
      await makeRenderer();
      renderer.render({ id: 'r', global: { keyboard } });
      const host = document.createElement('div');
      host.attachShadow({ mode: 'open' }).append(document.createElement('input'));
      const plain = document.createElement('textarea');
      plain.id = 'plain';
      document.body.append(host, plain);
      host.shadowRoot.querySelector('input').focus();
    }, bindings);
    await page.keyboard.type('a s');
    await page.keyboard.press('Control+s');
    await page.focus('#plain');
    await page.keyboard.type(' s');
    const sent = await page.evaluate(() => events.filter(([name]) => name !== 'renderComplete'));
    assert.deepEqual(sent, []);
    await page.close();
  });
});

describe('particles', () => {
  it('draws the same pixels for the same seed after the same fixed steps', async () => {
    const page = await pages.open();
    const shots = await page.evaluate(async () => {
      const snow = (seed) => ({
        id: 'snow', type: 'particles', x: 0, y: 0, width: 200, height: 120, seed,
        modules: {
          emission: { mode: 'continuous', rate: 40, maxActive: 200, particleLifetime: { min: 1, max: 3 }, source: { kind: 'rect', data: { x: 0, y: 0, width: 200, height: 10 } } },
          movement: { velocity: { kind: 'radial', speed: { min: 20, max: 60 }, angle: { min: 45, max: 135 } }, acceleration: { x: 5, y: 10 } },
          appearance: { texture: 'snowflake', alpha: { mode: 'curve', keys: [{ time: 0, value: 1 }, { time: 1, value: 0.2 }] } },
          bounds: { mode: 'recycle', source: 'area' },
        },
      });
      const shot = async (seed) => {
        await makeRenderer();
        renderer.render({ id: `p${seed}`, elements: [snow(seed)] });
        step(1000 / 30, 45);
        const image = await renderer.extractBase64();
        renderer.destroy();
        return image;
      };
      return [await shot(42), await shot(42), await shot(43)];
    });
    assert.equal(shots[0], shots[1]);
    assert.notEqual(shots[0], shots[2]);
    await page.close();
  });
});
