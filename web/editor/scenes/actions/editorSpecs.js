// Every action editor: its component name, title, form, list of items (for the kinds that hold several),
// how the current payload fills the form and how the form becomes the payload.
import { ACTION_LABELS, runtimeSettingOf } from './actionMenus.js';
import {
  addChoiceItem, choiceItemWithTarget, choicePayload, deleteChoiceItem, initialChoiceItems,
} from './choices.js';
import {
  BRANCH_ACTIONS, branchSummary, canSaveBranch, comparison, comparisonOf, conditionValue, ONE_DEFAULT_BRANCH, OPERATORS, placeBranch,
  startingValue,
} from './conditionalBranches.js';
import {
  MESSAGES, backgroundPayload, bgmPayload, charactersPayload, controlPayload, dialoguePayload, initialSlot, pushOverlayPayload,
  resetStoryAtSectionPayload, rollbackByOffsetPayload, runtimeSettingPayload, screenPayload, sectionTransitionPayload,
  setNextLineConfigPayload, sfxPayload, showConfirmDialogPayload, slotPayload, visualPayload,
} from './payloads.js';
import { checkedOperation, DEFAULT_ROUND_TO, newOperation, OPERATIONS_BY_TYPE, updateVariablePayload } from './variableOperations.js';
import { RUNTIME_SETTING_ACTIONS } from '../../../runtime/index.js';

export const COLLECTIONS = ['scenes', 'layouts', 'animations', 'images', 'videos', 'sounds', 'variables', 'characters', 'transforms', 'controls'];

/** A collection's items whether given as {items, tree} or as a plain map. */
export const itemsOf = (collection) => (collection?.items && typeof collection.items === 'object' ? collection.items : (collection ?? {}));

const nameOf = (item, id) => String(item?.name ?? id);
const options = (collection, keep = () => true) => Object.entries(itemsOf(collection))
  .filter(([, item]) => item?.type !== 'folder' && keep(item)).map(([id, item]) => ({ value: id, label: nameOf(item, id) }));
const select = (name, label, choices, extra = {}) => ({ name, type: 'select', label, options: choices, ...extra });
const check = (name, label, extra = {}) => ({ name, type: 'checkbox', label, ...extra });
const numberField = (name, label, extra = {}) => ({ name, type: 'input-number', label, ...extra });
const textField = (name, label, extra = {}) => ({ name, type: 'input-text', label, ...extra });
const animationField = (props) => select('animationId', 'Transition Animation', options(props.animations));
const whenAll = (...conditions) => conditions.filter(Boolean).join(' && ');
const safeId = (id) => id.replace(/[^A-Za-z0-9_-]/g, '');
/**
 * The scene, its section and the transition animation. The section list shows only the chosen scene's
 * sections: one "sectionId" field per scene, shown while that scene is chosen. `when` limits them all.
 */
const sceneFields = (props, when = '') => [
  select('sceneId', 'Scene', options(props.scenes), when ? { $when: when } : {}),
  ...Object.entries(itemsOf(props.scenes)).filter(([, scene]) => scene?.type !== 'folder')
    .map(([sceneId, scene]) => select('sectionId', 'Section', options(scene?.sections), { $when: whenAll(when, `sceneId == '${safeId(sceneId)}'`) })),
  { ...animationField(props), ...(when ? { $when: when } : {}) },
];
// One sprite choice per sprite group of each character, shown while that character is chosen.
// The field that names the character decides which character's choices show (`id` in the characters
// list, `characterId` in the dialogue form).
const spriteFieldName = (characterId, groupId) => `sprite:${characterId}:${groupId}`;
const groupsOf = (character) => (Array.isArray(character?.spriteGroups) && character.spriteGroups.length
  ? character.spriteGroups : [{ id: 'default', name: 'Sprite' }]);
const spriteFields = (props, characterField) => Object.entries(itemsOf(props.characters)).flatMap(([characterId, character]) => groupsOf(character)
  .map((group) => ({
    ...select(spriteFieldName(characterId, group.id), String(group.name ?? group.id), options(character?.sprites, (sprite) => sprite?.type !== 'folder')),
    $when: `${characterField} == '${characterId.replace(/[^A-Za-z0-9_-]/g, '')}'`,
  })));
/** The chosen sprite of each group of a character, as [{id (group), resourceId}]. */
const chosenSprites = (values, characterId, props) => groupsOf(itemsOf(props.characters)[characterId])
  .map((group) => ({ id: group.id, resourceId: values[spriteFieldName(characterId, group.id)] }))
  .filter((sprite) => sprite.resourceId);
const spriteValues = (characterId, sprites = []) => Object.fromEntries(sprites.map((sprite) => [spriteFieldName(characterId, sprite.id), sprite.resourceId]));
function characterItem(values, item, props) {
  const { id, transformId = '', spriteName = '', animationId = '' } = values;
  return { ...item, id, transformId, sprites: chosenSprites(values, id, props), spriteName, animationId };
}
/** The speaker's sprite of a dialogue: written only when a sprite of the speaking character is chosen. */
function speakerSprite(values, props) {
  const items = values.characterId ? chosenSprites(values, values.characterId, props) : [];
  if (!items.length) return undefined;
  const sprite = { transformId: values.spriteTransformId ?? '', items };
  return values.spriteAnimationId ? { ...sprite, animations: { resourceId: values.spriteAnimationId } } : sprite;
}

const ofLayoutType = (...types) => (item) => types.includes(item?.layoutType);

/** "Append" is asked for while an ADV layout (or none) is chosen, "Clear Page" while an NVL one is. */
function modeFields(props) {
  const nvl = options(props.layouts, ofLayoutType('dialogue-nvl')).map((layout) => safeId(layout.value));
  if (!nvl.length) return [check('append', 'Append'), check('persistCharacter', 'Persist Character')];
  return [
    check('append', 'Append', { $when: nvl.map((id) => `resourceId != '${id}'`).join(' && ') }),
    check('persistCharacter', 'Persist Character'),
    check('clearPage', 'Clear Page', { $when: nvl.map((id) => `resourceId == '${id}'`).join(' || ') }),
  ];
}

const operationsOf = (variable) => OPERATIONS_BY_TYPE[variable?.variableType] ?? OPERATIONS_BY_TYPE.string;
/** The value of an operation as its variable's type takes it: a number, a switch, one of the values, or text. */
function valueField(variable) {
  if (variable?.variableType === 'number') return numberField('value', 'Value');
  if (variable?.variableType === 'boolean') return check('value', 'Value');
  if (variable?.isEnum) return select('value', 'Value', (variable.enumValues ?? []).map((value) => ({ value, label: value })), { clearable: false });
  return textField('value', 'Value');
}
const uid = () => Math.random().toString(36).slice(2, 10);

const EXPLAIN = {
  nextLine: 'Moves the story to the next line.',
  popOverlay: 'Removes the overlay on top.',
  hideConfirmDialog: 'Hides the confirm dialog.',
  toggleAutoMode: 'Turns auto mode on or off.',
  toggleSkipMode: 'Turns skip mode on or off.',
  startSkipMode: 'Starts skip mode.',
  stopSkipMode: 'Stops skip mode.',
  toggleDialogueUI: 'Shows or hides the dialogue box.',
};

const explained = Object.fromEntries(Object.entries(EXPLAIN).map(([kind, description]) => [kind, {
  title: ACTION_LABELS[kind], description, fields: () => [], build: () => ({ payload: {} }),
}]));

function runtimeSpec(action) {
  const setting = runtimeSettingOf(action);
  const title = `${setting.verb} ${setting.field.name}`;
  if (!setting.type) return { title, description: setting.field.description, submitLabel: 'Apply', fields: () => [], build: () => ({ payload: {} }) };
  const valueField = setting.type === 'boolean'
    ? select('value', 'Value', [{ value: 'true', label: 'True' }, { value: 'false', label: 'False' }], { $when: "source == 'specific'" })
    : { ...(setting.type === 'number' ? numberField('value', 'Value') : textField('value', 'Value')), $when: "source == 'specific'" };
  return {
    title,
    fields: () => [
      {
        name: 'source', type: 'segmented-control', label: 'Set To',
        options: [{ value: 'specific', label: 'Specific Value' }, { value: 'current', label: 'Current Value' }],
        description: 'Specific Value lets you enter a value. Current Value uses the value from the triggering control.',
      },
      valueField,
    ],
    values: (payload = {}) => ({
      source: payload.value === '_event.value' ? 'current' : 'specific',
      value: payload.value === '_event.value' || payload.value === undefined ? '' : (setting.type === 'boolean' ? String(payload.value) : payload.value),
    }),
    build: (values) => runtimeSettingPayload(values, { setting }),
  };
}

const runtimeSpecs = Object.fromEntries(RUNTIME_SETTING_ACTIONS.map(({ action }) => [action, runtimeSpec(action)]));

export const EDITOR_SPECS = {
  dialogue: {
    title: 'Dialogue Box', presentation: true,
    fields: (props) => [
      select('resourceId', 'Dialogue Layout', options(props.layouts, ofLayoutType('dialogue-adv', 'dialogue-nvl'))),
      select('characterId', 'Character', options(props.characters)), ...spriteFields(props, 'characterId'),
      { ...select('spriteTransformId', 'Sprite Transform', options(props.transforms)), $when: 'characterId' },
      { ...select('spriteAnimationId', 'Sprite Animation', options(props.animations)), $when: 'characterId' },
      textField('customName', 'Custom Name'),
      ...modeFields(props),
    ],
    values: (payload = {}) => ({
      resourceId: payload.ui?.resourceId ?? '', characterId: payload.characterId ?? '', customName: payload.character?.name ?? '',
      ...spriteValues(payload.characterId, payload.character?.sprite?.items),
      spriteTransformId: payload.character?.sprite?.transformId ?? '', spriteAnimationId: payload.character?.sprite?.animations?.resourceId ?? '',
      append: payload.append === true, persistCharacter: payload.persistCharacter === true, clearPage: payload.clearPage === true,
    }),
    build: (values, props, current = {}) => dialoguePayload({ ...values, sprite: speakerSprite(values, props) }, { layouts: itemsOf(props.layouts), content: current.content }),
  },
  screen: {
    title: 'Screen', presentation: true, fields: (props) => [animationField(props)],
    values: (payload = {}) => ({ animationId: payload.animations?.resourceId ?? '' }), build: (values) => screenPayload(values),
  },
  background: {
    title: 'Background', presentation: true,
    fields: (props) => [
      select('resourceId', 'Background', [...options(props.images), ...options(props.videos), ...options(props.layouts)]),
      check('loop', 'Loop'), select('transformId', 'Transform', options(props.transforms)),
      select('animationId', 'Animation', options(props.animations)),
      select('continuity', 'Continuity', [{ value: 'render', label: 'Render' }, { value: 'persistent', label: 'Persistent' }]),
    ],
    values: (payload = {}) => ({
      resourceId: payload.resourceId ?? '', loop: payload.loop === true, transformId: payload.transformId ?? '',
      animationId: payload.animations?.resourceId ?? '', continuity: payload.animations?.playback?.continuity ?? 'render',
    }),
    build: (values, props) => backgroundPayload(values, { videos: itemsOf(props.videos) }),
  },
  character: {
    title: 'Characters', presentation: true, fields: () => [],
    list: {
      read: (payload = {}) => (payload.items ?? []).map((item) => ({ ...item, animationId: item.animations?.resourceId ?? '' })),
      fields: (props) => [
        select('id', 'Character', options(props.characters)), ...spriteFields(props, 'id'),
        select('transformId', 'Transform', options(props.transforms)),
        textField('spriteName', 'Sprite Name'), select('animationId', 'Animation', options(props.animations)),
      ],
      values: (item) => ({ ...item, animationId: item.animationId ?? '', ...spriteValues(item.id, item.sprites) }),
      fresh: () => ({ id: '', transformId: '', sprites: [], spriteName: '' }),
      save: (values, item, props) => (values.id ? { item: characterItem(values, item, props) } : { error: 'Please select a character' }),
      summary: (item, props) => nameOf(itemsOf(props.characters)[item.id], item.id),
    },
    build: (values, props, current, items) => charactersPayload({ items }),
  },
  visual: {
    title: 'Visuals', presentation: true, fields: () => [],
    list: {
      read: (payload = {}) => (payload.items ?? []).map((item) => ({ ...item, animationId: item.animations?.resourceId ?? '' })),
      fields: (props) => [
        select('resourceId', 'Visual', [...options(props.images), ...options(props.videos), ...options(props.layouts)]),
        select('transformId', 'Transform', options(props.transforms)), select('animationId', 'Animation', options(props.animations)),
      ],
      fresh: () => ({ id: uid(), resourceId: '', transformId: '' }),
      save: (values, item) => {
        if (!values.resourceId) return { error: 'Please select a visual' };
        return values.transformId ? { item: { ...item, ...values } } : { error: MESSAGES.transform };
      },
      summary: (item, props) => nameOf({ ...itemsOf(props.images), ...itemsOf(props.videos), ...itemsOf(props.layouts) }[item.resourceId], item.resourceId),
    },
    build: (values, props, current, items) => visualPayload({ items }),
  },
  bgm: {
    title: 'BGM', presentation: true,
    fields: (props) => [
      select('resourceId', 'Music', options(props.sounds)), check('loop', 'Loop'),
      numberField('volume', 'Volume', { min: 0, max: 100 }), numberField('startDelayMs', 'Start Delay (ms)', { min: 0 }),
    ],
    values: (payload = {}) => ({ resourceId: payload.resourceId ?? '', loop: payload.loop !== false, volume: payload.volume ?? 100, startDelayMs: payload.startDelayMs ?? 0 }),
    build: (values) => bgmPayload(values),
  },
  sfx: {
    title: 'Sound Effects', presentation: true, fields: () => [],
    list: {
      read: (payload = {}) => payload.items ?? [],
      fields: (props) => [select('resourceId', 'Sound', options(props.sounds)), numberField('volume', 'Volume', { min: 0, max: 100 }), check('loop', 'Loop')],
      fresh: () => ({ id: uid(), resourceId: '', volume: 100, loop: false }),
      save: (values, item) => (values.resourceId ? { item: { ...item, ...values } } : { error: 'Please select a sound' }),
      summary: (item, props) => nameOf(itemsOf(props.sounds)[item.resourceId], item.resourceId),
    },
    build: (values, props, current, items) => sfxPayload({ items }),
  },
  choice: {
    title: 'Choices', presentation: true,
    fields: (props) => [select('resourceId', 'Choice Layout', options(props.layouts, ofLayoutType('choice')))],
    // The project's only choice layout is taken until the writer picks another.
    values: (payload = {}, props = {}) => {
      const layouts = options(props.layouts, ofLayoutType('choice'));
      return { resourceId: payload.resourceId ?? (layouts.length === 1 ? layouts[0].value : '') };
    },
    list: {
      read: (payload = {}) => payload.items ?? initialChoiceItems(),
      fields: (props) => [
        textField('content', 'Text'),
        select('target', 'Go To', [{ value: 'nextLine', label: 'Next Line' }, { value: 'section', label: 'Section Transition' }]),
        ...sceneFields(props, "target == 'section'"),
      ],
      values: (item) => {
        const transition = item.events?.click?.actions?.sectionTransition;
        return {
          content: item.content ?? '', target: transition ? 'section' : 'nextLine', sceneId: transition?.sceneId ?? '',
          sectionId: transition?.sectionId ?? '', animationId: transition?.screen?.animations?.resourceId ?? '',
        };
      },
      add: (items) => addChoiceItem(items),
      remove: (items, index) => deleteChoiceItem(items, index),
      save: (values, item) => {
        const result = choiceItemWithTarget({ ...item, content: values.content }, { kind: values.target, ...values });
        return result.error ? result : { item: result.item };
      },
      summary: (item) => String(item.content ?? ''),
    },
    build: (values, props, current, items) => choicePayload({ resourceId: values.resourceId, items }),
  },
  setNextLineConfig: {
    title: 'Next Line Config',
    fields: () => [
      select('applyMode', 'Apply To', [{ value: 'singleLine', label: 'This Line' }, { value: 'persistent', label: 'From This Line On' }]),
      check('manualEnabled', 'Manual'), check('requireLineCompleted', 'Require Line Completed'), check('autoEnabled', 'Auto'),
      select('trigger', 'Trigger', [{ value: 'fromComplete', label: 'From Complete' }, { value: 'fromStart', label: 'From Start' }]),
      numberField('delay', 'Delay (ms)'),
    ],
    values: (payload = {}) => ({
      applyMode: payload.applyMode ?? 'singleLine', manualEnabled: payload.manual?.enabled !== false,
      requireLineCompleted: payload.manual?.requireLineCompleted === true, autoEnabled: payload.auto?.enabled === true,
      trigger: payload.auto?.trigger ?? 'fromComplete', delay: payload.auto?.delay ?? 1000,
    }),
    build: (values) => setNextLineConfigPayload(values),
  },
  sectionTransition: {
    title: 'Section Transition', fields: (props) => sceneFields(props),
    values: (payload = {}) => ({ sceneId: payload.sceneId ?? '', sectionId: payload.sectionId ?? '', animationId: payload.screen?.animations?.resourceId ?? '' }),
    build: (values, props) => sectionTransitionPayload(values, { scenes: itemsOf(props.scenes) }),
  },
  resetStoryAtSection: {
    title: 'Reset Story At Section', fields: (props) => sceneFields(props),
    values: (payload = {}, props = {}) => ({
      sceneId: Object.entries(itemsOf(props.scenes)).find(([, scene]) => Object.hasOwn(itemsOf(scene?.sections), payload.sectionId))?.[0] ?? '',
      sectionId: payload.sectionId ?? '', animationId: payload.screen?.animations?.resourceId ?? '',
    }),
    build: (values, props) => resetStoryAtSectionPayload(values, { scenes: itemsOf(props.scenes) }),
  },
  control: {
    title: 'Control', presentation: true, fields: (props) => [select('resourceId', 'Control', options(props.controls))],
    values: (payload = {}) => ({ resourceId: payload.resourceId ?? '' }), build: (values) => controlPayload(values),
  },
  conditional: {
    title: 'Conditional', fields: () => [],
    list: {
      read: (payload = {}) => payload.branches ?? [],
      // The value is asked for as the chosen variable's type takes it.
      fields: (props, values = {}) => [
        check('isDefault', 'Default Branch'),
        { ...select('variableId', 'Variable', options(props.variables)), $when: '!isDefault' },
        { ...select('operator', 'Operator', Object.entries(OPERATORS).map(([value, label]) => ({ value, label }))), $when: '!isDefault' },
        { ...valueField(itemsOf(props.variables)[values.variableId]), $when: '!isDefault' },
      ],
      values: (branch) => {
        const parsed = comparisonOf(branch.when);
        return { isDefault: branch.when === undefined, variableId: parsed?.variableId ?? '', operator: parsed?.operator ?? 'eq', value: parsed ? parsed.value : '' };
      },
      // Another variable starts from its type's first value.
      change: (name, values, props) => (name === 'variableId' ? { value: startingValue(itemsOf(props.variables)[values.variableId]) } : null),
      actionKinds: BRANCH_ACTIONS,
      fresh: () => ({ when: comparison('', 'eq', ''), actions: {} }),
      save: (values, branch, props, { items = [], editing = -1 } = {}) => {
        if (values.isDefault && items.some((other, i) => i !== editing && other.when === undefined)) return { error: ONE_DEFAULT_BRANCH };
        const typed = conditionValue(itemsOf(props.variables)[values.variableId], values.value);
        const next = values.isDefault ? { actions: branch.actions ?? {} } : { when: comparison(values.variableId, values.operator, typed), actions: branch.actions ?? {} };
        return canSaveBranch(next, itemsOf(props.variables)) ? { item: next } : { error: 'Please complete the condition' };
      },
      place: (items, item, index) => placeBranch(items, item, index),
      summary: (branch, props) => {
        const { condition, actions } = branchSummary(branch, itemsOf(props.variables));
        return `${condition} · ${actions}`;
      },
    },
    build: (values, props, current, items) => ({ payload: { branches: items } }),
  },
  updateVariable: {
    title: 'Update Variable', fields: () => [],
    list: {
      read: (payload = {}) => payload.operations ?? [],
      fields: (props, values = {}) => {
        const variable = itemsOf(props.variables)[values.variableId];
        return [
          select('variableId', 'Variable', options(props.variables), { clearable: false }),
          select('op', 'Operation', operationsOf(variable).map((entry) => ({ value: entry.op, label: entry.label })), { clearable: false }),
          { ...valueField(variable), $when: "op != 'toggle'" },
          { ...numberField('roundTo', 'Round To', { min: 0, max: 12 }), $when: "op == 'divide'" },
        ];
      },
      values: (operation) => ({ variableId: operation.variableId ?? '', op: operation.op ?? 'set', value: operation.value ?? null, roundTo: operation.roundTo ?? DEFAULT_ROUND_TO }),
      fresh: (props) => newOperation(Object.entries(itemsOf(props.variables)).map(([id, variable]) => ({ id, ...variable }))[0]),
      // Another variable takes its type's first operation and starting value.
      change: (name, values, props) => {
        if (name !== 'variableId') return null;
        const variable = itemsOf(props.variables)[values.variableId];
        const { op, value = null } = newOperation(variable ? { id: values.variableId, ...variable } : null);
        return { op, value };
      },
      save: (values, operation, props) => {
        const checked = checkedOperation(values, itemsOf(props.variables));
        return checked ? { item: checked } : { error: 'Variable operation value is invalid.' };
      },
      summary: (operation, props) => {
        const name = nameOf(itemsOf(props.variables)[operation.variableId], operation.variableId);
        const label = Object.values(OPERATIONS_BY_TYPE).flat().find((entry) => entry.op === operation.op)?.label ?? operation.op;
        return [name, label, operation.value ?? ''].join(' ').trim();
      },
    },
    build: (values, props, current = {}, items) => updateVariablePayload({ id: current.id ?? uid(), operations: items }, { variables: itemsOf(props.variables) }),
  },
  pushOverlay: {
    title: 'Push Overlay', fields: (props) => [select('resourceId', 'Layout', options(props.layouts))],
    values: (payload = {}) => ({ resourceId: payload.resourceId ?? '' }), build: (values) => pushOverlayPayload(values),
  },
  rollbackByOffset: {
    title: 'Rollback', fields: () => [numberField('offset', 'Offset', { max: -1 })],
    values: (payload = {}) => ({ offset: payload.offset ?? -1 }), build: (values) => rollbackByOffsetPayload(values),
  },
  showConfirmDialog: {
    title: 'Show Confirm Dialog', nested: ['confirmActions', 'cancelActions'],
    fields: (props) => [select('resourceId', 'Layout', options(props.layouts, ofLayoutType('confirmDialog')))],
    values: (payload = {}) => ({ resourceId: payload.resourceId ?? '' }),
    build: (values, props, current, items, nested) => showConfirmDialogPayload({ ...values, ...nested }),
  },
  saveSlot: {
    title: 'Save Slot', fields: () => [textField('slotId', 'Slot')], values: (payload) => ({ slotId: initialSlot(payload) }), build: slotPayload,
  },
  loadSlot: {
    title: 'Load Slot', fields: () => [textField('slotId', 'Slot')], values: (payload) => ({ slotId: initialSlot(payload) }), build: slotPayload,
  },
  ...explained,
  ...runtimeSpecs,
};

const COMPONENT_NAMES = {
  dialogue: 'commandLineDialogueBox', screen: 'commandLineScreen', background: 'commandLineBackground', character: 'commandLineCharacters',
  visual: 'commandLineVisual', bgm: 'commandLineBgm', sfx: 'commandLineSoundEffects', choice: 'commandLineChoices',
  setNextLineConfig: 'commandLineSetNextLineConfig', sectionTransition: 'commandLineSectionTransition',
  resetStoryAtSection: 'commandLineResetStoryAtSection', control: 'commandLineControl', conditional: 'commandLineConditional',
  updateVariable: 'commandLineUpdateVariable', nextLine: 'commandLineNextLine', pushOverlay: 'commandLinePushOverlay',
  popOverlay: 'commandLinePopOverlay', rollbackByOffset: 'commandLineRollbackByOffset', showConfirmDialog: 'commandLineShowConfirmDialog',
  hideConfirmDialog: 'commandLineHideConfirmDialog', saveSlot: 'commandLineSaveSlot', loadSlot: 'commandLineLoadSlot',
  toggleAutoMode: 'commandLineToggleAutoMode', toggleSkipMode: 'commandLineToggleSkipMode', startSkipMode: 'commandLineStartSkipMode',
  stopSkipMode: 'commandLineStopSkipMode', toggleDialogueUI: 'commandLineToggleDialogueUI',
};

/** The registry name of a kind's editor; every runtime setting shares one. */
export const editorNameOf = (kind) => COMPONENT_NAMES[kind] ?? (runtimeSpecs[kind] ? 'commandLineRuntimeAction' : null);

/** "commandLineToggleDialogueUI" -> "vlm-command-line-toggle-dialogue-ui". */
export const editorElementName = (name) => `vlm-${name.replace(/([a-z0-9])([A-Z])/g, '$1-$2').replace(/([A-Z])([A-Z][a-z])/g, '$1-$2').toLowerCase()}`;
export const editorTagOf = (kind) => (editorNameOf(kind) ? editorElementName(editorNameOf(kind)) : null);
