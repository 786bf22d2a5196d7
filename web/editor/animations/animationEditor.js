// "vlm-animation-editor": one animation as property tracks of keyframes on a timeline, the mask of a
// transition, and a live preview at the project resolution.
import { parse } from '../../tovaro/index.js';
import { on } from '../resources/engine/mediaResourcePage.js';
import { createAnimationEditorStore } from './animationEditorStore.js';
import * as handlers from './animationEditorHandlers.js';

const maskImageButton = (action, label) => ({ [`button class=maskImageButton data-action=${action} data-index=\${image.index}`]: label });
const MASK_IMAGE = { 'div class=maskImage': [
  { 'span class=maskImageLabel': '${image.label}' },
  { 'span class=maskImageDetail': '${image.detail}' },
  maskImageButton('edit', 'Change Image'),
  { '$if image.canMove': [maskImageButton('earlier', '↑'), maskImageButton('later', '↓')] },
  { '$if image.canDelete': [maskImageButton('delete', 'Delete')] },
] };

// The project's images by folder; the mask's images are picked here.
const IMAGE_PICKER = { '$if picker.open': [{ 'lmcr-dialog#maskImagePicker open w=760': [{ 'lmcr-view slot=content d=v g=md': [
  { 'lmcr-text s=lg': 'Choose Mask Image' },
  { 'lmcr-view h=420': [{ 'vlm-image-selector#maskImageSelector :selectedImageId=${picker.imageId}': [] }] },
  { 'lmcr-view d=h g=sm ah=e': [{ 'lmcr-button#maskImagePickerCancel v=ol': 'Cancel' }, { 'lmcr-button#maskImagePickerSubmit': 'Select' }] },
] }] }] };

const TIMELINE = { 'div class=timeline': [
  { 'vlm-keyframe-timeline#timeline :sections=${sections} :ticks=${ticks} :duration=${duration}': [] },
  { '$if isTransition': [{ 'div class=maskRow': [
    { 'span': 'Mask' },
    { '$if maskEnabled': [
      { 'span class=maskKind data-testid=animation-mask-kind': '${maskKind}' }, { 'button#maskButton': 'Edit Mask' }, { 'button#disableMask': 'Disable Mask' },
    ], '$else': [{ 'button#maskButton': 'Add Mask' }] },
  ] }] },
  { '$if hasMaskImages': [{ 'div class=maskImages data-testid=animation-mask-images': [
    { '$for image in maskImages': [MASK_IMAGE] },
    { '$if canAddMaskImage': [{ 'button#addMaskImage': 'Add Mask Image' }] },
  ] }] },
] };

const PREVIEW = { 'div class=previewColumn': [
  { 'div#viewport class=viewport': [
    { 'div#canvas class=canvas data-testid=animation-editor-canvas': [] },
  ] },
  { 'div class=buttons': [
    { 'button#replay': 'Play' }, { 'span': '${durationText}' },
    { 'button#previewImages': 'Preview Images' }, { 'button#savePreview': 'Save Preview' },
  ] },
] };

export const animationEditor = {
  schema: {
    componentName: 'vlm-animation-editor', propsSchema: { type: 'object', properties: {} },
    methods: { type: 'object', properties: { flushPending: {} } },
  },
  view: {
    template: parse([{ 'div class=page': [
      { 'div class=header': [
        { 'button#backButton': 'Back' },
        { 'input#nameInput class=name data-field=name :value=${name}': [] },
        { 'span class=status data-testid=animation-editor-status': '${status}' },
      ] },
      { 'div class=body': [TIMELINE, PREVIEW] },
    ] }, IMAGE_PICKER]),
    refs: {
      backButton: on({ click: 'handleBackClick' }),
      nameInput: on({ change: 'handleNameChange' }),
      timeline: on({
        'add-property-click': 'handleAddPropertyClick', 'add-keyframe-click': 'handleAddKeyframeClick', 'keyframe-click': 'handleKeyframeClick',
        'track-menu-click': 'handleTrackMenuClick', 'initial-click': 'handleInitialClick', 'auto-click': 'handleAutoClick', seek: 'handleSeek',
      }),
      maskButton: on({ click: 'handleMaskClick' }),
      disableMask: on({ click: 'handleDisableMaskClick' }),
      '.maskImageButton': on({ click: 'handleMaskImageClick' }),
      addMaskImage: on({ click: 'handleAddMaskImageClick' }),
      maskImagePicker: on({ close: 'handleMaskImagePickerCancel' }),
      maskImageSelector: on({ 'image-selected': 'handleMaskImagePicked', 'image-dblclick': 'handleMaskImagePickerDoubleClick' }),
      maskImagePickerCancel: on({ click: 'handleMaskImagePickerCancel' }),
      maskImagePickerSubmit: on({ click: 'handleMaskImagePickerSubmit' }),
      previewImages: on({ click: 'handlePreviewImagesClick' }),
      savePreview: on({ click: 'handleSavePreviewClick' }),
      replay: on({ click: 'handleReplayClick' }),
      viewport: {},
      canvas: {},
    },
    styles: {
      '.page': { display: 'flex', 'flex-direction': 'column', height: '100%', gap: '8px', padding: '8px', 'box-sizing': 'border-box' },
      '.header': { display: 'flex', gap: '8px', 'align-items': 'center' },
      '.status': { color: 'var(--destructive, #c00)' },
      '.body': { display: 'flex', gap: '12px', flex: '1', 'min-height': '0' },
      '.timeline': { flex: '1', display: 'flex', 'flex-direction': 'column', gap: '8px', overflow: 'auto' },
      '.maskImages': { display: 'flex', 'flex-direction': 'column', gap: '4px', 'padding-left': '12px' },
      '.maskImage': { display: 'flex', gap: '6px', 'align-items': 'center' },
      '.maskImageLabel': { 'min-width': '120px' },
      '.maskImageDetail': { color: 'var(--muted-foreground, #888)', 'font-size': '12px', 'min-width': '90px' },
      '.maskRow': { display: 'flex', gap: '8px', 'align-items': 'center', 'font-weight': '600' },
      '.previewColumn': { width: '45%', display: 'flex', 'flex-direction': 'column', gap: '6px' },
      '.viewport': { position: 'relative', width: '100%', 'aspect-ratio': '16 / 9', background: '#000' },
      '.canvas': { position: 'absolute', inset: '0' },
      '.buttons': { display: 'flex', gap: '8px', 'align-items': 'center' },
    },
  },
  store: createAnimationEditorStore(),
  handlers,
  methods: {
    // The shell waits for this before leaving the page.
    flushPending() {
      return handlers.flushPending(this.deps);
    },
  },
};
