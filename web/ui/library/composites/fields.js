// Composite inputs: slider with a number box, a value edited in a popover, and a multi-choice tag select.
import { composite, flag, list, send, textOf } from './composite.js';

export const sliderInput = composite({
  name: 'lmcr-slider-input',
  props: ['key', 'value', 'w', 'min', 'max', 'step', 'disabled'],
  template: [{
    'lmcr-view d=h av=c g=sm :w=${w}': [
      { 'lmcr-slider#slider class=part w=1fg :value=${value} :min=${min} :max=${max} :step=${step} ?disabled=disabled': [] },
      { 'lmcr-input-number#number class=part w=72 s=sm :value=${value} :min=${min} :max=${max} :step=${step} ?disabled=disabled': [] },
    ],
  }],
  refs: {
    '.part': { eventListeners: { 'value-input': { handler: 'handleInput' }, 'value-change': { handler: 'handleChange' } } },
  },
  store: {
    // null follows the value prop (which may arrive after the store is made); a number typed or dragged wins
    // until the owner hands a new value or key.
    createInitialState: () => ({ value: null }),
    selectViewData: ({ state, props }) => ({
      w: props.w ?? 'f', value: textOf(state.value ?? props.value ?? '0'), min: textOf(props.min ?? '0'), max: textOf(props.max ?? '100'),
      step: textOf(props.step ?? '1'), disabled: flag(props.disabled),
    }),
    setValue: ({ state }, { value }) => { state.value = value; },
  },
  handlers: {
    handleOnUpdate: (deps, { changedProp, oldProps = {}, newProps = {} }) => {
      const handedNew = changedProp === 'value' || changedProp === 'key' || oldProps.value !== newProps.value || oldProps.key !== newProps.key;
      if (handedNew) deps.store.setValue({ value: null });
      deps.render();
    },
    handleInput: (deps, { _event }) => {
      _event.stopPropagation();
      deps.store.setValue({ value: _event.detail.value });
      deps.render();
      send(deps, 'value-input', { value: Number(_event.detail.value) });
    },
    handleChange: (deps, { _event }) => {
      _event.stopPropagation();
      if (_event.detail.value === null) return;
      deps.store.setValue({ value: _event.detail.value });
      deps.render();
      send(deps, 'value-change', { value: Number(_event.detail.value) });
    },
  },
});

export const popoverInput = composite({
  name: 'lmcr-popover-input',
  props: ['value', 'placeholder', 'label', 'autoFocus', 'disabled'],
  template: [{
    'lmcr-view': [
      { 'lmcr-view#trigger ph=sm pv=xs bw=xs bc=bo br=md cur=pointer': [{ 'lmcr-text s=sm :c=${color}': '${shown}' }] },
      { 'lmcr-popover#popover ?open=open :x=${x} :y=${y} place=bs content-ph=sm content-pv=sm content-g=sm': [
        { 'lmcr-view slot=content g=sm': [
          { '$if label': [{ 'lmcr-text s=sm': '${label}' }] },
          { 'lmcr-input#editor :value=${draft} :placeholder=${placeholder}': [] },
          { 'lmcr-button#save s=sm': 'Save' },
        ] },
      ] },
    ],
  }],
  refs: {
    trigger: { eventListeners: { click: { handler: 'handleOpen' } } },
    popover: { eventListeners: { close: { action: 'close', stopPropagation: true } } },
    editor: {
      eventListeners: {
        'value-input': { action: 'setDraft', payload: { value: '${_event.detail.value}' } },
        keydown: { handler: 'handleEditorKey' },
      },
    },
    save: { eventListeners: { click: { handler: 'handleSave' } } },
  },
  store: {
    createInitialState: () => ({ open: false, x: 0, y: 0, draft: '' }),
    selectViewData: ({ state, props }) => ({
      open: state.open, x: String(state.x), y: String(state.y), draft: state.draft,
      shown: textOf(props.value) || textOf(props.placeholder), color: textOf(props.value) ? 'fg' : 'mu',
      label: textOf(props.label), placeholder: textOf(props.placeholder),
    }),
    openAt: ({ state }, { x, y, draft }) => { Object.assign(state, { open: true, x, y, draft }); },
    close: ({ state }) => { state.open = false; },
    setDraft: ({ state }, { value }) => { state.draft = value; },
  },
  handlers: {
    handleOpen: (deps, { _event }) => {
      if (flag(deps.props.disabled)) return;
      const rect = _event.currentTarget.getBoundingClientRect();
      deps.store.openAt({ x: rect.left, y: rect.bottom, draft: textOf(deps.props.value) });
      deps.render();
      if (flag(deps.props.autoFocus)) requestAnimationFrame(() => deps.refs.editor?.focus());
    },
    handleEditorKey: (deps, { _event }) => {
      if (_event.key === 'Enter' && !_event.isComposing) deps.handlers.handleSave({});
    },
    handleSave: (deps) => {
      const { draft } = deps.store.getState();
      deps.store.close();
      deps.render();
      send(deps, 'value-change', { value: draft });
    },
  },
});

export const tagSelect = composite({
  name: 'lmcr-tag-select',
  props: ['placeholder', 'options', 'selectedValues', 'draftSelectedValues', 'open', 'onChange', 'addOption', 'noAdd', 'disabled', 'w'],
  methods: {
    refreshPopover({ values, keepOpen }) {
      this.store.setDraft({ values: list(values), keepOpen });
      this.render();
    },
    setDraftSelectedValues({ values, keepOpen }) {
      this.store.setDraft({ values: list(values), keepOpen });
      this.render();
    },
    appendDraftSelectedValue({ value, keepOpen }) {
      this.store.setDraft({ values: [...this.store.getState().draft, value], keepOpen });
      this.render();
    },
  },
  template: [{
    'lmcr-view :w=${w}': [
      { 'lmcr-view#trigger d=h wrap g=xs av=c ph=sm pv=xs bw=xs bc=bo br=md cur=pointer': [
        { '$for tag in tags': [{ 'lmcr-tag class=tag data-index=${tag.index} ?removable=removable': '${tag.label}' }] },
        { '$if empty': [{ 'lmcr-text s=sm c=mu': '${placeholder}' }] },
      ] },
      { 'lmcr-popover#popover ?open=open :x=${x} :y=${y} place=bs content-pv=xs': [
        { 'lmcr-view slot=content': [
          { '$for entry in entries': [{ 'lmcr-view class=option d=h av=c g=sm ph=sm pv=xs cur=pointer h-bgc=ac data-index=${entry.index}': [
            { 'lmcr-checkbox :checked=${entry.checked}': [] },
            { 'lmcr-text s=sm': '${entry.label}' },
          ] }] },
          { '$if addLabel': [{ 'lmcr-view#add ph=sm pv=xs cur=pointer': [{ 'lmcr-text s=sm c=mu': '${addLabel}' }] }] },
          { 'lmcr-view d=h ah=e ph=sm pv=xs': [{ 'lmcr-button#apply s=sm': 'Apply' }] },
        ] },
      ] },
    ],
  }],
  refs: {
    trigger: { eventListeners: { click: { handler: 'handleOpen' } } },
    '.tag': { eventListeners: { 'remove-click': { handler: 'handleRemove', stopPropagation: true } } },
    popover: { eventListeners: { close: { handler: 'handleClose', stopPropagation: true } } },
    '.option': { eventListeners: { click: { handler: 'handleToggle', preventDefault: true } } },
    add: { eventListeners: { click: { handler: 'handleAdd' } } },
    apply: { eventListeners: { click: { handler: 'handleApply' } } },
  },
  store: {
    createInitialState: ({ props }) => ({ open: false, x: 0, y: 0, draft: list(props.draftSelectedValues ?? props.selectedValues) }),
    selectViewData: ({ state, props }) => {
      const options = list(props.options);
      const selected = list(props.selectedValues);
      const labelOf = (value) => textOf(options.find((option) => option.value === value)?.label ?? value);
      return {
        w: props.w ?? 'f', open: state.open || flag(props.open), x: String(state.x), y: String(state.y),
        tags: selected.map((value, index) => ({ index, label: labelOf(value) })),
        removable: !flag(props.disabled),
        empty: selected.length === 0,
        placeholder: textOf(props.placeholder),
        entries: options.map((option, index) => ({ index, label: textOf(option.label), checked: state.draft.includes(option.value) })),
        addLabel: props.addOption && !flag(props.noAdd) ? `+ ${props.addOption.label ?? 'Add'}` : '',
      };
    },
    openAt: ({ state }, { x, y, draft }) => { Object.assign(state, { open: true, x, y, draft }); },
    setOpen: ({ state }, { open }) => { state.open = open; },
    setDraft: ({ state }, { values, keepOpen }) => {
      state.draft = values;
      if (keepOpen !== undefined) state.open = Boolean(keepOpen);
    },
  },
  handlers: {
    handleOpen: (deps, { _event }) => {
      if (flag(deps.props.disabled)) return;
      const rect = _event.currentTarget.getBoundingClientRect();
      deps.store.openAt({ x: rect.left, y: rect.bottom, draft: list(deps.props.selectedValues) });
      deps.render();
      send(deps, 'open-change', { open: true });
    },
    handleClose: (deps) => {
      deps.store.setOpen({ open: false });
      deps.render();
      send(deps, 'open-change', { open: false });
    },
    handleToggle: (deps, { _event }) => {
      const option = list(deps.props.options)[Number(_event.currentTarget.dataset.index)];
      if (!option) return;
      const draft = deps.store.getState().draft;
      const values = draft.includes(option.value) ? draft.filter((v) => v !== option.value) : [...draft, option.value];
      deps.store.setDraft({ values });
      deps.render();
      send(deps, 'draft-value-change', { values });
    },
    handleRemove: (deps, { _event }) => {
      const index = Number(_event.currentTarget.dataset.index);
      const values = list(deps.props.selectedValues).filter((_, i) => i !== index);
      send(deps, 'value-change', { values, value: values });
    },
    handleAdd: (deps) => send(deps, 'add-option-click', {}),
    handleApply: (deps) => {
      const values = deps.store.getState().draft;
      deps.handlers.handleClose({});
      send(deps, 'value-change', { values, value: values });
    },
  },
});
