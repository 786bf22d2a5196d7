// Page outline: the headings of a target element; a click scrolls its container to the heading.
import { composite, send, textOf } from './composite.js';

const HEADINGS = 'h1, h2, h3, h4, [data-outline]';
// One observer per outline instance, keyed by its store: the target's headings are re-read as they change.
const observers = new WeakMap();

const targetOf = (props) => document.getElementById(textOf(props.targetId));
const headingNodes = (props) => [...(targetOf(props)?.querySelectorAll(HEADINGS) ?? [])];

function readHeadings(deps) {
  const headings = headingNodes(deps.props).map((node, index) => ({
    index, label: textOf(node.textContent).trim(), indent: `${(Number(node.localName[1]) || 1) * 8 - 8}`,
  }));
  // Typing inside the target changes it often; the outline only redraws when its headings changed.
  if (JSON.stringify(headings) === JSON.stringify(deps.store.getState().headings)) return;
  deps.store.setHeadings({ headings });
  deps.render();
}

/** Follows the current target element (it may change with `targetId`). */
function watchTarget(deps) {
  const observer = observers.get(deps.store);
  observer.disconnect();
  const target = targetOf(deps.props);
  if (target) observer.observe(target, { childList: true, subtree: true, characterData: true });
  readHeadings(deps);
}

export const pageOutline = composite({
  name: 'lmcr-page-outline',
  props: ['targetId', 'scrollContainerId', 'offsetTop'],
  template: [{
    'lmcr-view g=xs': [{ '$for heading in headings': [{
      'lmcr-view class=heading cur=pointer data-index=${heading.index} :pl=${heading.indent}': [{ 'lmcr-text s=sm c=mu': '${heading.label}' }],
    }] }],
  }],
  refs: { '.heading': { eventListeners: { click: { handler: 'handleHeadingClick' } } } },
  store: {
    createInitialState: () => ({ headings: [] }),
    selectViewData: ({ state }) => ({ headings: state.headings }),
    setHeadings: ({ state }, { headings }) => { state.headings = headings; },
  },
  handlers: {
    handleBeforeMount: (deps) => {
      const observer = new MutationObserver(() => readHeadings(deps));
      observers.set(deps.store, observer);
      return () => observer.disconnect();
    },
    handleAfterMount: watchTarget,
    handleOnUpdate: watchTarget,
    handleHeadingClick: (deps, { _event }) => {
      const index = Number(_event.currentTarget.dataset.index);
      const node = headingNodes(deps.props)[index];
      if (!node) return;
      const container = document.getElementById(textOf(deps.props.scrollContainerId)) ?? document.scrollingElement;
      const origin = container === document.scrollingElement ? 0 : container.getBoundingClientRect().top;
      const top = node.getBoundingClientRect().top - origin + container.scrollTop;
      container.scrollTo({ top: top - (Number(deps.props.offsetTop) || 0), behavior: 'smooth' });
      send(deps, 'onItemClick', { index, id: node.id, label: textOf(node.textContent).trim() });
    },
  },
});
