// "vlm-layout-edit-panel": the selected element's sections and fields. Every edit leaves as one
// "field-change" event {elementId, changes: [{field, value}]} (a null value clears the field); the page turns
// the changes into the element and saves it.
import { composite, send } from '../../../ui/library/composites/composite.js';
import { COLLECTIONS } from '../../scenes/actions/editorSpecs.js';
import {
  ALL_ATTRIBUTES_ADDED, overrideAttributes, rulesOf, typedAttributeValue, unusedAttributes, valueField, withAttribute, withoutRule, withRule,
} from './conditionalOverrides.js';
import { conditionTargets, typedValue } from './conditionTargets.js';
import { changesOf, imageChanges, imageRemovalChanges, wheelValue } from './panelChanges.js';
import { panelSections, SECTION_TITLES } from './panelSections.js';

const NO_SOUNDS = 'No sounds available. Create a sound resource first.';

const FIELD = { 'div class=fieldRow data-kind=${field.kind}': [
  { 'span class=label': '${field.label}' },
  { '$if field.kind == "number"': [{ 'input class=field type=number step=any data-field=${field.field} :value=${field.value}': [] }] },
  { '$if field.kind == "text"': [{ 'input class=field data-field=${field.field} :value=${field.value}': [] }] },
  { '$if field.kind == "select"': [{ 'select class=field data-field=${field.field} :value=${field.value}': [
    { '$for option in field.options': [{ 'option value=${option.value} :selected=${option.selected}': '${option.label}' }] },
  ] }] },
  { '$if field.kind == "check"': [{ 'input class=check type=checkbox data-field=${field.field} :checked=${field.checked}': [] }] },
  { '$if field.kind == "image"': [{ 'span class=imageSlot': [
    { 'span class=imageName': '${field.value}' },
    { 'button class=imagePick data-field=${field.field} data-label=${field.label}': 'Choose' },
    { '$if field.hasImage': [{ 'button class=imageRemove data-field=${field.field}': 'Remove' }] },
  ] }] },
  { '$if field.kind == "noSounds"': [{ 'button class=noSounds data-field=${field.field}': '${field.value}' }] },
  { '$if field.kind == "actions"': [{ 'div class=rows': [{ '$for row in field.rows': [
    { 'div class=actionRow data-interaction=${row.name}': [{ 'span': '${row.label}' }, { 'span class=summary': '${row.summary}' }] },
  ] }] }] },
  { '$if field.kind == "overrides"': [{ 'div class=rows': [
    { '$for rule in field.rules': [{ 'div class=ruleRow data-index=${rule.index}': [
      { 'span': '${rule.condition}' }, { 'span class=summary': '${rule.sets}' },
      { 'button class=ruleAttribute data-index=${rule.index}': 'Add Attribute' },
      { 'button class=ruleDelete data-index=${rule.index}': 'Delete' },
    ] }] },
    { 'button#addRule': 'Add Rule' },
  ] }] },
] };

const TEMPLATE = [{ 'div class=panel data-testid=layout-edit-panel': [
  { '$if hasElement': [
    { 'div class=elementName': '${elementName}' },
    { '$if picking': [{ 'div class=picker': [
      { 'div class=pickerTitle': '${pickingLabel}' },
      { 'div class=pickerGrid': [{ 'vlm-image-selector#imagePicker :selectedImageId=${pickingImageId}': [] }] },
      { 'button#closePicker': 'Cancel' },
    ] }] },
    { '$for section in sections': [{ 'section class=section data-section=${section.id}': [
      { 'div class=sectionTitle': '${section.title}' },
      { '$for field in section.fields': [FIELD] },
    ] }] },
  ] },
  { 'vlm-system-actions#actionsEditor actionsType=system :ui=${actionsUi}': [] },
] }];

const on = (pairs) => ({ eventListeners: Object.fromEntries(Object.entries(pairs).map(([event, handler]) => [event, { handler }])) });

const repository = (deps) => deps.projectService?.getRepositoryState?.() ?? {};
const elementOf = (deps) => deps.props.element;
const emit = (deps, changes) => send(deps, 'field-change', { elementId: elementOf(deps)?.id, changes });

async function ask(deps, title, field, defaultValue) {
  const result = await deps.appService.showFormDialog({
    form: { title, fields: [field], actions: { buttons: [{ id: 'cancel', label: 'Cancel', variant: 'ol' }, { id: 'submit', label: 'Save' }] } },
    defaultValues: defaultValue === undefined ? {} : { [field.name]: defaultValue },
  });
  return result?.actionId === 'submit' ? result.values?.[field.name] : undefined;
}

// The condition dialog: the target, then its value typed by the target.
async function askCondition(deps) {
  const state = repository(deps);
  const targets = conditionTargets(state);
  const chosen = await ask(deps, 'Condition', { name: 'target', type: 'select', label: 'Target', options: targets }, targets[0]?.value);
  const picked = targets.find((entry) => entry.value === chosen);
  if (!picked) return undefined;
  const raw = await ask(deps, 'Condition', valueField('value', `${picked.label} equals`, picked.valueType, { state }));
  return raw === undefined ? undefined : { target: picked.value, op: 'eq', value: typedValue(picked.valueType, raw) };
}

// The attribute dialog: one of the attributes the rule does not set yet, then its value.
async function askAttribute(deps, rule) {
  const state = repository(deps);
  const unused = unusedAttributes(elementOf(deps), rule, state);
  if (unused.length === 0) {
    await deps.appService.showAlert({ message: deps.constants.allAttributesAddedMessage, title: 'Warning' });
    return rule;
  }
  const options = unused.map((attribute) => ({ value: attribute.name, label: attribute.label }));
  const name = await ask(deps, 'Attribute', { name: 'attribute', type: 'select', label: 'Attribute', options }, options[0].value);
  const attribute = overrideAttributes(elementOf(deps), state).find((entry) => entry.name === name);
  if (!attribute) return rule;
  const raw = await ask(deps, 'Attribute', valueField('value', attribute.label, attribute.valueType, { state, options: attribute.options }));
  return raw === undefined ? rule : withAttribute(rule, attribute.name, typedAttributeValue(attribute, raw));
}

function openActions(deps, name) {
  const element = elementOf(deps);
  deps.store.setEditingInteraction({ name });
  deps.refs.actionsEditor?.open?.({ mode: 'list', actions: element?.[name]?.payload?.actions ?? element?.[name]?.actions ?? {} });
}

// An interaction is stored as {payload {actions}} under its name; its other members are kept.
function withActions(element, name, actions) {
  const current = element?.[name] ?? {};
  const { actions: _legacy, ...rest } = current;
  return { ...rest, payload: { ...(current.payload ?? {}), actions } };
}

const fieldOfEvent = (event) => event.currentTarget.dataset.field;

const definition = composite({
  name: 'vlm-layout-edit-panel',
  props: ['element', 'ownerId', 'metrics'],
  methods: {
    openActions({ name }) {
      openActions(this.deps, name);
    },
  },
  template: TEMPLATE,
  refs: {
    '.field': on({ change: 'handleFieldChange', wheel: 'handleFieldWheel' }),
    '.check': on({ change: 'handleCheckChange' }),
    '.imagePick': on({ click: 'handleImagePickClick' }),
    '.imageRemove': on({ click: 'handleImageRemoveClick' }),
    '.noSounds': on({ click: 'handleNoSoundsClick' }),
    '.actionRow': on({ click: 'handleActionRowClick' }),
    '.ruleAttribute': on({ click: 'handleRuleAttributeClick' }),
    '.ruleDelete': on({ click: 'handleRuleDeleteClick' }),
    addRule: on({ click: 'handleAddRuleClick' }),
    imagePicker: on({ 'image-selected': 'handleImageSelected' }),
    closePicker: on({ click: 'handleClosePickerClick' }),
    actionsEditor: on({ 'actions-change': 'handleActionsChange', 'action-delete': 'handleActionDelete' }),
  },
  styles: {
    '.panel': { display: 'flex', 'flex-direction': 'column', gap: '6px' },
    '.elementName, .sectionTitle': { 'font-weight': '600', padding: '4px 0' },
    '.section': { display: 'flex', 'flex-direction': 'column', gap: '4px', 'border-top': '1px solid var(--border)', 'padding-top': '4px' },
    '.fieldRow': { display: 'flex', 'justify-content': 'space-between', 'align-items': 'center', gap: '8px' },
    '.fieldRow[data-kind=actions], .fieldRow[data-kind=overrides]': { 'flex-direction': 'column', 'align-items': 'stretch' },
    '.field': { width: '120px', 'box-sizing': 'border-box' },
    '.rows': { display: 'flex', 'flex-direction': 'column', gap: '4px' },
    '.actionRow, .ruleRow': { display: 'flex', 'flex-wrap': 'wrap', gap: '6px', cursor: 'pointer', padding: '2px 4px', border: '1px solid var(--border)', 'border-radius': '4px' },
    '.summary': { color: 'var(--muted-foreground, #666)' },
    '.pickerGrid': { 'max-height': '320px', overflow: 'auto' },
  },
  store: {
    // The repository is read through a function: kept in the store it would be frozen in place.
    createInitialState: () => ({ picking: null, pickingLabel: '', editingInteraction: null, readRepository: () => ({}) }),
    setRepositoryReader: ({ state }, { read }) => { state.readRepository = read; },
    setPicking: ({ state }, { field, label = '' }) => {
      state.picking = field;
      state.pickingLabel = label;
    },
    setEditingInteraction: ({ state }, { name }) => { state.editingInteraction = name; },
    selectViewData: ({ state, props, constants }) => {
      const element = props.element;
      const repositoryState = state.readRepository() ?? {};
      const titles = constants.sectionTitles;
      return {
        hasElement: Boolean(element),
        elementName: element?.name ?? '',
        picking: Boolean(state.picking),
        pickingLabel: state.picking ? `Choose ${state.pickingLabel}` : '',
        pickingImageId: state.picking ? element?.[state.picking] ?? null : null,
        sections: panelSections(element, { state: repositoryState, ownerId: props.ownerId, metrics: props.metrics })
          .map((section) => ({ ...section, title: titles[section.id] ?? section.title })),
        actionsUi: Object.fromEntries(COLLECTIONS.map((name) => [name, repositoryState[name] ?? { items: {}, tree: [] }])),
      };
    },
  },
  handlers: {
    handleBeforeMount: (deps) => {
      deps.store.setRepositoryReader({ read: () => repository(deps) });
    },
    handleOnUpdate: (deps) => deps.render(),
    handleFieldChange: (deps, { _event }) => {
      const context = { state: repository(deps), metrics: deps.props.metrics, resolution: repository(deps).project?.resolution };
      emit(deps, changesOf(elementOf(deps), fieldOfEvent(_event), _event.currentTarget.value, context));
    },
    handleFieldWheel: (deps, { _event }) => {
      const field = fieldOfEvent(_event);
      const value = wheelValue(field, _event.currentTarget.value, _event);
      if (value === undefined) return;
      _event.preventDefault();
      _event.currentTarget.value = String(value);
      emit(deps, [{ field, value }]);
    },
    handleCheckChange: (deps, { _event }) => emit(deps, [{ field: fieldOfEvent(_event), value: _event.currentTarget.checked ? true : null }]),
    handleImagePickClick: (deps, { _event }) => {
      deps.store.setPicking({ field: fieldOfEvent(_event), label: _event.currentTarget.dataset.label });
      deps.render();
    },
    handleClosePickerClick: (deps) => {
      deps.store.setPicking({ field: null });
      deps.render();
    },
    handleImageSelected: (deps, { _event }) => {
      _event.stopPropagation();
      const field = deps.store.getState().picking;
      deps.store.setPicking({ field: null });
      deps.render();
      if (field) emit(deps, imageChanges(elementOf(deps), field, _event.detail.imageId, repository(deps).images));
    },
    handleImageRemoveClick: (deps, { _event }) => emit(deps, imageRemovalChanges(elementOf(deps), fieldOfEvent(_event))),
    handleNoSoundsClick: (deps) => deps.appService.showAlert({ message: deps.constants.noSoundsMessage, title: 'Warning' }),
    handleActionRowClick: (deps, { _event }) => openActions(deps, _event.currentTarget.dataset.interaction),
    handleActionsChange: (deps, { _event }) => {
      _event.stopPropagation();
      const name = deps.store.getState().editingInteraction;
      const element = elementOf(deps);
      if (!name || !element) return;
      const current = element[name]?.payload?.actions ?? element[name]?.actions ?? {};
      emit(deps, [{ field: name, value: withActions(element, name, { ...current, ..._event.detail }) }]);
    },
    handleActionDelete: (deps, { _event }) => {
      _event.stopPropagation();
      const name = deps.store.getState().editingInteraction;
      const element = elementOf(deps);
      if (!name || !element) return;
      const { [_event.detail?.actionType]: _removed, ...rest } = element[name]?.payload?.actions ?? element[name]?.actions ?? {};
      emit(deps, [{ field: name, value: withActions(element, name, rest) }]);
    },
    handleAddRuleClick: async (deps) => {
      const when = await askCondition(deps);
      if (!when) return;
      const rule = await askAttribute(deps, { when, set: {} });
      emit(deps, [{ field: 'conditionalOverrides', value: withRule(elementOf(deps), rule) }]);
    },
    handleRuleAttributeClick: async (deps, { _event }) => {
      const index = Number(_event.currentTarget.dataset.index);
      const rule = rulesOf(elementOf(deps))[index];
      if (!rule) return;
      const next = await askAttribute(deps, rule);
      if (next !== rule) emit(deps, [{ field: 'conditionalOverrides', value: withRule(elementOf(deps), next, index) }]);
    },
    handleRuleDeleteClick: (deps, { _event }) => {
      emit(deps, [{ field: 'conditionalOverrides', value: withoutRule(elementOf(deps), Number(_event.currentTarget.dataset.index)) }]);
    },
  },
});

export const layoutEditPanel = {
  ...definition,
  constants: { sectionTitles: SECTION_TITLES, noSoundsMessage: NO_SOUNDS, allAttributesAddedMessage: ALL_ATTRIBUTES_ADDED },
};
