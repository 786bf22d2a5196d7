// Small composites: card, accordion item, tooltip, tabs, breadcrumb and navbar.
import { composite, flag, list, send, textOf } from './composite.js';

export const card = composite({
  name: 'lmcr-card',
  props: ['head', 'desc', 'size'],
  template: [{
    'lmcr-view bw=xs bc=bo br=lg bgc=bg :p=${padding} g=sm shadow=sm': [
      { '$if head': [{ 'lmcr-text :s=${headSize}': '${head}' }] },
      { '$if desc': [{ 'lmcr-text s=sm c=mu': '${desc}' }] },
      { slot: [] },
    ],
  }],
  store: {
    selectViewData: ({ props }) => {
      const size = props.size ?? 'md';
      return { head: textOf(props.head), desc: textOf(props.desc), padding: { sm: 'sm', md: 'md', lg: 'lg' }[size] ?? 'md', headSize: size === 'lg' ? 'h4' : 'lg' };
    },
  },
});

export const accordionItem = composite({
  name: 'lmcr-accordion-item',
  props: ['label', 'content', 'w'],
  template: [{
    'lmcr-view :w=${w} bwb=xs bc=bo': [
      { 'lmcr-view#toggle d=h av=c ah=s pv=md cur=pointer g=sm': [{ 'lmcr-text s=sm': '${label}' }, { 'lmcr-svg :svg=${icon} wh=16': [] }] },
      { '$if open': [{ 'lmcr-view pb=md': [{ 'lmcr-text s=sm c=mu': '${content}' }, { slot: [] }] }] },
    ],
  }],
  refs: { toggle: { eventListeners: { click: { action: 'toggle' } } } },
  store: {
    createInitialState: () => ({ open: false }),
    selectViewData: ({ state, props }) => ({
      open: state.open, label: textOf(props.label), content: textOf(props.content), w: props.w ?? 'f',
      icon: state.open ? 'chevron-down' : 'chevron-right',
    }),
    toggle: ({ state }) => { state.open = !state.open; },
  },
});

export const tooltip = composite({
  name: 'lmcr-tooltip',
  props: ['open', 'x', 'y', 'place', 's', 'content'],
  template: [{
    'lmcr-popover no-overlay ?open=open :x=${x} :y=${y} :place=${place}': [
      { 'div slot=content class=tip': '${content}' },
    ],
  }],
  styles: { '.tip': { padding: '4px 8px', 'font-size': 'var(--xs-font-size)', 'max-width': '400px', 'white-space': 'pre-wrap' } },
  store: {
    selectViewData: ({ props }) => ({
      open: flag(props.open), x: textOf(props.x ?? 0), y: textOf(props.y ?? 0), place: props.place ?? 't', content: textOf(props.content),
    }),
  },
});

export const tabs = composite({
  name: 'lmcr-tabs',
  props: ['items', 'selectedTab'],
  template: [{
    'lmcr-view d=h g=xs bwb=xs bc=bo': [{ '$for tab in tabs': [{
      'lmcr-view class=tab ph=md pv=sm cur=pointer data-index=${tab.index} data-testid=${tab.testId} :bwb=${tab.border} bc=pr': [
        { 'lmcr-text s=sm :c=${tab.color}': '${tab.label}' },
      ],
    }] }],
  }],
  refs: { '.tab': { eventListeners: { click: { handler: 'handleTabClick' } } } },
  store: {
    selectViewData: ({ props }) => ({
      tabs: list(props.items).map((item, index) => {
        const selected = item.id === props.selectedTab;
        return { index, label: textOf(item.label), testId: textOf(item.testId), border: selected ? 'sm' : null, color: selected ? 'fg' : 'mu' };
      }),
    }),
  },
  handlers: {
    handleTabClick: (deps, { _event }) => {
      const item = list(deps.props.items)[Number(_event.currentTarget.dataset.index)];
      if (item) send(deps, 'item-click', { id: item.id });
    },
  },
});

export const breadcrumb = composite({
  name: 'lmcr-breadcrumb',
  props: ['items', 'sep', 'max'],
  template: [{
    'lmcr-view d=h av=c g=sm wrap': [{ '$for crumb in crumbs': [
      { '$if crumb.ellipsis': { 'lmcr-text s=sm c=mu': '…' },
      '$else': { 'lmcr-view class=crumb d=h av=c data-index=${crumb.index} :cur=${crumb.cursor} :href=${crumb.href} :newTab=${crumb.newTab} :rel=${crumb.rel}': [
        { 'lmcr-text s=sm :c=${crumb.color}': '${crumb.label}' },
      ] } },
      { '$if crumb.separator': [{ 'lmcr-svg :svg=${sep} wh=14 c=mu': [] }] },
    ] }],
  }],
  refs: { '.crumb': { eventListeners: { click: { handler: 'handleCrumbClick' } } } },
  store: {
    selectViewData: ({ props }) => {
      const items = list(props.items);
      let shown = items.map((item, index) => ({ item, index }));
      const max = Number(props.max);
      if (max > 1 && shown.length > max) shown = [shown[0], { ellipsis: true }, ...shown.slice(shown.length - (max - 1))];
      return {
        sep: props.sep ?? 'breadcrumb-arrow',
        crumbs: shown.map((entry, i) => (entry.ellipsis ? { ellipsis: true, separator: true } : {
          index: entry.index,
          label: textOf(entry.item.label),
          href: entry.item.disabled ? null : entry.item.href ?? null,
          newTab: entry.item.newTab ? true : null,
          rel: entry.item.rel ?? null,
          cursor: entry.item.disabled || entry.item.current ? 'default' : 'pointer',
          color: entry.item.current ? 'fg' : 'mu',
          separator: i < shown.length - 1,
        })),
      };
    },
  },
  handlers: {
    handleCrumbClick: (deps, { _event }) => {
      const index = Number(_event.currentTarget.dataset.index);
      const item = list(deps.props.items)[index];
      if (!item || item.disabled) return;
      send(deps, 'item-click', { id: item.id, path: item.path, href: item.href, item, index, trigger: 'click' });
    },
  },
});

export const navbar = composite({
  name: 'lmcr-navbar',
  props: ['start'],
  template: [{
    'lmcr-view d=h av=c ah=s ph=md pv=sm g=md bwb=xs bc=bo bgc=bg': [
      { 'lmcr-view#start d=h av=c g=sm cur=pointer :href=${href}': [
        { '$if image': [{ 'lmcr-image :src=${image} wh=24': [] }] },
        { 'lmcr-text s=md': '${label}' },
      ] },
      { 'lmcr-view w=1fg': [] },
      { slot: [] },
    ],
  }],
  refs: { start: { eventListeners: { click: { handler: 'handleStartClick' } } } },
  store: {
    selectViewData: ({ props }) => ({
      label: textOf(props.start?.label), href: props.start?.href ?? null, image: props.start?.image?.src ?? null,
    }),
  },
  handlers: {
    handleStartClick: (deps) => send(deps, 'start-click', { path: deps.props.start?.path ?? deps.props.start?.href }),
  },
});
