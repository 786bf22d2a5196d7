// Overlays and the richer composites of the interface kit in headless Chromium: Escape and stacked overlays,
// carousel, page outline, tag select, popover input and waveform.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { uiSession } from './uiSession.mjs';

const { openKit } = uiSession();

test('Escape closes only the topmost overlay: the popover opened from a dialog, then the dialog', async () => {
  const { page, errors } = await openKit();
  await page.evaluate(async () => {
    const dialog = window.put(document.body, 'lmcr-dialog', { open: '' });
    const content = window.put(dialog, 'lmcr-view', { slot: 'content' });
    const opener = window.put(content, 'lmcr-button', { id: 'opener' }, {}, 'Pick');
    const popover = window.put(content, 'lmcr-popover', { x: '100', y: '100' });
    window.put(popover, 'lmcr-text', { slot: 'content' }, {}, 'Choices');
    window.seen = [];
    for (const overlay of [dialog, popover]) {
      overlay.addEventListener('close', (event) => {
        if (event.target !== overlay) return;
        window.seen.push(overlay.localName);
        overlay.removeAttribute('open');
      });
    }
    opener.addEventListener('click', () => popover.setAttribute('open', ''));
    await window.settle();
  });
  await page.locator('#opener button').click();
  const open = () => page.evaluate(() => ['lmcr-dialog', 'lmcr-popover'].filter((tag) => document.querySelector(tag).hasAttribute('open')));
  assert.deepEqual(await open(), ['lmcr-dialog', 'lmcr-popover']);
  await page.keyboard.press('Escape');
  assert.deepEqual(await open(), ['lmcr-dialog']);
  await page.keyboard.press('Escape');
  assert.deepEqual(await open(), []);
  await page.keyboard.press('Escape');
  assert.deepEqual(await page.evaluate(() => window.seen), ['lmcr-popover', 'lmcr-dialog']);
  assert.deepEqual(errors, []);
});

test('carousel: arrows and pager follow the slide in view; the index attribute scrolls there', async () => {
  const { page } = await openKit();
  await page.evaluate(async () => {
    const carousel = window.put(document.body, 'lmcr-carousel', { w: '300', sw: '300', nav: '', pager: '', sbh: 'instant', snap: '' });
    ['One', 'Two', 'Three'].forEach((label) => window.put(carousel, 'lmcr-view', { h: '80', bgc: 'mu' }, {}, label));
    window.indexes = [];
    carousel.addEventListener('index-change', (event) => window.indexes.push(event.detail.index));
    await window.settle();
  });
  const controls = () => page.evaluate(() => {
    const root = document.querySelector('lmcr-carousel').shadowRoot;
    return {
      prev: root.querySelector('.prev').hidden,
      next: root.querySelector('.next').hidden,
      dots: [...root.querySelectorAll('.dot')].map((dot) => dot.classList.contains('current')),
    };
  });
  assert.deepEqual(await controls(), { prev: true, next: false, dots: [true, false, false] });
  await page.locator('lmcr-carousel .next').click();
  await page.waitForFunction(() => window.indexes.length === 1);
  assert.deepEqual(await controls(), { prev: false, next: false, dots: [false, true, false] });
  await page.evaluate(() => document.querySelector('lmcr-carousel').setAttribute('index', '2'));
  await page.waitForFunction(() => window.indexes.length === 2);
  assert.deepEqual(await controls(), { prev: false, next: true, dots: [false, false, true] });
  await page.locator('lmcr-carousel .dot').first().click();
  await page.waitForFunction(() => window.indexes.length === 3);
  assert.deepEqual(await page.evaluate(() => window.indexes), [1, 2, 0]);
});

test('page outline: lists the target headings as text, follows added ones, scrolls the container on a click', async () => {
  const { page } = await openKit();
  await page.evaluate(async () => {
    const container = window.put(document.body, 'div', { id: 'scroller', style: 'height: 200px; overflow: auto' });
    const article = window.put(container, 'div', { id: 'article' });
    window.put(article, 'h1', {}, {}, 'Intro');
    window.put(article, 'div', { style: 'height: 600px' });
    window.put(article, 'h2', { id: 'cast' }, {}, 'Cast "<b>x</b>"');
    window.put(article, 'div', { style: 'height: 600px' });
    window.put(document.body, 'lmcr-page-outline', { 'target-id': 'article', 'scroll-container-id': 'scroller', 'offset-top': '20' });
    await window.settle();
  });
  const labels = () => page.evaluate(() => [...document.querySelector('lmcr-page-outline').shadowRoot.querySelectorAll('.heading')]
    .map((node) => [node.textContent, getComputedStyle(node).paddingLeft]));
  assert.deepEqual(await labels(), [['Intro', '0px'], ['Cast "<b>x</b>"', '8px']]);
  await page.evaluate(async () => {
    const article = document.getElementById('article');
    window.put(article, 'h3', { id: 'end' }, {}, 'Credits');
    window.put(article, 'div', { style: 'height: 600px' });
    await window.settle();
  });
  assert.deepEqual((await labels()).map(([label]) => label), ['Intro', 'Cast "<b>x</b>"', 'Credits']);
  await page.evaluate(() => document.querySelector('lmcr-page-outline').addEventListener('onItemClick', (event) => { window.clicked = event.detail; }));
  await page.locator('lmcr-page-outline .heading').nth(1).click();
  await page.waitForFunction(() => {
    const scroller = document.getElementById('scroller');
    const offset = document.getElementById('cast').getBoundingClientRect().top - scroller.getBoundingClientRect().top;
    return Math.abs(offset - 20) < 1;
  });
  assert.deepEqual(await page.evaluate(() => window.clicked), { index: 1, id: 'cast', label: 'Cast "<b>x</b>"' });
  assert.equal(await page.evaluate(() => document.querySelectorAll('b').length), 0);
});

test('tag select: tags by label, removing one, choosing in the popover and the draft methods', async () => {
  const { page } = await openKit();
  await page.evaluate(async () => {
    const options = [{ label: 'Hero "A"', value: 1 }, { label: 'Villain', value: 2 }, { label: 'Guide', value: 3 }];
    const select = window.put(document.body, 'lmcr-tag-select', { 'data-testid': 'cast' }, { options, selectedValues: [1, 2] });
    window.events = [];
    for (const type of ['value-change', 'draft-value-change', 'open-change']) {
      select.addEventListener(type, (event) => {
        window.events.push([type, event.detail.values ?? event.detail.open]);
        if (type === 'value-change') select.selectedValues = event.detail.values;
      });
    }
    await window.settle();
  });
  const tags = () => page.evaluate(() => [...document.querySelector('lmcr-tag-select').shadowRoot.querySelectorAll('lmcr-tag')].map((tag) => tag.textContent));
  assert.deepEqual(await tags(), ['Hero "A"', 'Villain']);
  await page.locator('lmcr-tag-select lmcr-tag').first().locator('.remove').click();
  await page.waitForFunction(() => document.querySelector('lmcr-tag-select').shadowRoot.querySelectorAll('lmcr-tag').length === 1);
  assert.deepEqual(await tags(), ['Villain']);
  await page.locator('lmcr-tag-select #trigger').click({ position: { x: 200, y: 10 } });
  await page.locator('lmcr-tag-select .option').nth(2).click();
  await page.evaluate(() => document.querySelector('lmcr-tag-select').appendDraftSelectedValue({ value: 1, keepOpen: true }));
  await page.locator('lmcr-tag-select #apply button').click();
  await page.waitForFunction(() => document.querySelector('lmcr-tag-select').shadowRoot.querySelectorAll('lmcr-tag').length === 3);
  assert.deepEqual(await tags(), ['Villain', 'Guide', 'Hero "A"']);
  assert.deepEqual(await page.evaluate(() => window.events), [
    ['value-change', [2]], ['open-change', true], ['draft-value-change', [2, 3]], ['open-change', false], ['value-change', [2, 3, 1]],
  ]);
});

test('popover input: opens focused on the value, Enter saves the typed text', async () => {
  const { page } = await openKit();
  await page.evaluate(async () => {
    const input = window.put(document.body, 'lmcr-popover-input', {}, { value: 'Old name', label: 'Name', autoFocus: true });
    input.addEventListener('value-change', (event) => {
      window.saved = event.detail.value;
      input.value = event.detail.value;
    });
    await window.settle();
  });
  await page.locator('lmcr-popover-input #trigger').click();
  await page.waitForFunction(() => document.querySelector('lmcr-popover-input').shadowRoot.querySelector('lmcr-input').shadowRoot.activeElement !== null);
  await page.keyboard.press('Control+A');
  await page.keyboard.type('New <i>name</i>');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.saved !== undefined);
  const result = await page.evaluate(async () => {
    await window.settle();
    const root = document.querySelector('lmcr-popover-input').shadowRoot;
    return { saved: window.saved, shown: root.querySelector('#trigger').textContent, open: root.querySelector('lmcr-popover').hasAttribute('open') };
  });
  assert.deepEqual(result, { saved: 'New <i>name</i>', shown: 'New <i>name</i>', open: false });
});

test('waveform: the canvas takes the box size; bars of a / 255 x 85 % with a 20 % gap on "#1a1a1a"', async () => {
  const { page } = await openKit();
  const result = await page.evaluate(async () => {
    const wave = window.put(document.body, 'lmcr-waveform', {}, { w: '200', h: '100', waveformData: [255, 0, 51, 255] });
    const loading = window.put(document.body, 'lmcr-waveform', {}, { isLoading: true });
    await window.settle();
    await window.settle();
    const canvas = wave.shadowRoot.querySelector('canvas');
    const context = canvas.getContext('2d');
    const pixel = (x, y) => [...context.getImageData(x, y, 1, 1).data.slice(0, 3)];
    return {
      size: [canvas.width, canvas.height],
      defaultSize: [loading.shadowRoot.querySelector('canvas').width, loading.shadowRoot.querySelector('canvas').height],
      loading: loading.shadowRoot.textContent.includes('Loading'),
      background: pixel(1, 1),
      barTop: [pixel(20, 6), pixel(20, 9)],
      gap: pixel(45, 30),
      silent: pixel(75, 30),
      small: [pixel(120, 40), pixel(120, 45)],
      centre: pixel(45, 50),
    };
  });
  assert.deepEqual(result.size, [200, 100]);
  assert.deepEqual(result.defaultSize, [250, 150]);
  assert.equal(result.loading, true);
  assert.deepEqual(result.background, [26, 26, 26]);
  // A full bar runs from 7.5 to 92.5: above it the background, inside it the dark end of the gradient.
  assert.deepEqual(result.barTop[0], [26, 26, 26]);
  assert.ok(result.barTop[1][0] > 60 && result.barTop[1][0] < 100, `bar top ${result.barTop[1]}`);
  assert.deepEqual(result.gap, [26, 26, 26]);
  assert.deepEqual(result.silent, [26, 26, 26]);
  // 51 / 255 x 85 = 17: from 41.5 to 58.5.
  assert.deepEqual(result.small[0], [26, 26, 26]);
  assert.ok(result.small[1][0] > 120, `small bar ${result.small[1]}`);
  // The white line at 10 % lifts the background at the centre row.
  assert.ok(result.centre[0] > 40 && result.centre[0] < 60, `centre ${result.centre}`);
});

test('a slider with a number box in a form shows its default at once and each value handed later', async () => {
  const { page } = await openKit();
  const shown = () => page.evaluate(async () => {
    await window.settle();
    const slider = document.querySelector('lmcr-form').shadowRoot.querySelector('lmcr-slider-input');
    return slider.shadowRoot.querySelector('lmcr-input-number').value;
  });
  await page.evaluate(async () => {
    const definition = { fields: [{ name: 'size', type: 'slider-with-input', label: 'Size', min: 1, max: 100 }] };
    window.form = window.put(document.body, 'lmcr-form', {}, { form: definition, defaultValues: { size: 42 } });
    await window.settle();
  });
  assert.equal(String(await shown()), '42');
  await page.evaluate(() => { window.form.defaultValues = { size: 7 }; });
  assert.equal(String(await shown()), '7');
});

test('a form keeps what was typed when its page hands the definition anew, and starts over on new defaults', async () => {
  const { page } = await openKit();
  const definition = (extra = []) => ({
    fields: [{ name: 'name', type: 'input-text', label: 'Name' }, ...extra],
    actions: { buttons: [{ id: 'submit', label: 'Create' }] },
  });
  await page.evaluate(async (form) => {
    window.form = window.put(document.body, 'lmcr-form', {}, { form, defaultValues: { name: '', note: 'n' } });
    window.form.addEventListener('form-action', (event) => { window.sent = event.detail.values; });
    await window.settle();
  }, definition());
  await page.locator('lmcr-form lmcr-input input').fill('v1');
  const submitted = async () => {
    await page.evaluate(() => window.settle());
    await page.locator('lmcr-form lmcr-button').click();
    return page.evaluate(() => window.sent);
  };
  const cases = [
    ['an equal definition', definition(), undefined, { name: 'v1' }],
    ['a definition with a new field', definition([{ name: 'note', type: 'input-text', label: 'Note' }]), undefined, { name: 'v1', note: 'n' }],
    ['new defaults', definition(), { name: 'v2' }, { name: 'v2' }],
  ];
  for (const [label, form, defaults, expected] of cases) {
    await page.evaluate(({ form, defaults }) => {
      window.form.form = form;
      if (defaults) window.form.defaultValues = defaults;
    }, { form, defaults });
    assert.deepEqual(await submitted(), expected, label);
  }
});

test('a form select keeps its value when marked not clearable; any other can be cleared', async () => {
  const { page } = await openKit();
  const options = [{ value: '1920x1080', label: '1920x1080' }, { value: '1280x720', label: '1280x720' }];
  await page.evaluate(async (choices) => {
    const definition = {
      fields: [
        { name: 'kept', type: 'select', label: 'Kept', clearable: false, options: choices },
        { name: 'free', type: 'select', label: 'Free', options: choices },
      ],
      actions: { buttons: [{ id: 'submit', label: 'Create' }] },
    };
    window.form = window.put(document.body, 'lmcr-form', {}, { form: definition, defaultValues: { kept: '1920x1080', free: '1920x1080' } });
    window.form.addEventListener('form-action', (event) => { window.sent = event.detail.values; });
    await window.settle();
  }, options);
  const select = (field) => page.locator(`lmcr-form [data-field="${field}"]`);
  const cases = [
    { field: 'kept', clearable: false, submitted: '1920x1080' },
    { field: 'free', clearable: true, submitted: null },
  ];
  for (const { field, clearable, submitted } of cases) {
    assert.equal(await select(field).locator('#clear').count(), clearable ? 1 : 0, field);
    if (clearable) await select(field).locator('#clear').click();
    await page.evaluate(() => window.settle());
    await page.locator('lmcr-form lmcr-button').click();
    assert.equal((await page.evaluate(() => window.sent))[field], submitted, field);
  }
});
