// "vlm-layout-editor-preview": the preview-only data of the layout editor (sample dialogue, NVL lines,
// choices, history, save slots, runtime flags, variables, a background), one section per kind of data the
// layout's elements read. Every change goes to the page as "preview-field-change" {field, value}; the save
// button as "preview-save".
import { composite, list, send, textOf } from '../../../ui/library/composites/composite.js';
import { MAX_PREVIEW_ROWS } from './previewData.js';

const row = (label, control) => ({ 'lmcr-view d=h av=c g=sm': [{ 'lmcr-text s=sm w=110': label }, { 'lmcr-view w=1fg': [control] }] });
const textField = (field, value) => ({ [`lmcr-input class=previewField s=sm data-preview-field=${field} :value=${value}`]: [] });
const countField = (field, value) => ({ [`lmcr-input-number class=previewField s=sm min=0 max=${MAX_PREVIEW_ROWS} step=1 data-preview-field=${field} :value=${value}`]: [] });
const imageField = (field, value) => ({ [`lmcr-select class=previewField data-preview-field=${field} placeholder=None :options=\${images} :selectedValue=${value}`]: [] });
// Labels are fixed texts here; a variable's name is shown beside its box as text.
const check = (field, value, label = '') => ({ [`lmcr-checkbox class=previewField data-preview-field=${field}${label ? ` label="${label}"` : ''} ?checked=${value}`]: [] });
const title = (text) => ({ 'lmcr-text class=sectionTitle s=sm pt=sm': text });

// A list's count, then its rows for each entry.
const listRows = (list, entries, rows, label = 'Count') => [
  row(label, countField(`${list}.count`, `\${${entries}.length}`)), { [`$for entry in ${entries}`]: rows },
];
const SPOKEN_ROWS = [
  row('${entry.label}', textField('${entry.nameField}', '${entry.characterName}')), row('', textField('${entry.textField}', '${entry.text}')),
];

const SECTIONS = {
  dialogue: [
    title('Dialogue'),
    row('Character', { 'lmcr-select class=previewField data-preview-field=characterId placeholder=None :options=${characters} :selectedValue=${characterId}': [] }),
    row('Character Name', textField('characterName', '${characterName}')),
    row('Dialogue', textField('dialogueText', '${dialogueText}')),
    ...listRows('line', 'lines', SPOKEN_ROWS, 'Lines'),
  ],
  choice: [title('Choices'), ...listRows('choice', 'choices', [row('${entry.label}', textField('${entry.field}', '${entry.content}'))])],
  history: [title('History'), ...listRows('history', 'history', SPOKEN_ROWS)],
  saveSlots: [
    title('Save Slots'),
    ...listRows('slot', 'slots', [row('${entry.label}', textField('${entry.dateField}', '${entry.date}')), row('', imageField('${entry.imageField}', '${entry.image}'))]),
  ],
  runtime: [
    title('Runtime'),
    check('runtime.autoMode', '${runtime.autoMode}', 'Auto Mode'),
    check('runtime.skipMode', '${runtime.skipMode}', 'Skip Mode'),
    check('runtime.isLineCompleted', '${runtime.isLineCompleted}', 'Line Completed'),
    row('Text Speed', { 'lmcr-input-number class=previewField s=sm min=0 step=1 data-preview-field=runtime.dialogueTextSpeed :value=${runtime.dialogueTextSpeed}': [] }),
  ],
  variables: [
    title('Variables'),
    { '$for variable in variables': [{
      '$if variable.isBoolean': [row('${variable.name}', check('${variable.field}', '${variable.value}'))],
      '$elif variable.isNumber': [row('${variable.name}', { 'lmcr-input-number class=previewField s=sm data-preview-field=${variable.field} :value=${variable.value}': [] })],
      '$else': [row('${variable.name}', textField('${variable.field}', '${variable.value}'))],
    }] },
  ],
  background: [title('Background'), row('Image', imageField('backgroundImageId', '${backgroundImageId}'))],
};

const labelled = (rows, word, fields) => rows.map((entry, index) => ({
  ...entry, label: `${word} ${index + 1}`, ...Object.fromEntries(Object.entries(fields).map(([key, member]) => [key, `${word.toLowerCase()}.${index}.${member}`])),
}));

function variableRows(variables, values) {
  return list(variables).map(({ id, name, variableType, fallback }) => ({
    field: `variables.${id}`, name: textOf(name), isBoolean: variableType === 'boolean', isNumber: variableType === 'number',
    value: values?.[id] ?? fallback ?? (variableType === 'boolean' ? false : ''),
  }));
}

function selectViewData({ props }) {
  const preview = props.preview ?? {};
  const shown = new Set(list(props.sections));
  return {
    ...Object.fromEntries(Object.keys(SECTIONS).map((section) => [`show_${section}`, shown.has(section)])),
    characters: list(props.characters),
    characterId: preview.dialogue?.characterId ?? undefined,
    characterName: textOf(preview.dialogue?.character?.name),
    dialogueText: textOf(preview.dialogue?.content?.[0]?.text),
    lines: labelled(list(preview.dialogue?.lines).map((line) => ({ characterName: textOf(line?.characterName), text: textOf(line?.content?.[0]?.text) })),
      'Line', { nameField: 'characterName', textField: 'text' }),
    choices: labelled(list(preview.choice?.items).map((item) => ({ content: textOf(item?.content) })), 'Choice', { field: 'content' }),
    history: labelled(list(preview.historyDialogue).map((entry) => ({ characterName: textOf(entry?.characterName), text: textOf(entry?.text) })),
      'History', { nameField: 'characterName', textField: 'text' }),
    slots: labelled(list(preview.saveSlots).map((slot) => ({ date: textOf(slot?.date), image: slot?.image ?? undefined })),
      'Slot', { dateField: 'date', imageField: 'image' }),
    runtime: { autoMode: preview.runtime?.autoMode === true, skipMode: preview.runtime?.skipMode === true,
      isLineCompleted: preview.runtime?.isLineCompleted === true, dialogueTextSpeed: preview.runtime?.dialogueTextSpeed ?? 0 },
    variables: variableRows(props.variables, preview.variables),
    images: list(props.images),
    backgroundImageId: preview.backgroundImageId ?? undefined,
  };
}

export const layoutEditorPreview = {
  ...composite({
    name: 'vlm-layout-editor-preview',
    props: ['preview', 'sections', 'images', 'characters', 'variables'],
    template: [{ 'lmcr-view class=preview d=v g=xs data-testid=layout-editor-preview': [
      { 'lmcr-text class=sectionTitle': 'Preview' },
      ...Object.entries(SECTIONS).map(([section, parts]) => ({ [`$if show_${section}`]: [{ [`lmcr-view d=v g=xs data-section=${section}`]: parts }] })),
      { 'lmcr-button#savePreview v=se': 'Save Preview' },
    ] }],
    refs: {
      '.previewField': { eventListeners: { 'value-change': { handler: 'handleFieldChange' } } },
      savePreview: { eventListeners: { click: { handler: 'handleSaveClick' } } },
    },
    styles: { '.sectionTitle': { 'font-weight': '600' } },
    store: { createInitialState: () => ({}), selectViewData },
    handlers: {
      handleFieldChange: (deps, { _event }) => {
        const field = _event.currentTarget.dataset.previewField;
        const value = _event.detail?.value;
        // A character goes out with its name, which the dialogue shows.
        const sent = field === 'characterId' ? list(deps.props.characters).find((option) => option.value === value) ?? null : value;
        send(deps, 'preview-field-change', { field, value: sent });
      },
      handleSaveClick: (deps) => send(deps, 'preview-save', {}),
    },
  }),
  constants: { maxRows: MAX_PREVIEW_ROWS, sections: Object.keys(SECTIONS) },
};
