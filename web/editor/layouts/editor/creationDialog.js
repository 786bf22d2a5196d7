// The layout editor's creation dialogs: a name, optional choices and image slots filled from the image
// selector, checked with the dialog's own texts. `open()` resolves with the values, or null when cancelled.
import { composite } from '../../../ui/library/composites/composite.js';

const runtimes = new WeakMap(); // store -> {resolve}

const button = (id, variant, text) => ({ [`lmcr-button#${id} v=${variant} data-testid=create-dialog-${id}`]: text });

// One selector per slot (each with its own id), so switching slots shows that slot's choice.
const selectorOf = (slot) => ({ [`$if active == "${slot.field}"`]: [{ 'lmcr-view h=320 sv': [
  { [`vlm-image-selector#${slot.field}Selector class=selector :selectedImageId=\${values.${slot.field}}`]: [] },
] }] });

function templateOf({ testId, slots, choices }) {
  return [{ '$if open': [{ [`lmcr-dialog#dialog open s=lg data-testid=${testId}`]: [{ 'lmcr-view slot=content g=md': [
    { 'lmcr-text s=lg': '${texts.title}' },
    { 'lmcr-text s=sm c=mu': '${texts.description}' },
    { 'lmcr-text s=sm': 'Name' },
    { 'lmcr-input#name data-field=name :value=${values.name}': [] },
    ...choices.map((choice) => ({ 'lmcr-view g=xs': [
      { 'lmcr-text s=sm': choice.label },
      { [`lmcr-select class=choice data-field=${choice.field} noClear=true :options=\${choices.${choice.field}} :selectedValue=\${values.${choice.field}}`]: [] },
    ] })),
    { 'lmcr-view d=h wrap g=sm': [{ '$for slot in slotCards': [{
      'lmcr-view class=slot d=v g=xs p=sm bw=xs br=md cur=pointer data-field=${slot.field} data-testid=create-dialog-slot-${slot.field} :bc=${slot.border}': [
        { 'lmcr-text s=xs c=mu': '${slot.label}' },
        { 'lmcr-view d=h av=c g=sm': [
          { 'lmcr-text s=sm': '${slot.imageName}' },
          { '$if slot.clearable': [{ 'lmcr-button class=clear v=gh s=sm data-field=${slot.field}': 'Clear' }] },
        ] },
      ],
    }] }] },
    ...slots.map(selectorOf),
    { '$if error': [{ 'lmcr-text s=sm c=de data-testid=create-dialog-error': '${error}' }] },
    { 'lmcr-view d=h g=sm ah=e': [button('cancel', 'ol', 'Cancel'), button('submit', 'pr', '${texts.submit}')] },
  ] }] }] }];
}

/** The first failing rule's text, else undefined. */
function failureOf(values, { texts, slots }) {
  if (!String(values.name ?? '').trim()) return texts.nameRequired;
  return slots.find((slot) => slot.required && !values[slot.field])?.required;
}

function finish(deps, result) {
  const runtime = runtimes.get(deps.store);
  runtimes.delete(deps.store);
  deps.store.close();
  deps.render();
  runtime?.resolve(result);
}

function resultOf(values, slots) {
  const chosen = Object.fromEntries(slots.filter((slot) => values[slot.field]).map((slot) => [slot.field, values[slot.field]]));
  const others = Object.fromEntries(Object.entries(values).filter(([field]) => !slots.some((slot) => slot.field === field)));
  return { ...others, name: String(values.name).trim(), ...chosen };
}

/**
 * A creation dialog element: `texts` {title, description, submit, nameRequired}, `defaults` (the values it
 * opens with), `choices` [{field, label, options}] and `slots` [{field, label, required?: the missing text}].
 */
export function creationDialog({ name, testId, texts, defaults, choices = [], slots }) {
  const definition = composite({
    name,
    methods: {
      /** Shows the dialog; resolves with {name, ...choices, ...chosen images} or null when cancelled. */
      open() {
        runtimes.get(this.store)?.resolve(null);
        const images = this.deps.projectService?.getRepositoryState?.()?.images?.items ?? {};
        const imageNames = Object.fromEntries(Object.entries(images).map(([id, image]) => [id, image?.name ?? id]));
        this.store.openWith({ values: { ...defaults }, imageNames });
        this.render();
        return new Promise((resolve) => runtimes.set(this.store, { resolve }));
      },
    },
    template: templateOf({ testId, slots, choices }),
    refs: {
      dialog: { eventListeners: { close: { handler: 'handleCancel' } } },
      name: { eventListeners: { 'value-input': { handler: 'handleNameInput' } } },
      '.choice': { eventListeners: { 'value-change': { handler: 'handleChoice' } } },
      '.slot': { eventListeners: { click: { handler: 'handleSlotClick' } } },
      '.clear': { eventListeners: { click: { handler: 'handleSlotClear', stopPropagation: true } } },
      '.selector': { eventListeners: { 'image-selected': { handler: 'handleImageSelected' } } },
      cancel: { eventListeners: { click: { handler: 'handleCancel' } } },
      submit: { eventListeners: { click: { handler: 'handleSubmit' } } },
    },
    store: {
      createInitialState: () => ({ open: false, values: {}, imageNames: {}, active: slots[0].field, error: '' }),
      openWith: ({ state }, { values, imageNames }) => Object.assign(state, { open: true, values, imageNames, active: slots[0].field, error: '' }),
      close: ({ state }) => { state.open = false; },
      setValue: ({ state }, { field, value }) => {
        state.values = { ...state.values, [field]: value };
        state.error = '';
      },
      setActive: ({ state }, { field }) => { state.active = field; },
      setError: ({ state }, { error }) => { state.error = error; },
      selectViewData: ({ state }) => viewDataOf(state),
    },
    handlers: {
      handleBeforeMount: (deps) => () => runtimes.get(deps.store)?.resolve(null),
      handleNameInput: (deps, { _event }) => deps.store.setValue({ field: 'name', value: _event.detail?.value ?? '' }),
      handleChoice: (deps, { _event }) => change(deps, _event.currentTarget.dataset.field, _event.detail?.value),
      handleSlotClick: (deps, { _event }) => {
        deps.store.setActive({ field: _event.currentTarget.dataset.field });
        deps.render();
      },
      handleSlotClear: (deps, { _event }) => change(deps, _event.currentTarget.dataset.field, undefined),
      handleImageSelected: (deps, { _event }) => {
        _event.stopPropagation();
        change(deps, deps.store.getState().active, _event.detail?.imageId);
      },
      handleCancel: (deps, { _event }) => {
        _event?.stopPropagation();
        finish(deps, null);
      },
      handleSubmit: (deps) => {
        const { values } = deps.store.getState();
        const error = failureOf(values, { texts, slots });
        if (error) {
          deps.store.setError({ error });
          deps.render();
          return;
        }
        finish(deps, resultOf(values, slots));
      },
    },
  });

  function change(deps, field, value) {
    deps.store.setValue({ field, value });
    deps.render();
  }

  function viewDataOf(state) {
    return {
      open: state.open,
      texts,
      values: state.values,
      active: state.active,
      error: state.error,
      choices: Object.fromEntries(choices.map((choice) => [choice.field, choice.options])),
      slotCards: slots.length < 2 ? [] : slots.map((slot) => ({
        field: slot.field,
        label: slot.label,
        imageName: state.imageNames[state.values[slot.field]] ?? 'None',
        clearable: !slot.required && Boolean(state.values[slot.field]),
        border: slot.field === state.active ? 'pr' : 'bo',
      })),
    };
  }

  return { ...definition, constants: { texts, defaults } };
}
