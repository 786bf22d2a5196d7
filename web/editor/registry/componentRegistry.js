// Every component and page of the editor under its short name. Start-up turns each defined entry into a
// custom element named by its `schema.componentName` ("vlm-" + the name in kebab case). An entry is null
// until its definition ({handlers, store, view, schema, methods?, constants?}) is placed here.
import { LINE_ACTION_COMPONENTS } from '../scenes/actions/index.js';
import { sceneDocumentEditorLexical } from '../scenes/document/sceneDocumentEditorLexical.js';
import { sceneEditorLexical } from '../scenes/editor/sceneEditorLexical.js';
import { sceneEditorPreviewCanvas } from '../scenes/editor/sceneEditorPreviewCanvas.js';
import { vnPreview } from '../scenes/editor/vnPreview.js';
import { renderErrorOverlay } from '../previews/renderErrorOverlay.js';
import { scenes } from '../scenes/map/scenes.js';
import { whiteboard } from '../scenes/map/whiteboard.js';
import { characters } from '../resources/characters/characters.js';
import { characterSprites } from '../resources/characters/characterSprites.js';
import { images } from '../resources/images/images.js';
import { spritesheets } from '../resources/spritesheets/spritesheets.js';
import { spritesheetPreview } from '../resources/spritesheets/spritesheetPreview.js';
import { transforms } from '../resources/transforms/transforms.js';
import { particles } from '../resources/particles/particles.js';
import { animations, controls, layouts } from '../layouts/pages/resourcePage.js';
import { layoutEditor } from '../layouts/editor/layoutEditor.js';
import { layoutEditPanel } from '../layouts/editor/layoutEditPanel.js';
import { layoutEditorCanvas } from '../layouts/editor/layoutEditorCanvas.js';
import { layoutEditorSliderCreateDialog } from '../layouts/editor/sliderCreateDialog.js';
import { layoutEditorSpriteCreateDialog } from '../layouts/editor/spriteCreateDialog.js';
import { animationEditor } from '../animations/animationEditor.js';
import { keyframeTimeline } from '../animations/keyframeTimeline.js';
import { layoutEditorPreview } from '../layouts/editor/layoutEditorPreview.js';
import { sounds } from '../resources/sounds/sounds.js';
import { fonts } from '../resources/fonts/fonts.js';
import { videos } from '../resources/videos/videos.js';
import { baseFileExplorer } from '../resources/views/baseFileExplorer.js';
import { colors } from '../resources/colors/colors.js';
import { textStyles } from '../resources/textStyles/textStyles.js';
import { groupVariablesView } from '../resources/variables/groupVariablesView.js';
import { variables } from '../resources/variables/variables.js';
import { mediaResourcesView } from '../resources/views/mediaResourcesView.js';
import { catalogResourcesView } from '../resources/views/catalogResourcesView.js';
import { charactersResourcesView } from '../resources/views/charactersResourcesView.js';
import { textStyleResourcesView } from '../resources/views/textStyleResourcesView.js';
import { audioPlayer } from '../resources/views/audioPlayer.js';
import { waveformVisualizer } from '../resources/views/waveformVisualizer.js';
import { fontPreview } from '../resources/views/fontPreview.js';
import { versions } from '../releases/versions.js';
import { webServer } from '../webServer/webServer.js';

import { about } from '../account/about.js';
import { appearance } from '../account/appearance.js';
import { authenticate } from '../account/authenticate.js';
import { register } from '../account/register.js';
import { settingsUser } from '../account/settingsUser.js';
import { project } from '../projects/project.js';
import { projectCreateDialog } from '../projects/projectCreateDialog.js';
import { projects } from '../projects/projects.js';
import { detailPanel } from '../resources/views/detailPanel.js';
import { detailView } from '../resources/views/detailView.js';
import { dragDrop, dragDropBar } from '../resources/views/dragDrop.js';
import { fileImage } from '../resources/views/fileImage.js';
import { imageSelector } from '../resources/views/imageSelector.js';
import { stackedFileImages } from '../resources/views/stackedFileImages.js';
import { transformThumbnail } from '../resources/views/transformThumbnail.js';
import { app } from '../shell/app.js';
import { mobileKeyboardToolbar } from '../shell/keyboardToolbar.js';
import { mobileSheet } from '../shell/mobileSheet.js';
import { mobileSidebar } from '../shell/mobileSidebar.js';
import { resizablePanel } from '../shell/resizablePanel.js';
import { resources } from '../shell/resources.js';
import { imagesMobileResourceTypes, resourceTypes } from '../shell/resourceTypes.js';
import { sidebar } from '../shell/sidebar.js';
import { squareImageCropDialog } from '../shell/squareImageCropDialog.js';
import { squareImageCropper } from '../shell/squareImageCropper.js';

const COMMAND_LINE_EDITORS = [
  'commandLineBackground', 'commandLineBgm', 'commandLineCharacters', 'commandLineChoices', 'commandLineConditional',
  'commandLineControl', 'commandLineDialogueBox', 'commandLineHideConfirmDialog', 'commandLineLoadSlot',
  'commandLineNextLine', 'commandLinePopOverlay', 'commandLinePushOverlay', 'commandLineResetStoryAtSection',
  'commandLineRollbackByOffset', 'commandLineRuntimeAction', 'commandLineSaveSlot', 'commandLineScreen',
  'commandLineSectionTransition', 'commandLineSetNextLineConfig', 'commandLineShowConfirmDialog',
  'commandLineSoundEffects', 'commandLineStartSkipMode', 'commandLineStopSkipMode', 'commandLineSystemActions',
  'commandLineToggleAutoMode', 'commandLineToggleDialogueUI', 'commandLineToggleSkipMode',
  'commandLineUpdateVariable', 'commandLineVisual',
];

export const componentRegistry = {
  components: {
    audioPlayer,
    baseFileExplorer,
    catalogResourcesView,
    charactersResourcesView,
    commandLineActions: LINE_ACTION_COMPONENTS.commandLineActions,
    ...Object.fromEntries(COMMAND_LINE_EDITORS.map((name) => [name, LINE_ACTION_COMPONENTS[name] ?? null])),
    detailPanel,
    detailView,
    dragDrop,
    dragDropBar,
    fileImage,
    fontPreview,
    groupVariablesView,
    imageSelector,
    imagesMobileResourceTypes,
    keyframeTimeline,
    layoutEditPanel,
    layoutEditorCanvas,
    layoutEditorPreview,
    layoutEditorSliderCreateDialog,
    layoutEditorSpriteCreateDialog,
    mediaResourcesView,
    mobileKeyboardToolbar,
    mobileSheet,
    mobileSidebar,
    projectCreateDialog,
    renderErrorOverlay,
    resizablePanel,
    sceneDocumentEditorLexical,
    sceneEditorPreviewCanvas,
    spritesheetPreview,
    squareImageCropDialog,
    squareImageCropper,
    stackedFileImages,
    systemActions: LINE_ACTION_COMPONENTS.systemActions,
    systemActionsDialogSurface: LINE_ACTION_COMPONENTS.systemActionsDialogSurface,
    textStyleResourcesView,
    transformThumbnail,
    vnPreview,
    waveformVisualizer,
    whiteboard,
  },
  pages: {
    about,
    animationEditor,
    animations,
    app,
    appearance,
    authenticate,
    characterSprites,
    characters,
    colors,
    controls,
    fonts,
    images,
    layoutEditor,
    layouts,
    particles,
    project,
    projects,
    register,
    resourceTypes,
    resources,
    sceneEditorLexical,
    scenes,
    settingsUser,
    sidebar,
    sounds,
    spritesheets,
    textStyles,
    transforms,
    variables,
    versions,
    videos,
    webServer,
  },
};
