// The whiteboard's drawing and gestures on plain DOM: boxes in a panned and zoomed layer, arrows in SVG,
// the grid as a background, a minimap. Gestures are reported through `emit(type, detail)`.
import {
  clampZoom, gridPitch, ITEM_HEIGHT, ITEM_WIDTH, MINIMAP, minimapFit, pinchView, stepZoom, toBoard, zoomAt,
} from './boardGeometry.js';

const SVG = 'http://www.w3.org/2000/svg';
const MOVE_THRESHOLD = 3;
const EDITABLE = new Set(['input', 'textarea', 'select']);

function element(tag, className) {
  const node = document.createElement(tag);
  node.className = className;
  return node;
}

function isTyping(event) {
  return event.composedPath().some((node) => EDITABLE.has(node.localName) || node.isContentEditable === true);
}

/** The point where the line from box a's center to box b's center leaves box b. */
function edgePoint(from, to) {
  const cx = to.x + ITEM_WIDTH / 2;
  const cy = to.y + ITEM_HEIGHT / 2;
  const dx = from.x + ITEM_WIDTH / 2 - cx;
  const dy = from.y + ITEM_HEIGHT / 2 - cy;
  const scale = Math.min(Math.abs((ITEM_WIDTH / 2) / (dx || 1e-9)), Math.abs((ITEM_HEIGHT / 2) / (dy || 1e-9)));
  return { x: cx + dx * Math.min(1, scale), y: cy + dy * Math.min(1, scale) };
}

function svgNode(tag, attributes) {
  const node = document.createElementNS(SVG, tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  return node;
}

function arrowHead() {
  const marker = svgNode('marker', { id: 'arrowHead', viewBox: '0 0 10 10', refX: '10', refY: '5', markerWidth: '8', markerHeight: '8', orient: 'auto' });
  marker.append(svgNode('path', { d: 'M0,0 L10,5 L0,10 z', fill: 'currentColor' }));
  const defs = svgNode('defs', {});
  defs.append(marker);
  return defs;
}

export function createBoardView(container, emit) {
  const root = element('div', 'board');
  const layer = element('div', 'layer');
  const arrows = document.createElementNS(SVG, 'svg');
  arrows.setAttribute('class', 'arrows');
  arrows.append(arrowHead());
  const minimap = element('canvas', 'minimap');
  minimap.width = MINIMAP.width;
  minimap.height = MINIMAP.height;
  const tools = element('div', 'tools');
  const tool = (name, label) => {
    const button = element('button', `tool ${name}`);
    button.dataset.tool = name;
    button.textContent = label;
    tools.append(button);
    return button;
  };
  const zoomOut = tool('zoomOut', '-');
  const zoomLabel = element('span', 'zoomLabel');
  tools.append(zoomLabel);
  const zoomIn = tool('zoomIn', '+');
  const panPin = tool('panPin', 'Pan');
  layer.append(arrows);
  root.append(layer, tools, minimap);
  container.replaceChildren(root);

  let view = { zoomLevel: 1, panX: 0, panY: 0 };
  let items = [];
  const boxes = new Map();
  let selectedId = null;
  let gesture = null;
  const touches = new Map();
  let pinned = false;
  let spaceHeld = false;
  let frame = null;

  const size = () => ({ width: root.clientWidth || 1200, height: root.clientHeight || 800 });

  function applyView() {
    layer.style.setProperty('transform', `translate(${view.panX}px, ${view.panY}px) scale(${view.zoomLevel})`);
    const pitch = gridPitch(view.zoomLevel);
    root.style.setProperty('background-size', `${pitch}px ${pitch}px`);
    root.style.setProperty('background-position', `${view.panX}px ${view.panY}px`);
    zoomLabel.textContent = `${Math.round(view.zoomLevel * 100)}%`;
    scheduleMinimap();
  }

  function setView(next, { silent = false } = {}) {
    const zoomChanged = next.zoomLevel !== view.zoomLevel;
    const panChanged = next.panX !== view.panX || next.panY !== view.panY;
    view = next;
    applyView();
    if (silent) return;
    if (zoomChanged) emit('zoom-changed', { zoomLevel: view.zoomLevel });
    if (panChanged || zoomChanged) emit('pan-changed', { panX: view.panX, panY: view.panY });
  }

  function placeBox(box, item) {
    box.style.setProperty('left', `${item.x}px`);
    box.style.setProperty('top', `${item.y}px`);
  }

  function drawArrows() {
    const byId = new Map(items.map((item) => [item.id, item]));
    const paths = [];
    for (const item of items) {
      for (const targetId of item.transitions ?? []) {
        const target = byId.get(targetId);
        if (!target || target === item) continue;
        const end = edgePoint(item, target);
        const path = document.createElementNS(SVG, 'line');
        path.setAttribute('x1', String(item.x + ITEM_WIDTH / 2));
        path.setAttribute('y1', String(item.y + ITEM_HEIGHT / 2));
        path.setAttribute('x2', String(end.x));
        path.setAttribute('y2', String(end.y));
        path.setAttribute('marker-end', 'url(#arrowHead)');
        path.dataset.from = item.id;
        path.dataset.to = targetId;
        paths.push(path);
      }
    }
    arrows.replaceChildren(arrows.firstChild, ...paths);
  }

  const visibleArea = () => {
    const { width, height } = size();
    return { ...toBoard(view, 0, 0), width: width / view.zoomLevel, height: height / view.zoomLevel };
  };

  // While the viewport rectangle is dragged the minimap keeps its scale, so the rectangle stays under the pointer.
  let minimapDrag = null;
  let minimapFitNow = null;

  function drawMinimap() {
    const visible = visibleArea();
    const fit = minimapDrag?.fit ?? minimapFit(items, visible);
    const context = minimap.getContext('2d');
    if (!context) return;
    context.clearRect(0, 0, MINIMAP.width, MINIMAP.height);
    context.fillStyle = 'rgba(128,128,128,0.8)';
    for (const item of items) context.fillRect((item.x - fit.minX) * fit.scale, (item.y - fit.minY) * fit.scale, ITEM_WIDTH * fit.scale, ITEM_HEIGHT * fit.scale);
    context.strokeStyle = 'rgba(80,140,255,1)';
    context.strokeRect((visible.x - fit.minX) * fit.scale, (visible.y - fit.minY) * fit.scale, visible.width * fit.scale, visible.height * fit.scale);
    minimapFitNow = fit;
  }

  function scheduleMinimap() {
    if (frame !== null) return;
    frame = requestAnimationFrame(() => {
      frame = null;
      drawMinimap();
    });
  }

  function setItems(next) {
    items = Array.isArray(next) ? next.map((item) => ({ ...item })) : [];
    const keep = new Set(items.map((item) => item.id));
    for (const [id, box] of boxes) if (!keep.has(id)) { box.remove(); boxes.delete(id); }
    for (const item of items) {
      let box = boxes.get(item.id);
      if (!box) {
        box = element('div', 'item');
        box.dataset.itemId = item.id;
        box.append(element('span', 'name'), element('span', 'initial'));
        layer.append(box);
        boxes.set(item.id, box);
      }
      box.querySelector('.name').textContent = item.name ?? '';
      box.querySelector('.initial').textContent = item.isInit ? 'Initial' : '';
      box.dataset.initial = String(item.isInit === true);
      box.dataset.selected = String(item.id === selectedId);
      placeBox(box, item);
    }
    drawArrows();
    scheduleMinimap();
  }

  const pointOf = (event) => {
    const rect = root.getBoundingClientRect();
    return { x: event.clientX - rect.left, y: event.clientY - rect.top };
  };
  const itemIdOf = (event) => event.target.closest?.('.item')?.dataset.itemId ?? null;

  // A drag cut short (by a second finger or by leaving the window) leaves the box where it was drawn last.
  function settleDrag() {
    if (gesture?.kind === 'drag' && gesture.last) emit('item-position-changed', { itemId: gesture.itemId, ...gesture.last });
  }

  // Two fingers pinch: whatever the first finger started gives way to the zoom.
  function startPinch() {
    settleDrag();
    const ids = [...touches.keys()].slice(0, 2);
    gesture = { kind: 'pinch', ids, start: ids.map((id) => touches.get(id)), view, moved: false };
  }

  function onPointerDown(event) {
    if (event.button !== 0 || event.target.closest('.tools') || event.target === minimap) return;
    const point = pointOf(event);
    const itemId = itemIdOf(event);
    const touch = event.pointerType === 'touch';
    if (touch) touches.set(event.pointerId, point);
    if (touch && touches.size >= 2) {
      if (touches.size === 2) startPinch();
    } else if (pinned || spaceHeld || (touch && !itemId)) {
      // A finger on the empty board pans; lifted without moving it is a click.
      gesture = { kind: 'pan', start: point, view, moved: false, tap: touch && !pinned && !spaceHeld };
    } else if (itemId) {
      const item = items.find((entry) => entry.id === itemId);
      selectedId = itemId;
      boxes.forEach((box, id) => { box.dataset.selected = String(id === itemId); });
      emit('item-selected', { itemId });
      const board = toBoard(view, point.x, point.y);
      gesture = { kind: 'drag', itemId, offset: { x: board.x - item.x, y: board.y - item.y }, start: point, last: null, moved: false };
    } else {
      gesture = { kind: 'click', start: point, ctrl: event.ctrlKey, moved: false };
    }
    root.setPointerCapture?.(event.pointerId);
  }

  function onPinchMove() {
    const now = gesture.ids.map((id) => touches.get(id));
    if (now.some((point) => !point)) return;
    if (!gesture.moved && now.every((point, i) => Math.hypot(point.x - gesture.start[i].x, point.y - gesture.start[i].y) < MOVE_THRESHOLD)) return;
    gesture.moved = true;
    setView(pinchView(gesture.view, gesture.start, now));
  }

  function onPointerMove(event) {
    const point = pointOf(event);
    if (event.pointerType === 'touch' && touches.has(event.pointerId)) touches.set(event.pointerId, point);
    if (!gesture) return;
    if (gesture.kind === 'pinch') {
      onPinchMove();
      return;
    }
    if (!gesture.moved && Math.hypot(point.x - gesture.start.x, point.y - gesture.start.y) < MOVE_THRESHOLD) return;
    gesture.moved = true;
    if (gesture.kind === 'pan') {
      setView({ ...gesture.view, panX: gesture.view.panX + point.x - gesture.start.x, panY: gesture.view.panY + point.y - gesture.start.y });
    } else if (gesture.kind === 'drag') {
      const board = toBoard(view, point.x, point.y);
      const position = { x: board.x - gesture.offset.x, y: board.y - gesture.offset.y };
      gesture.last = position;
      const item = items.find((entry) => entry.id === gesture.itemId);
      Object.assign(item, position);
      placeBox(boxes.get(item.id), item);
      drawArrows();
      emit('item-position-updating', { itemId: item.id, ...position });
    }
  }

  function onPointerUp(event) {
    touches.delete(event.pointerId);
    const ended = gesture;
    // A pinch ends when a finger lifts; the one left does nothing until lifted.
    if (ended?.kind === 'pinch' && !ended.ids.includes(event.pointerId)) return;
    gesture = null;
    if (!ended || ended.kind === 'pinch') return;
    if (ended.kind === 'drag') {
      const item = items.find((entry) => entry.id === ended.itemId);
      const position = ended.last ?? { x: item.x, y: item.y };
      emit('item-position-changed', { itemId: ended.itemId, ...position });
    } else if ((ended.kind === 'click' && !ended.ctrl) || ended.tap) {
      if (ended.moved) return;
      const point = pointOf(event);
      const board = toBoard(view, point.x, point.y);
      emit('canvas-click', { formX: event.clientX, formY: event.clientY, whiteboardX: board.x, whiteboardY: board.y });
    }
  }

  function onWheel(event) {
    event.preventDefault();
    const point = pointOf(event);
    setView(zoomAt(view, point.x, point.y, view.zoomLevel * (event.deltaY < 0 ? 1.1 : 0.9)));
  }

  function onContextMenu(event) {
    event.preventDefault();
    const itemId = itemIdOf(event);
    if (itemId) {
      emit('item-context-menu', { itemId, x: event.clientX, y: event.clientY });
      return;
    }
    const point = pointOf(event);
    const board = toBoard(view, point.x, point.y);
    emit('canvas-context-menu', { formX: event.clientX, formY: event.clientY, whiteboardX: board.x, whiteboardY: board.y });
  }

  // The press captured the pointer, so in some engines the double click lands on the board itself: the box
  // under the pointer is then found by its position (the last drawn is on top).
  function boxAt(point) {
    const board = toBoard(view, point.x, point.y);
    return items.findLast((item) => board.x >= item.x && board.x <= item.x + ITEM_WIDTH && board.y >= item.y && board.y <= item.y + ITEM_HEIGHT)?.id ?? null;
  }

  function onDoubleClick(event) {
    const itemId = itemIdOf(event) ?? boxAt(pointOf(event));
    if (itemId) emit('item-double-click', { itemId });
  }

  function zoomButton(direction) {
    const { width, height } = size();
    setView(zoomAt(view, width / 2, height / 2, stepZoom(view.zoomLevel, direction)));
  }

  /** The board point under the pointer on the minimap, at the minimap's scale `fit`. */
  function minimapPoint(event, fit) {
    const rect = minimap.getBoundingClientRect();
    return { x: (event.clientX - rect.left) / fit.scale + fit.minX, y: (event.clientY - rect.top) / fit.scale + fit.minY };
  }

  // The viewport rectangle follows the pointer from where it was grabbed; a press outside it centres it there.
  function moveVisibleArea(point) {
    const { grab } = minimapDrag;
    setView({ ...view, panX: -(point.x - grab.x) * view.zoomLevel, panY: -(point.y - grab.y) * view.zoomLevel });
  }

  function onMinimapDown(event) {
    if (event.button !== 0 || !minimapFitNow) return;
    minimap.setPointerCapture?.(event.pointerId);
    const point = minimapPoint(event, minimapFitNow);
    const visible = visibleArea();
    const inside = point.x >= visible.x && point.x <= visible.x + visible.width && point.y >= visible.y && point.y <= visible.y + visible.height;
    const grab = inside ? { x: point.x - visible.x, y: point.y - visible.y } : { x: visible.width / 2, y: visible.height / 2 };
    minimapDrag = { fit: minimapFitNow, grab };
    if (!inside) moveVisibleArea(point);
  }

  function onMinimapMove(event) {
    if (minimapDrag && event.buttons & 1) moveVisibleArea(minimapPoint(event, minimapDrag.fit));
  }

  function onMinimapUp() {
    minimapDrag = null;
    scheduleMinimap();
  }

  const onKeyDown = (event) => {
    if (event.code === 'Space' && !isTyping(event)) spaceHeld = true;
  };
  const onKeyUp = (event) => {
    if (event.code === 'Space') spaceHeld = false;
  };
  const onLeave = () => {
    settleDrag();
    gesture = null;
    minimapDrag = null;
    touches.clear();
    spaceHeld = false;
  };

  root.addEventListener('pointerdown', onPointerDown);
  root.addEventListener('pointermove', onPointerMove);
  root.addEventListener('pointerup', onPointerUp);
  root.addEventListener('pointercancel', onPointerUp);
  root.addEventListener('wheel', onWheel, { passive: false });
  root.addEventListener('contextmenu', onContextMenu);
  root.addEventListener('dblclick', onDoubleClick);
  zoomIn.addEventListener('click', () => zoomButton(1));
  zoomOut.addEventListener('click', () => zoomButton(-1));
  panPin.addEventListener('click', () => {
    pinned = !pinned;
    panPin.dataset.active = String(pinned);
  });
  minimap.addEventListener('pointerdown', onMinimapDown);
  minimap.addEventListener('pointermove', onMinimapMove);
  minimap.addEventListener('pointerup', onMinimapUp);
  minimap.addEventListener('pointercancel', onMinimapUp);
  window.addEventListener('keydown', onKeyDown);
  window.addEventListener('keyup', onKeyUp);
  window.addEventListener('blur', onLeave);
  document.addEventListener('pointerleave', onLeave);
  applyView();

  return {
    setItems,
    setView: (next) => setView({ zoomLevel: clampZoom(next.zoomLevel), panX: next.panX, panY: next.panY }, { silent: true }),
    getView: () => view,
    select(itemId) {
      selectedId = itemId;
      boxes.forEach((box, id) => { box.dataset.selected = String(id === itemId); });
    },
    destroy() {
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('keyup', onKeyUp);
      window.removeEventListener('blur', onLeave);
      document.removeEventListener('pointerleave', onLeave);
      if (frame !== null) cancelAnimationFrame(frame);
    },
  };
}
