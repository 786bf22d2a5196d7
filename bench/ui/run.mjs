// Component framework benchmark in headless Chromium: 1,000 cards (an image, two texts and a child component
// handed its card object), first render and re-render after one card's `selected` flips. Beside it, in the
// same page, snabbdom patches the same virtual nodes written by hand. Goals: a re-render within one 60 Hz
// frame (16.7 ms) and within 2 times the hand-written patch.
// Run: node bench/ui/run.mjs
import { launchBrowser } from '../../tests/browser/browser.mjs';
import { startUiServer } from '../../tests/browser/uiServer.mjs';

const CARDS = 1000;
const FIRST_ROUNDS = 7;
const RERENDER_ROUNDS = 60;

async function measure(page) {
  return page.evaluate(async ({ count, firstRounds, rerenderRounds }) => {
    const { createComponentElement } = await import('/web/ui/framework/createComponentElement.js');
    const { parse } = await import('/web/tovaro/index.js');
    const { attributesModule, classModule, eventListenersModule, h, init, propsModule, styleModule } = await import('snabbdom');
    const median = (times) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
    const IMAGE = 'data:image/gif;base64,R0lGODlhAQABAAAAACw=';
    const makeCards = () => Array.from({ length: count }, (_, i) => ({
      id: `c${i}`, image: IMAGE, title: `Card ${i}`, subtitle: `resource ${i}.png`, selected: false,
    }));

    customElements.define('bench-child', createComponentElement({
      schema: { componentName: 'bench-child', propsSchema: { properties: { item: {} } } },
      view: { template: parse([{ 'span class=child': '${name}' }]) },
      store: { selectViewData: ({ props }) => ({ name: props.item?.title }) },
      handlers: {},
    }));
    customElements.define('bench-cards', createComponentElement({
      schema: { componentName: 'bench-cards' },
      view: {
        template: parse([{ 'div class=cards': [{ '$for card in cards': [{ 'div class=card data-selected=${card.selected}': [
          { 'img :src=${card.image}': [] },
          { 'span class=title': '${card.title}' },
          { 'span class=subtitle': '${card.subtitle}' },
          { 'bench-child :item=${card}': [] },
        ] }] }] }]),
      },
      store: {
        createInitialState: () => ({ cards: makeCards() }),
        selectViewData: ({ state }) => state,
        toggle: ({ state }, { index }) => { state.cards[index].selected = !state.cards[index].selected; },
      },
      handlers: {},
    }));

    // The same tree by hand: snabbdom with the same modules, keys and data.
    const patch = init([classModule, propsModule, attributesModule, styleModule, eventListenersModule]);
    const handTree = (cards) => h('div', { style: { display: 'contents' } }, [h('div', { key: 'cards', class: { cards: true } }, cards.map((card, i) =>
      h('div', { key: `div-0.${i}`, class: { card: true }, attrs: { 'data-selected': String(card.selected) } }, [
        h('img', { key: 'img', props: { src: card.image } }),
        h('span', { key: 'title', class: { title: true } }, card.title),
        h('span', { key: 'subtitle', class: { subtitle: true } }, card.subtitle),
        h('bench-child', { key: 'child', props: { item: card } }),
      ])))]);

    const time = (fn) => {
      const start = performance.now();
      fn();
      return performance.now() - start;
    };
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

    const ours = { first: [], rerender: [] };
    const hand = { first: [], rerender: [] };
    for (let round = 0; round < firstRounds; round += 1) {
      const element = document.createElement('bench-cards');
      ours.first.push(time(() => document.body.append(element)));
      element.remove();
      const host = document.body.appendChild(document.createElement('div'));
      const root = host.attachShadow({ mode: 'open' });
      const target = root.appendChild(document.createElement('div'));
      const cards = makeCards();
      hand.first.push(time(() => patch(target, handTree(cards))));
      host.remove();
      await frame();
    }

    const element = document.body.appendChild(document.createElement('bench-cards'));
    const host = document.body.appendChild(document.createElement('div'));
    const target = host.attachShadow({ mode: 'open' }).appendChild(document.createElement('div'));
    let cards = makeCards();
    let vnode = patch(target, handTree(cards));
    await frame();
    for (let round = 0; round < rerenderRounds; round += 1) {
      const index = (round * 37) % count;
      ours.rerender.push(time(() => {
        element.store.toggle({ index });
        element.render();
      }));
      hand.rerender.push(time(() => {
        cards = cards.map((card, i) => (i === index ? { ...card, selected: !card.selected } : card));
        vnode = patch(vnode, handTree(cards));
      }));
      await frame();
    }
    const selected = (root) => root.querySelectorAll('[data-selected="true"]').length;
    return {
      first: [median(ours.first), median(hand.first)],
      rerender: [median(ours.rerender), median(hand.rerender)],
      sameSelection: selected(element.shadowRoot) === selected(host.shadowRoot),
      cards: element.shadowRoot.querySelectorAll('.card').length,
    };
  }, { count: CARDS, firstRounds: FIRST_ROUNDS, rerenderRounds: RERENDER_ROUNDS });
}

const served = await startUiServer();
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') console.error(message.text());
  });
  await page.goto(`${served.origin}/`);
  const result = await measure(page);
  const row = (name, [framework, handWritten]) =>
    `${name.padEnd(30)} framework ${framework.toFixed(2).padStart(8)} ms   snabbdom by hand ${handWritten.toFixed(2).padStart(8)} ms   ratio ${(framework / handWritten).toFixed(2)}`;
  console.log(`${result.cards} cards (image, two texts, child component with an object property), medians`);
  console.log(row('first render', result.first));
  console.log(row('re-render, one card flipped', result.rerender));
  const [frameworkRerender, handRerender] = result.rerender;
  console.log(`goal: re-render <= 16.7 ms: ${frameworkRerender <= 16.7 ? 'met' : 'NOT met'}; <= 2 x by hand: ${frameworkRerender <= 2 * handRerender ? 'met' : 'NOT met'}`);
  if (!result.sameSelection) console.log('warning: the two trees disagree on the selected cards');
} finally {
  await browser.close();
  served.server.close();
}
