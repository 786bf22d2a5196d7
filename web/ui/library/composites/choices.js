// Choosing among options: select, segmented control and dropdown menu.
import { composite, flag, list, send, textOf } from './composite.js';

const addLabel = (addOption) => `+ ${addOption?.label ?? 'Add'}`;

export const dropdownMenu = composite({
  name: 'lmcr-dropdown-menu',
  props: ['items', 'open', 'x', 'y', 'place', 'w', 'h'],
  template: [{
    'lmcr-popover#popover ?open=open :x=${x} :y=${y} :place=${place} :contentW=${w} :contentH=${h} content-pv=xs content-sv': [
      { 'lmcr-view slot=content': [{ '$for entry in entries': [
        { '$if entry.type == "separator"': { 'lmcr-view bwb=xs bc=bo mv=xs': [] },
        '$elif entry.type == "section"': { 'lmcr-text s=xs c=mu ph=sm pv=xs': '${entry.label}' },
        '$elif entry.type == "label"': { 'lmcr-text s=sm ph=sm pv=xs': '${entry.label}' },
        '$else': { 'lmcr-view class=menuItem d=h av=c g=sm ph=sm pv=xs cur=pointer h-bgc=ac data-index=${entry.index} data-testid=${entry.testId} :op=${entry.opacity}': [
          { '$if entry.icon': [{ 'lmcr-svg :svg=${entry.icon} wh=16': [] }] },
          { 'lmcr-text s=sm w=1fg': '${entry.label}' },
          { '$if entry.suffix': [{ 'lmcr-text s=xs c=mu': '${entry.suffix}' }] },
        ] } },
      ] }] },
    ],
  }],
  refs: {
    popover: { eventListeners: { close: { handler: 'handleClose', stopPropagation: true } } },
    '.menuItem': { eventListeners: { click: { handler: 'handleItemClick' } } },
  },
  store: {
    selectViewData: ({ props }) => ({
      open: flag(props.open),
      x: textOf(props.x ?? 0),
      y: textOf(props.y ?? 0),
      place: props.place ?? 'bs',
      w: props.w ?? null,
      h: props.h ?? null,
      entries: list(props.items).map((item, index) => ({
        index,
        type: item.type ?? 'item',
        label: textOf(item.label),
        icon: item.icon ?? null,
        suffix: textOf(item.shortcut ?? item.suffixText),
        testId: textOf(item.testId),
        opacity: item.disabled ? '0.5' : null,
      })),
    }),
  },
  handlers: {
    handleClose: (deps, { _event }) => {
      _event.stopPropagation();
      send(deps, 'close', {});
    },
    handleItemClick: (deps, { _event }) => {
      const index = Number(_event.currentTarget.dataset.index);
      const item = list(deps.props.items)[index];
      if (!item || item.disabled) return;
      send(deps, 'item-click', { index, item, id: item.id, path: item.path, href: item.href, trigger: 'click' });
    },
  },
});

function optionEntries(props) {
  const entries = list(props.options).map((option, index) => ({
    index,
    type: option.type ?? 'item',
    label: textOf(option.label),
    icon: option.icon ?? null,
    testId: textOf(option.testId),
    selected: option.value === props.selectedValue,
  }));
  return entries;
}

export const select = composite({
  name: 'lmcr-select',
  props: ['placeholder', 'options', 'selectedValue', 'onChange', 'noClear', 'addOption', 'disabled', 'w'],
  template: [{
    'lmcr-view :w=${w}': [
      { 'lmcr-view#trigger d=h av=c g=sm ph=sm pv=xs bw=xs bc=bo br=md cur=pointer :op=${opacity}': [
        { 'lmcr-text s=sm w=1fg ellipsis :c=${labelColor}': '${label}' },
        { '$if clearable': [{ 'lmcr-svg#clear svg=close wh=14 c=mu': [] }] },
        { 'lmcr-svg svg=chevron-down wh=16 c=mu': [] },
      ] },
      { 'lmcr-popover#popover ?open=open :x=${x} :y=${y} place=bs content-pv=xs': [
        { 'lmcr-view slot=content': [
          { '$for entry in entries': [
            { '$if entry.type == "separator"': { 'lmcr-view bwb=xs bc=bo mv=xs': [] },
            '$elif entry.type == "section"': { 'lmcr-text s=xs c=mu ph=sm pv=xs': '${entry.label}' },
            '$else': { 'lmcr-view class=option d=h av=c g=sm ph=sm pv=xs cur=pointer h-bgc=ac data-index=${entry.index} data-testid=${entry.testId} :bgc=${entry.background}': [
              { 'lmcr-text s=sm': '${entry.label}' },
            ] } },
          ] },
          { '$if addLabel': [{ 'lmcr-view#add ph=sm pv=xs cur=pointer h-bgc=ac': [{ 'lmcr-text s=sm c=mu': '${addLabel}' }] }] },
        ] },
      ] },
    ],
  }],
  refs: {
    trigger: { eventListeners: { click: { handler: 'handleOpen' } } },
    clear: { eventListeners: { click: { handler: 'handleClear', stopPropagation: true } } },
    popover: { eventListeners: { close: { action: 'close', stopPropagation: true } } },
    '.option': { eventListeners: { click: { handler: 'handleOptionClick' } } },
    add: { eventListeners: { click: { handler: 'handleAdd' } } },
  },
  store: {
    createInitialState: () => ({ open: false, x: 0, y: 0 }),
    selectViewData: ({ state, props }) => {
      const options = list(props.options);
      const chosen = options.find((option) => option.value === props.selectedValue && props.selectedValue !== undefined);
      const disabled = flag(props.disabled);
      return {
        w: props.w ?? 'f',
        open: state.open,
        x: String(state.x),
        y: String(state.y),
        label: chosen ? textOf(chosen.label) : textOf(props.placeholder),
        labelColor: chosen ? 'fg' : 'mu',
        clearable: Boolean(chosen) && !flag(props.noClear) && !disabled,
        opacity: disabled ? '0.5' : null,
        entries: optionEntries(props).map((entry) => ({ ...entry, background: entry.selected ? 'ac' : null })),
        addLabel: props.addOption ? addLabel(props.addOption) : '',
      };
    },
    openAt: ({ state }, { x, y }) => { Object.assign(state, { open: true, x, y }); },
    close: ({ state }) => { state.open = false; },
  },
  handlers: {
    handleOpen: (deps, { _event }) => {
      if (flag(deps.props.disabled)) return;
      const rect = _event.currentTarget.getBoundingClientRect();
      deps.store.openAt({ x: rect.left, y: rect.bottom });
      deps.render();
    },
    handleClear: (deps) => {
      send(deps, 'value-change', { value: null });
    },
    handleOptionClick: (deps, { _event }) => {
      const option = list(deps.props.options)[Number(_event.currentTarget.dataset.index)];
      deps.store.close();
      deps.render();
      if (option) send(deps, 'value-change', { value: option.value });
    },
    handleAdd: (deps) => {
      deps.store.close();
      deps.render();
      send(deps, 'add-option-click', {});
    },
  },
});

export const segmentedControl = composite({
  name: 'lmcr-segmented-control',
  props: ['placeholder', 'options', 'selectedValue', 'onChange', 'noClear', 'addOption', 'disabled', 'w'],
  template: [{
    'lmcr-view d=h g=xs p=xs bgc=mu br=md :w=${w} :op=${opacity}': [
      { '$for entry in entries': [{
        'lmcr-view class=segment ph=sm pv=xs br=sm cur=pointer ah=c data-index=${entry.index} data-testid=${entry.testId} :bgc=${entry.background}': [
          { 'lmcr-text s=sm': '${entry.label}' },
        ],
      }] },
      { '$if addLabel': [{ 'lmcr-view#add ph=sm pv=xs cur=pointer': [{ 'lmcr-text s=sm c=mu': '${addLabel}' }] }] },
    ],
  }],
  refs: {
    '.segment': { eventListeners: { click: { handler: 'handleSegmentClick' } } },
    add: { eventListeners: { click: { handler: 'handleAdd' } } },
  },
  store: {
    selectViewData: ({ props }) => ({
      w: props.w ?? null,
      opacity: flag(props.disabled) ? '0.5' : null,
      entries: optionEntries(props).map((entry) => ({ ...entry, background: entry.selected ? 'bg' : null })),
      addLabel: props.addOption ? addLabel(props.addOption) : '',
    }),
  },
  handlers: {
    handleSegmentClick: (deps, { _event }) => {
      if (flag(deps.props.disabled)) return;
      const option = list(deps.props.options)[Number(_event.currentTarget.dataset.index)];
      if (!option) return;
      const clear = option.value === deps.props.selectedValue && !flag(deps.props.noClear);
      send(deps, 'value-change', { value: clear ? null : option.value });
    },
    handleAdd: (deps) => send(deps, 'add-option-click', {}),
  },
});
