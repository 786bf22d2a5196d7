// What the map draws and creates: board items from the domain state and overviews, the saved view, and
// the first content of a new scene.
import { anyItemVisible, clampZoom, DEFAULT_VIEW } from './boardGeometry.js';

export const DEFAULT_POSITION = Object.freeze({ x: 200, y: 200 });

/** Scenes in map order: the story's scene order, then any other scene; folders left out. */
export function buildItems(domain, overviews = {}) {
  const scenes = domain?.scenes ?? {};
  const order = [...new Set([...(domain?.story?.sceneOrder ?? []), ...Object.keys(scenes)])];
  return order.filter((id) => scenes[id] && scenes[id].type !== 'folder').map((id) => {
    const scene = scenes[id];
    const position = Number.isFinite(scene.position?.x) && Number.isFinite(scene.position?.y) ? scene.position : DEFAULT_POSITION;
    return {
      id, name: scene.name ?? '', x: position.x, y: position.y, isInit: domain.story?.initialSceneId === id,
      transitions: overviews[id]?.outgoingSceneIds ?? [],
    };
  });
}

export const viewKeys = (projectId) => {
  const base = `scenesMap.viewportByProject.${projectId}`;
  return { zoomLevel: `${base}.zoomLevel`, panX: `${base}.panX`, panY: `${base}.panY` };
};

/** The stored view when it is numeric and shows at least one box, else the default (and whether to store it). */
export function restoredView(stored, items, windowSize) {
  const numeric = ['zoomLevel', 'panX', 'panY'].every((key) => typeof stored[key] === 'number' && Number.isFinite(stored[key]));
  if (!numeric) return { view: { ...DEFAULT_VIEW }, store: false };
  const view = { zoomLevel: clampZoom(stored.zoomLevel), panX: stored.panX, panY: stored.panY };
  if (items.length > 0 && !anyItemVisible(items, view, windowSize)) return { view: { ...DEFAULT_VIEW }, store: true };
  return { view, store: false };
}

const ordered = (collection) => (collection?.tree ?? []).flatMap(function walk(node) {
  return [collection.items?.[node.id], ...(node.children ?? []).flatMap(walk)];
}).filter(Boolean);

/** The actions of a new scene's first line: an ADV dialogue (on the first ADV layout) and the first control. */
export function firstLineActions(state) {
  const layout = ordered(state?.layouts).find((item) => item.layoutType === 'dialogue-adv');
  const control = ordered(state?.controls).find((item) => item.type !== 'folder');
  return {
    dialogue: { ...(layout ? { ui: { resourceId: layout.id } } : {}), mode: 'adv', content: [{ text: '' }] },
    ...(control ? { control: { resourceId: control.id, resourceType: 'control' } } : {}),
  };
}

const pad = (value) => String(value).padStart(2, '0');
export const defaultSceneName = (date) => `Scene ${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())} ${pad(date.getHours())}:${pad(date.getMinutes())}:${pad(date.getSeconds())}`;

/** The explorer's rows: the scene tree depth first, folders with their scenes indented under them. */
export function explorerRows(scenes, selectedId) {
  const items = scenes?.items ?? {};
  const rows = [];
  const visit = (nodes, depth, parentId) => nodes.forEach((node) => {
    const item = items[node.id];
    if (!item) return;
    const folder = item.type === 'folder';
    rows.push({
      id: node.id, name: item.name ?? '', depth: String(Math.min(depth, 6)), folder: String(folder), parentId: parentId ?? '',
      selected: String(!folder && node.id === selectedId),
    });
    if (folder) visit(node.children ?? [], depth + 1, node.id);
  });
  visit(scenes?.tree ?? [], 0, null);
  return rows;
}
