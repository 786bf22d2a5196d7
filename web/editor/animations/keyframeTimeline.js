// "vlm-keyframe-timeline": the ruler, the property tracks of each section with their keyframes or auto
// tweens, and the playhead. It knows nothing of saving: it reports clicks as bubbling events
// (add-property-click, add-keyframe-click, keyframe-click, track-menu-click, initial-click, auto-click, seek)
// and shows the playhead at the share of the animation set in its `playhead` property. Over the lanes a
// hover line reads the time under the pointer.
import { parse } from '../../tovaro/index.js';
import { on } from '../resources/engine/mediaResourcePage.js';
import { send } from '../../ui/library/composites/composite.js';
import { formatDuration } from './timing.js';

const TRACK_BUTTON_EVENTS = [['addKeyframe', 'add-keyframe-click'], ['trackMenu', 'track-menu-click'], ['initial', 'initial-click'], ['autoInfo', 'auto-click']];
const trackData = 'data-section=${track.section} data-property=${track.property}';

const TRACK = { 'div class=track': [
  { 'span class=trackLabel': '${track.label}' },
  { '$if track.isAuto': [
    { 'span class=noInitial': '' },
    { 'div class=lane': [{ [`button class=autoInfo ${trackData}`]: '${track.autoText}' }] },
  ], '$else': [
    { [`button class=initial ${trackData} title="Initial value"`]: '${track.initial}' },
    { 'div class=lane': [{ '$for frame in track.frames': [
      { [`button class=keyframe ${trackData} data-index=\${frame.index} data-width=\${frame.width}`]: '${frame.label}' },
    ] }] },
  ] },
  { 'div class=trackActions': [
    { '$if !track.isAuto': [{ [`button class=addKeyframe ${trackData} title="Add Keyframe"`]: '+' }] },
    { [`button class=trackMenu ${trackData}`]: '⋯' },
  ] },
] };

export const keyframeTimeline = {
  schema: {
    componentName: 'vlm-keyframe-timeline',
    propsSchema: { type: 'object', properties: { sections: {}, ticks: {}, duration: {}, playhead: {} } },
  },
  view: {
    template: parse([{ 'div#grid class=grid': [
      { 'span class=corner': '' },
      { 'div#ruler class=ruler data-testid=animation-ruler': [{ '$for tick in ticks': [
        { 'div class=tick data-major=${tick.major} data-left=${tick.left}': [{ 'span class=rulerLabel': '${tick.label}' }] },
      ] }] },
      { 'div#playheadLayer class=playheadLayer': [
        { 'div#playhead class=playhead data-testid=animation-playhead': [] },
        { 'div#hover class=hover data-testid=animation-hover hidden': [{ 'span#hoverLabel class=hoverLabel': '' }] },
      ] },
      { '$for section in sections': [{ 'div class=section data-section=${section.section}': [
        { 'div class=sectionHeader': [
          { 'span': '${section.label}' },
          { 'button class=addProperty data-section=${section.section}': 'Add Property' },
        ] },
        { '$for track in section.tracks': [TRACK] },
      ] }] },
    ] }]),
    refs: {
      ruler: on({ click: 'handleRulerClick' }),
      '.addProperty': on({ click: 'handleAddPropertyClick' }),
      '.addKeyframe': on({ click: 'handleTrackButtonClick' }),
      '.keyframe': on({ click: 'handleKeyframeClick' }),
      '.trackMenu': on({ click: 'handleTrackButtonClick' }),
      '.initial': on({ click: 'handleTrackButtonClick' }),
      '.autoInfo': on({ click: 'handleTrackButtonClick' }),
      grid: on({ pointermove: 'handlePointerMove', pointerleave: 'handlePointerLeave' }),
      playhead: {},
      hover: {},
      hoverLabel: {},
    },
    styles: {
      '.grid': { position: 'relative', display: 'grid', 'grid-template-columns': '100px 72px minmax(280px, 1fr) 64px', 'column-gap': '4px', 'row-gap': '6px', 'align-items': 'center' },
      '.section, .track': { display: 'contents' },
      '.sectionHeader': { 'grid-column': '1 / -1', display: 'flex', gap: '8px', 'align-items': 'center', 'font-weight': '600' },
      '.ruler': { 'grid-column': '3', 'grid-row': '1', position: 'relative', height: '28px', 'border-bottom': '1px solid var(--border)', cursor: 'pointer' },
      '.corner': { 'grid-column': '1 / 3', 'grid-row': '1' },
      '.tick': { position: 'absolute', bottom: '0', width: '1px', height: '6px', background: 'var(--border, #888)', 'pointer-events': 'none' },
      '.tick[data-major="true"]': { height: '12px' },
      '.rulerLabel': { position: 'absolute', bottom: '12px', transform: 'translateX(-50%)', 'font-size': '11px', 'white-space': 'nowrap' },
      // Absolute in the grid: column 3 over the grid's whole height.
      '.playheadLayer': { position: 'absolute', 'grid-column': '3', inset: '0', 'pointer-events': 'none', 'z-index': '1' },
      '.playhead': { position: 'absolute', top: '0', bottom: '0', left: '0', width: '2px', background: 'var(--primary, #3b82f6)' },
      '.hover': { position: 'absolute', top: '0', bottom: '0', left: '0', width: '1px', background: 'var(--muted-foreground, #888)' },
      '.hover[hidden]': { display: 'none' },
      '.hoverLabel': { position: 'absolute', top: '0', left: '4px', 'font-size': '11px', 'white-space': 'nowrap', padding: '0 3px', background: 'var(--background, #111)' },
      '.trackLabel': { 'grid-column': '1', overflow: 'hidden', 'text-overflow': 'ellipsis' },
      '.initial': { 'grid-column': '2' },
      '.lane': { 'grid-column': '3', display: 'flex', 'min-width': '0' },
      '.keyframe': { 'min-width': '16px', overflow: 'hidden', 'box-sizing': 'border-box' },
      '.autoInfo': { width: '100%' },
      '.trackActions': { 'grid-column': '4', display: 'flex', gap: '4px' },
    },
  },
  store: {
    selectViewData: ({ props }) => ({ sections: props.sections ?? [], ticks: props.ticks ?? [] }),
  },
  handlers: {
    handleAfterMount: (deps) => layout(deps),
    // The playhead moves every frame while the preview plays: only it is placed then.
    handleOnUpdate: (deps, { changedProp }) => {
      if (changedProp === 'playhead') return placePlayhead(deps, deps.props.playhead);
      deps.render();
      return layout(deps);
    },
    handleAddPropertyClick: (deps, { _event }) => send(deps, 'add-property-click', { section: _event.currentTarget.dataset.section }),
    handleKeyframeClick: (deps, { _event }) => {
      const { section, property, index } = _event.currentTarget.dataset;
      send(deps, 'keyframe-click', { section, property, index: Number(index), x: _event.clientX, y: _event.clientY });
    },
    handleTrackButtonClick: (deps, { _event }) => {
      const button = _event.currentTarget;
      const { section, property } = button.dataset;
      const [, type] = TRACK_BUTTON_EVENTS.find(([name]) => button.classList.contains(name));
      send(deps, type, { section, property, x: _event.clientX, y: _event.clientY });
    },
    /** A click on the ruler moves the playhead there and asks to show the animation at that time. */
    handleRulerClick: (deps, { _event }) => {
      const box = _event.currentTarget.getBoundingClientRect();
      const share = box.width > 0 ? Math.min(1, Math.max(0, (_event.clientX - box.left) / box.width)) : 0;
      placePlayhead(deps, share);
      send(deps, 'seek', { share, time: share * (Number(deps.props.duration) || 0) });
    },
    handlePointerMove: (deps, { _event }) => showHover(deps, _event.clientX),
    handlePointerLeave: (deps) => deps.refs.hover?.toggleAttribute('hidden', true),
  },
};

function placePlayhead(deps, share) {
  deps.refs.playhead?.style.setProperty('left', `${Math.min(1, Math.max(0, Number(share) || 0)) * 100}%`);
}

/** The hover line at the pointer's time, shown only while the pointer is over the lanes' span. */
function showHover(deps, clientX) {
  const { hover, hoverLabel } = deps.refs;
  const box = deps.refs.ruler?.getBoundingClientRect();
  if (!hover || !box || box.width <= 0) return;
  const share = (clientX - box.left) / box.width;
  hover.toggleAttribute('hidden', share < 0 || share > 1);
  if (share < 0 || share > 1) return;
  hover.style.setProperty('left', `${share * 100}%`);
  hoverLabel.textContent = formatDuration(share * (Number(deps.props.duration) || 0));
}

/** Ticks and keyframes carry their places as percentages in data attributes; the playhead its share. */
function layout(deps) {
  const grid = deps.refs.grid;
  if (!grid) return;
  for (const node of grid.querySelectorAll('[data-left]')) node.style.setProperty('left', `${node.dataset.left}%`);
  for (const node of grid.querySelectorAll('[data-width]')) node.style.setProperty('width', `${node.dataset.width}%`);
  placePlayhead(deps, deps.props.playhead);
}
