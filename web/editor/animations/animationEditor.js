// "vlm-animation-editor": one animation as property tracks of keyframes on a timeline, the mask of a
// transition, and a live preview at the project resolution.
import { parse } from '../../tovaro/index.js';
import { createAnimationEditorStore } from './animationEditorStore.js';
import * as handlers from './animationEditorHandlers.js';

const listeners = (map) => ({ eventListeners: Object.fromEntries(Object.entries(map).map(([type, handler]) => [type, { handler }])) });
const trackData = 'data-section=${track.section} data-property=${track.property}';

const TRACK = { [`div class=track ${trackData}`]: [
  { 'span class=trackLabel': '${track.label}' },
  { '$if track.isAuto': [{ [`button class=autoInfo ${trackData}`]: '${track.autoText}' }], '$else': [
    { [`button class=initial ${trackData} title="Initial value"`]: '${track.initial}' },
    { 'div class=frames': [{ '$for frame in track.frames': [
      { [`button class=keyframe ${trackData} data-index=\${frame.index} data-width=\${frame.width}`]: '${frame.label}' },
    ] }] },
    { [`button class=addKeyframe ${trackData}`]: '+' },
  ] },
  { [`button class=trackMenu ${trackData}`]: '⋯' },
] };

const TIMELINE = { 'div#timeline class=timeline': [
  { 'div class=ruler data-testid=animation-ruler': [{ '$for tick in ticks': [
    { 'div class=tick data-major=${tick.major} data-left=${tick.left}': [{ 'span class=rulerLabel': '${tick.label}' }] },
  ] }] },
  { '$for section in sections': [{ 'div class=section data-section=${section.section}': [
    { 'div class=sectionHeader': [
      { 'span': '${section.label}' },
      { 'button class=addProperty data-section=${section.section}': 'Add Property' },
    ] },
    { '$for track in section.tracks': [TRACK] },
  ] }] },
  { '$if isTransition': [{ 'div class=maskRow': [
    { 'span': 'Mask' },
    { '$if maskEnabled': [{ 'button#maskButton': 'Edit Mask' }, { 'button#disableMask': 'Disable Mask' }], '$else': [{ 'button#maskButton': 'Add Mask' }] },
  ] }] },
] };

const PREVIEW = { 'div class=previewColumn': [
  { 'div#viewport class=viewport': [
    { 'div#canvas class=canvas data-testid=animation-editor-canvas': [] },
  ] },
  { 'div class=playbar': [{ 'div#playhead class=playhead': [] }] },
  { 'div class=buttons': [
    { 'button#replay': 'Play' }, { 'span': '${durationText}' },
    { 'button#previewImages': 'Preview Images' }, { 'button#savePreview': 'Save Preview' },
  ] },
] };

export const animationEditor = {
  schema: { componentName: 'vlm-animation-editor', propsSchema: { type: 'object', properties: {} } },
  view: {
    template: parse([{ 'div class=page': [
      { 'div class=header': [
        { 'button#backButton': 'Back' },
        { 'input#nameInput class=name data-field=name :value=${name}': [] },
        { 'span class=status data-testid=animation-editor-status': '${status}' },
      ] },
      { 'div class=body': [TIMELINE, PREVIEW] },
    ] }]),
    refs: {
      backButton: listeners({ click: 'handleBackClick' }),
      nameInput: listeners({ change: 'handleNameChange' }),
      '.addProperty': listeners({ click: 'handleAddPropertyClick' }),
      '.addKeyframe': listeners({ click: 'handleAddKeyframeClick' }),
      '.keyframe': listeners({ click: 'handleKeyframeClick' }),
      '.trackMenu': listeners({ click: 'handleTrackMenuClick' }),
      '.initial': listeners({ click: 'handleInitialClick' }),
      '.autoInfo': listeners({ click: 'handleAutoClick' }),
      maskButton: listeners({ click: 'handleMaskClick' }),
      disableMask: listeners({ click: 'handleDisableMaskClick' }),
      previewImages: listeners({ click: 'handlePreviewImagesClick' }),
      savePreview: listeners({ click: 'handleSavePreviewClick' }),
      replay: listeners({ click: 'handleReplayClick' }),
      timeline: {},
      viewport: {},
      canvas: {},
      playhead: {},
    },
    styles: {
      '.page': { display: 'flex', 'flex-direction': 'column', height: '100%', gap: '8px', padding: '8px', 'box-sizing': 'border-box' },
      '.header': { display: 'flex', gap: '8px', 'align-items': 'center' },
      '.status': { color: 'var(--destructive, #c00)' },
      '.body': { display: 'flex', gap: '12px', flex: '1', 'min-height': '0' },
      '.timeline': { flex: '1', display: 'flex', 'flex-direction': 'column', gap: '8px', overflow: 'auto' },
      '.ruler': { position: 'relative', height: '28px', 'margin-left': '180px', 'border-bottom': '1px solid var(--border)' },
      '.tick': { position: 'absolute', bottom: '0', width: '1px', height: '6px', background: 'var(--border, #888)' },
      '.tick[data-major="true"]': { height: '12px' },
      '.rulerLabel': { position: 'absolute', bottom: '12px', transform: 'translateX(-50%)', 'font-size': '11px', 'white-space': 'nowrap' },
      '.sectionHeader, .maskRow': { display: 'flex', gap: '8px', 'align-items': 'center', 'font-weight': '600' },
      '.track': { display: 'flex', gap: '4px', 'align-items': 'center' },
      '.trackLabel': { width: '100px' },
      '.initial': { width: '72px' },
      '.frames': { flex: '1', display: 'flex' },
      '.keyframe': { 'min-width': '16px', overflow: 'hidden' },
      '.previewColumn': { width: '45%', display: 'flex', 'flex-direction': 'column', gap: '6px' },
      '.viewport': { position: 'relative', width: '100%', 'aspect-ratio': '16 / 9', background: '#000' },
      '.canvas': { position: 'absolute', inset: '0' },
      '.playbar': { position: 'relative', height: '6px', background: 'var(--muted, #ddd)' },
      '.playhead': { position: 'absolute', top: '-3px', width: '2px', height: '12px', background: 'var(--primary, #3b82f6)' },
      '.buttons': { display: 'flex', gap: '8px', 'align-items': 'center' },
    },
  },
  store: createAnimationEditorStore(),
  handlers,
};
