import { normalizeDialogues } from './dialogue.js';
import { isObject, itemsOf } from './values.js';

const entryId = (entry) => (typeof entry === 'string' ? entry : entry?.id);

function buildLines(lines) {
  const items = itemsOf(lines);
  const tree = Array.isArray(lines?.tree) ? lines.tree : [];
  return tree
    .map(entryId)
    .filter((id) => typeof id === 'string' && Object.hasOwn(items, id) && isObject(items[id]))
    .map((id) => ({ id, actions: normalizeDialogues(isObject(items[id].actions) ? items[id].actions : {}) }));
}

/** The runtime's scenes: sections with their top-level lines in tree order, dialogues normalised. */
export function buildRuntimeStory(scenes) {
  const out = {};
  for (const [id, scene] of Object.entries(itemsOf(scenes))) {
    if (scene?.type !== 'scene') continue;
    const entry = { name: scene.name };
    const firstSection = entryId(Array.isArray(scene.sections?.tree) ? scene.sections.tree[0] : undefined);
    if (firstSection !== undefined) entry.initialSectionId = firstSection;
    entry.sections = {};
    for (const [sectionId, section] of Object.entries(itemsOf(scene.sections))) {
      if (!isObject(section)) continue;
      entry.sections[sectionId] = { name: section.name || 'Unnamed Section', lines: buildLines(section.lines) };
    }
    out[id] = entry;
  }
  return out;
}

/** Marks a line's top-level dialogue "nvl" when its UI layout is an NVL dialogue layout. */
export function markNvlDialogues(scenes, layouts) {
  for (const scene of Object.values(scenes)) {
    for (const section of Object.values(scene.sections)) {
      for (const line of section.lines) {
        const dialogue = line.actions.dialogue;
        const layoutId = dialogue?.ui?.resourceId;
        if (typeof layoutId === 'string' && Object.hasOwn(layouts, layoutId) && layouts[layoutId].layoutType === 'dialogue-nvl') dialogue.mode = 'nvl';
      }
    }
  }
}
