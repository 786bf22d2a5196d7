// The registry against the editor's list of components and pages: the same names, and every entry is defined
// with the parts its kind needs and the element name "vlm-" + its name in kebab case.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { componentRegistry } from './componentRegistry.js';

const COMMAND_LINE_EDITORS = [
  'Background', 'Bgm', 'Characters', 'Choices', 'Conditional', 'Control', 'DialogueBox', 'HideConfirmDialog',
  'LoadSlot', 'NextLine', 'PopOverlay', 'PushOverlay', 'ResetStoryAtSection', 'RollbackByOffset', 'RuntimeAction',
  'SaveSlot', 'Screen', 'SectionTransition', 'SetNextLineConfig', 'ShowConfirmDialog', 'SoundEffects',
  'StartSkipMode', 'StopSkipMode', 'SystemActions', 'ToggleAutoMode', 'ToggleDialogueUI', 'ToggleSkipMode',
  'UpdateVariable', 'Visual',
].map((suffix) => `commandLine${suffix}`);

// name -> the parts beyond handlers, store, view and schema ("-handlers": the entry has no handlers).
const COMPONENTS = {
  audioPlayer: [], baseFileExplorer: ['methods'], catalogResourcesView: ['methods'], charactersResourcesView: [],
  commandLineActions: [], ...Object.fromEntries(COMMAND_LINE_EDITORS.map((name) => [name, []])),
  detailPanel: [], detailView: [], dragDrop: [], dragDropBar: [], fileImage: [], fontPreview: [],
  groupVariablesView: ['methods'], imageSelector: [], imagesMobileResourceTypes: [], keyframeTimeline: [],
  layoutEditPanel: ['constants', 'methods'], layoutEditorCanvas: ['methods'], layoutEditorPreview: ['constants'],
  layoutEditorSliderCreateDialog: ['constants', 'methods'], layoutEditorSpriteCreateDialog: ['constants', 'methods'],
  mediaResourcesView: ['methods'], mobileKeyboardToolbar: [], mobileSheet: [], mobileSidebar: [],
  projectCreateDialog: ['methods'], renderErrorOverlay: [], resizablePanel: [], sceneDocumentEditorLexical: ['methods'],
  sceneEditorPreviewCanvas: ['methods', '-handlers'], spritesheetPreview: [], squareImageCropDialog: ['methods'],
  squareImageCropper: ['methods'], stackedFileImages: [], systemActions: [], systemActionsDialogSurface: [],
  textStyleResourcesView: ['methods'], transformThumbnail: [], vnPreview: [], waveformVisualizer: [], whiteboard: [],
};

const PAGES = {
  about: [], animationEditor: [], animations: [], app: [], appearance: [], authenticate: [], characterSprites: [],
  characters: [], colors: [], controls: [], fonts: [], images: [], layoutEditor: ['constants'], layouts: [],
  particles: [], project: ['constants'], projects: [], register: [], resourceTypes: [], resources: [],
  sceneEditorLexical: [], scenes: [], settingsUser: [], sidebar: [], sounds: [], spritesheets: [], textStyles: [],
  transforms: [], variables: [], versions: [], videos: [], webServer: [],
};

const KINDS = { components: COMPONENTS, pages: PAGES };

/** "commandLineToggleDialogueUI" -> "vlm-command-line-toggle-dialogue-ui". */
function elementName(name) {
  return `vlm-${name.replace(/([a-z0-9])([A-Z])/g, '$1-$2').replace(/([A-Z])([A-Z][a-z])/g, '$1-$2').toLowerCase()}`;
}

test('the registry holds exactly the listed components and pages', () => {
  for (const [kind, expected] of Object.entries(KINDS)) {
    assert.deepEqual(Object.keys(componentRegistry[kind]).sort(), Object.keys(expected).sort(), kind);
  }
  assert.deepEqual(Object.keys(componentRegistry).sort(), ['components', 'pages']);
});

test('element names are "vlm-" and the name in kebab case', () => {
  assert.deepEqual(
    ['audioPlayer', 'commandLineToggleDialogueUI', 'imagesMobileResourceTypes', 'vnPreview', 'app'].map(elementName),
    ['vlm-audio-player', 'vlm-command-line-toggle-dialogue-ui', 'vlm-images-mobile-resource-types', 'vlm-vn-preview', 'vlm-app'],
  );
});

function definitionProblems(kind, name, entry, extras) {
  if (!entry) return [`${kind}.${name} is not defined`];
  const problems = [];
  const required = ['store', 'view', 'schema', ...(extras.includes('-handlers') ? [] : ['handlers'])];
  for (const part of [...required, ...extras.filter((extra) => !extra.startsWith('-'))]) {
    if (entry[part] === undefined) problems.push(`${kind}.${name} lacks ${part}`);
  }
  if (entry.schema?.componentName !== elementName(name)) {
    problems.push(`${kind}.${name} is named ${entry.schema?.componentName}, not ${elementName(name)}`);
  }
  return problems;
}

function allProblems() {
  return Object.entries(KINDS).flatMap(([kind, expected]) => Object.entries(expected)
    .flatMap(([name, extras]) => definitionProblems(kind, name, componentRegistry[kind][name], extras)));
}

test('every component and page is defined with its parts and its element name', () => {
  assert.deepEqual(allProblems(), []);
});
