// The navigation sidebar: full (272 px, labels) or shrunk (64 px, icons with tooltips on hover).
import { composite, flag, list, send, textOf } from './composite.js';

const itemKey = (item) => item.id ?? item.href ?? item.path ?? item.slug;

function viewItem(item, index, { full, selectedItemId, tooltips, large }) {
  const type = item.type ?? 'item';
  const label = textOf(item.label ?? item.title);
  return {
    index,
    type,
    label,
    icon: item.icon ?? null,
    href: item.href ?? null,
    testId: textOf(item.testId),
    selected: selectedItemId !== undefined && selectedItemId !== null && itemKey(item) === selectedItemId,
    showLabel: full,
    tip: !full && tooltips ? textOf(item.tooltip ?? label) : '',
    height: large ? '48' : '40',
    iconSize: large ? '28' : '20',
  };
}

// The header's image takes its own size (28 by default); the narrow modes keep a small margin so a larger one fits.
function headerView(header, full) {
  const image = header.image ?? null;
  return {
    label: textOf(header.label),
    href: header.href ?? null,
    image,
    imageWidth: textOf(image?.width ?? 28),
    imageHeight: textOf(image?.height ?? 28),
    padding: full ? 'md' : 'sm',
  };
}

export const sidebar = composite({
  name: 'lmcr-sidebar',
  props: ['mode', 'hideHeader', 'tooltip', 'showCompactTooltip', 'w', 'bwr', 'selectedItemId', 'header', 'items'],
  template: [{
    'lmcr-view#sidebar :w=${width} h=f bwr=xs bc=bo bgc=bg pv=sm g=xs': [
      { '$if showHeader': [{ 'lmcr-view#header class=header d=h av=c :ph=${header.padding} pv=sm g=sm cur=pointer :href=${header.href}': [
        { '$if header.image': [{ 'lmcr-image class=headerImage :src=${header.image.src} :alt=${header.image.alt} :w=${header.imageWidth} :h=${header.imageHeight}': [] }] },
        { '$if full': [{ 'lmcr-text s=md': '${header.label}' }] },
      ] }] },
      { '$for item in items': [
        { '$if item.type == "divider"': { 'lmcr-view class=divider bwb=xs bc=bo mv=xs': [] },
        '$elif item.type == "spacer"': { 'lmcr-view class=spacer h=1fg': [] },
        '$elif item.type == "groupLabel"': { '$if item.showLabel': [{ 'lmcr-text s=xs c=mu ph=md mt=sm': '${item.label}' }] },
        '$else': { 'lmcr-view class=item d=h av=c g=sm ph=md pos=rel cur=pointer data-index=${item.index} :h=${item.height} data-testid=${item.testId} :href=${item.href} :bgc=${item.background}': [
          { '$if item.icon': [{ 'lmcr-svg :svg=${item.icon} :wh=${item.iconSize}': [] }] },
          { '$if item.showLabel': [{ 'lmcr-text s=sm ellipsis': '${item.label}' }] },
          { '$if item.tip': [{ 'span class=tip': '${item.tip}' }] },
        ] } },
      ] },
    ],
  }],
  refs: {
    '.item': { eventListeners: { click: { handler: 'handleItemClick' } } },
    '.header': { eventListeners: { click: { handler: 'handleHeaderClick' } } },
  },
  styles: {
    '.tip': {
      display: 'none', position: 'absolute', left: '100%', 'margin-left': '8px', 'white-space': 'nowrap', padding: '4px 8px',
      background: 'var(--primary)', color: 'var(--primary-foreground)', 'border-radius': 'var(--border-radius-sm)',
      'font-size': 'var(--xs-font-size)', 'z-index': '10',
    },
    '.item:hover .tip': { display: 'block' },
    '.headerImage': { 'flex-shrink': '0' },
  },
  store: {
    selectViewData: ({ props }) => {
      const mode = props.mode ?? 'full';
      const full = mode === 'full';
      const context = {
        full,
        large: mode === 'shrunk-lg',
        selectedItemId: props.selectedItemId,
        tooltips: flag(props.tooltip ?? props.showCompactTooltip, false),
      };
      const items = list(props.items).map((item, i) => {
        const view = viewItem(item, i, context);
        return { ...view, background: view.selected ? 'ac' : null };
      });
      const header = props.header ? headerView(props.header, full) : null;
      return {
        full,
        width: textOf(props.w ?? (full ? 272 : 64)),
        showHeader: Boolean(header) && !flag(props.hideHeader),
        header: header ?? {},
        items,
      };
    },
  },
  handlers: {
    handleItemClick: (deps, { _event }) => {
      const item = list(deps.props.items)[Number(_event.currentTarget.dataset.index)];
      if (item) send(deps, 'item-click', { item });
    },
    handleHeaderClick: (deps) => send(deps, 'header-click', { path: deps.props.header?.path ?? deps.props.header?.href }),
  },
});
