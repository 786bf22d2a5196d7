// A form drawn from a definition: fields by type, required marks, tooltips, errors and action buttons.
import { composite, flag, list, send, textOf } from './composite.js';
import { initialValues, isShown, validateForm, visibleValues } from './formRules.js';

const FIELD_TAGS = {
  'input-text': 'lmcr-input', 'input-textarea': 'lmcr-textarea', 'input-date': 'lmcr-input-date', 'input-time': 'lmcr-input-time',
  'input-datetime': 'lmcr-input-datetime', 'input-number': 'lmcr-input-number', select: 'lmcr-select', 'tag-select': 'lmcr-tag-select',
  'segmented-control': 'lmcr-segmented-control', 'color-picker': 'lmcr-color-picker', slider: 'lmcr-slider',
  'slider-with-input': 'lmcr-slider-input', 'popover-input': 'lmcr-popover-input', checkbox: 'lmcr-checkbox',
};

// The form and defaults each form element last started from, to tell a new definition from a re-render.
const sources = new WeakMap();

function fieldRow(field, state, disabled) {
  const value = state.values[field.name];
  const row = {
    kind: 'field',
    name: textOf(field.name),
    label: textOf(field.label),
    required: Boolean(field.required),
    tooltip: field.tooltip ? textOf(field.tooltip) : '',
    description: textOf(field.description),
    error: textOf(state.errors[field.name]),
    testId: textOf(field.testId ?? field.name),
  };
  if (field.type === 'read-only-text') return { ...row, kind: 'readOnly', content: textOf(field.content) };
  if (field.type === 'slot') return { ...row, kind: 'slot', slotName: textOf(field.slot ?? field.name) };
  if (field.type === 'image') return { ...row, kind: 'image', src: value ?? null, hint: textOf(field.placeholder ?? 'Click to choose an image') };
  return {
    ...row,
    tag: FIELD_TAGS[field.type] ?? 'lmcr-input',
    value,
    checked: field.type === 'checkbox' ? Boolean(value) : null,
    text: field.type === 'checkbox' ? row.label : null,
    placeholder: field.placeholder ?? null,
    options: field.options ?? null,
    addOption: field.addOption ?? null,
    // A select marked `clearable: false` always keeps a value.
    noClear: field.clearable === false ? 'true' : null,
    min: field.min ?? null,
    max: field.max ?? null,
    step: field.step ?? null,
    disabled: String(disabled || Boolean(field.disabled)),
  };
}

function rowsOf(fields, state, props, disabled) {
  const values = state.values;
  return list(fields).flatMap((field) => {
    if (!isShown(field, values, props.context)) return [];
    if (field.type === 'section') {
      return [{ kind: 'heading', label: textOf(field.label ?? field.title) }, ...rowsOf(field.fields, state, props, disabled)];
    }
    return [fieldRow(field, state, disabled)];
  });
}

function buttonsOf(form) {
  const layout = form?.actions?.layout ?? 'split';
  const buttons = list(form?.actions?.buttons).map((button, index) => ({
    index, label: textOf(button.label), variant: button.variant ?? (button.validate ? 'pr' : 'se'),
    align: button.align === 'left' ? 'left' : 'right',
    width: layout === 'vertical' ? 'f' : layout === 'stretch' ? '1fg' : null,
    testId: textOf(button.testId ?? button.id),
  }));
  return {
    layout,
    direction: layout === 'vertical' ? 'v' : 'h',
    leftButtons: layout === 'split' ? buttons.filter((b) => b.align === 'left') : [],
    rightButtons: layout === 'split' ? buttons.filter((b) => b.align !== 'left') : buttons,
  };
}

const BUTTON = {
  'lmcr-button class=action data-index=${button.index} data-testid=${button.testId} :v=${button.variant} :w=${button.width}': '${button.label}',
};

export const form = composite({
  name: 'lmcr-form',
  props: ['form', 'defaultValues', 'context', 'disabled'],
  methods: {
    getValues() {
      const props = this.props;
      return visibleValues(props.form, this.store.getState().values, props.context);
    },
    setValues(payload) {
      const values = payload.values && typeof payload.values === 'object' ? payload.values : payload;
      this.store.mergeValues({ values });
      this.render();
    },
    validate() {
      const props = this.props;
      const result = validateForm(props.form, this.store.getState().values, props.context);
      this.store.setErrors({ errors: result.errors, live: !result.valid });
      this.render();
      return result;
    },
    reset() {
      this.store.reset({ values: initialValues(this.props.form, this.props.defaultValues) });
      this.render();
    },
  },
  template: [{
    'lmcr-view#form g=md': [
      { '$if title': [{ 'lmcr-text s=h4': '${title}' }] },
      { '$if description': [{ 'lmcr-text s=sm c=mu': '${description}' }] },
      { '$for row in rows': [
        { '$if row.kind == "heading"': { 'lmcr-text s=md mt=sm': '${row.label}' },
        '$elif row.kind == "slot"': { 'slot :name=${row.slotName}': [] },
        '$else': { 'lmcr-view g=xs data-testid=${row.testId}': [
          { '$if row.label': [{ 'lmcr-view d=h av=c g=xs': [
            { 'lmcr-text s=sm': '${row.label}' },
            { '$if row.required': [{ 'lmcr-text s=sm c=de': '*' }] },
            { '$if row.tooltip': [{ 'lmcr-svg svg=info wh=14 c=mu :title=${row.tooltip}': [] }] },
          ] }] },
          { '$if row.description': [{ 'lmcr-text s=xs c=mu': '${row.description}' }] },
          { '$if row.kind == "readOnly"': [{ 'lmcr-text s=sm class=readOnly': '${row.content}' }] },
          { '$if row.kind == "image"': [{ 'lmcr-view class=imageField data-field=${row.name} cur=pointer': [
            { '$if row.src': { 'lmcr-image :src=${row.src} w=f h=160 of=con': [] }, '$else': { 'lmcr-view h=120 bw=xs bc=bo br=md av=c ah=c': [{ 'lmcr-text s=sm c=mu': '${row.hint}' }] } },
          ] }] },
          { '$if row.kind == "field"': [{ '${row.tag} class=field data-field=${row.name} :value=${row.value} :checked=${row.checked} :label=${row.text} :placeholder=${row.placeholder} :options=${row.options} :addOption=${row.addOption} :noClear=${row.noClear} :selectedValue=${row.value} :selectedValues=${row.value} :min=${row.min} :max=${row.max} :step=${row.step} ?disabled=${row.disabled}': [] }] },
          { '$if row.error': [{ 'lmcr-text s=xs c=de class=error': '${row.error}' }] },
        ] } },
      ] },
      { '$if hasButtons': [{ 'lmcr-view :d=${actions.direction} g=sm mt=sm': [
        { '$if actions.layout == "split"': [{ 'lmcr-view d=h g=sm': [{ '$for button in actions.leftButtons': [BUTTON] }] }, { 'lmcr-view w=1fg': [] }] },
        { 'lmcr-view :d=${actions.direction} g=sm w=1fg ah=e': [{ '$for button in actions.rightButtons': [BUTTON] }] },
      ] }] },
    ],
  }],
  refs: {
    form: { eventListeners: { keydown: { handler: 'handleKeyDown' } } },
    '.field': { eventListeners: { 'value-input': { handler: 'handleFieldChange' }, 'value-change': { handler: 'handleFieldChange' } } },
    '.imageField': { eventListeners: { click: { handler: 'handleImageClick' } } },
    '.action': { eventListeners: { click: { handler: 'handleActionClick' } } },
  },
  styles: { 'lmcr-button': { display: 'flex' } },
  store: {
    createInitialState: () => ({ values: {}, errors: {}, live: false }),
    selectViewData: ({ state, props }) => {
      const actions = buttonsOf(props.form);
      return {
        title: textOf(props.form?.title),
        description: textOf(props.form?.description),
        rows: rowsOf(props.form?.fields, state, props, flag(props.disabled)),
        actions,
        hasButtons: actions.leftButtons.length + actions.rightButtons.length > 0,
      };
    },
    reset: ({ state }, { values }) => {
      Object.assign(state, { values, errors: {}, live: false });
    },
    mergeValues: ({ state }, { values }) => { Object.assign(state.values, values); },
    setValue: ({ state }, { name, value, error }) => {
      state.values[name] = value;
      if (error === undefined) return;
      if (error) state.errors[name] = error;
      else delete state.errors[name];
    },
    setErrors: ({ state }, { errors, live }) => {
      state.errors = errors;
      if (live) state.live = true;
    },
  },
  handlers: {
    handleBeforeMount: (deps) => startFrom(deps),
    handleOnUpdate: (deps) => {
      const source = sources.get(deps.store);
      if (!source || source.defaults !== deps.props.defaultValues) startFrom(deps);
      else if (source.form !== deps.props.form) adoptForm(deps);
      deps.render();
    },
    handleFieldChange: (deps, { _event }) => {
      _event.stopPropagation();
      const name = _event.currentTarget.dataset.field;
      const value = _event.detail?.value;
      const { form: definition, context } = deps.props;
      let error;
      if (deps.store.getState().live) {
        const values = { ...deps.store.getState().values, [name]: value };
        error = validateForm(definition, values, context).errors[name] ?? null;
      }
      deps.store.setValue({ name, value, error });
      deps.render();
      const values = visibleValues(definition, deps.store.getState().values, context);
      send(deps, 'form-change', { name, value, values });
    },
    handleImageClick: (deps, { _event }) => {
      const { form: definition, context } = deps.props;
      send(deps, 'form-field-event', {
        name: _event.currentTarget.dataset.field, event: 'click', values: visibleValues(definition, deps.store.getState().values, context),
      });
    },
    handleActionClick: (deps, { _event }) => pressButton(deps, Number(_event.currentTarget.dataset.index)),
    handleKeyDown: (deps, { _event }) => {
      if (_event.key !== 'Enter' || _event.shiftKey) return;
      if (_event.composedPath().some((node) => node.localName === 'textarea' || node.localName === 'lmcr-textarea')) return;
      const buttons = list(deps.props.form?.actions?.buttons);
      if (buttons.length === 0) return;
      _event.preventDefault();
      const validating = buttons.findIndex((button) => button.validate);
      pressButton(deps, validating >= 0 ? validating : 0);
    },
  },
});

function startFrom(deps) {
  sources.set(deps.store, { form: deps.props.form, defaults: deps.props.defaultValues });
  deps.store.reset({ values: initialValues(deps.props.form, deps.props.defaultValues) });
}

// A page re-rendering builds its definition anew: what the writer typed stays, fields new to it take their defaults.
function adoptForm(deps) {
  sources.set(deps.store, { form: deps.props.form, defaults: deps.props.defaultValues });
  const fresh = initialValues(deps.props.form, deps.props.defaultValues);
  deps.store.mergeValues({ values: { ...fresh, ...deps.store.getState().values } });
}

function pressButton(deps, index) {
  const button = list(deps.props.form?.actions?.buttons)[index];
  if (!button) return;
  const { form: definition, context } = deps.props;
  const values = visibleValues(definition, deps.store.getState().values, context);
  if (!button.validate) {
    send(deps, 'form-action', { actionId: button.id, values });
    return;
  }
  const { valid, errors } = validateForm(definition, deps.store.getState().values, context);
  deps.store.setErrors({ errors, live: !valid });
  deps.render();
  send(deps, 'form-action', { actionId: button.id, values, valid, errors });
}
