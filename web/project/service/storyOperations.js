// Scenes, sections and lines: each operation builds its story commands against the current state, in the
// partitions of the scenes they touch.
import { scenePartitionFor, storyScenePartitionFor, mergePartitions, MAIN_PARTITION } from '../../store/events/partitions.js';
import { findLine, findSection } from '../../store/model/storyLookups.js';
import { getOwn, isNonEmptyString } from '../../store/model/values.js';
import { buildPlacementPayload, resolvePlacementIndex } from './placement.js';
import { buildSectionSnapshotCommands } from './lineSnapshot.js';
import { emptySuccess } from './projectCommands.js';
import { refusal } from './deletionGuard.js';
import { findSectionUsage } from './resourceUsage.js';

function subtreeIds(nodes, rootId, inside = false) {
  return (nodes ?? []).flatMap((node) => [
    ...(inside ? [node.id] : []), ...subtreeIds(node.children, rootId, inside || node.id === rootId),
  ]);
}

const placementOf = ({ parentId, index, position, positionTargetId }) => ({ parentId, index, position, positionTargetId });

function sceneOfSection(state, sectionId) {
  return findSection(state, sectionId)?.scene;
}

function requireLine(state, lineId, message = 'line not found') {
  const found = findLine(state, lineId);
  if (!found) throw new Error(message);
  return found;
}

const linePartition = (context, scene) => scenePartitionFor(context.projectId, scene.id);
const structurePartition = (context, sceneId) => storyScenePartitionFor(context.projectId, sceneId);

/** Line entries of a create: each line's data is its `data`, else `line`, else {}. */
function lineEntries(context, { lines, lineId, data }) {
  const given = Array.isArray(lines) ? lines : [{ lineId, data }];
  return given.map((entry) => ({ lineId: isNonEmptyString(entry?.lineId) ? entry.lineId : context.newId(), data: entry?.data ?? entry?.line ?? {} }));
}

export function createStoryOperations({ run }) {
  const ids = (value) => (Array.isArray(value) ? value.filter(isNonEmptyString) : []);

  function createSceneItem(options = {}) {
    return run(undefined, {}, async (context) => {
      const sceneId = isNonEmptyString(options.sceneId) ? options.sceneId : context.newId();
      const data = { ...(options.data ?? {}), ...(options.name !== undefined ? { name: options.name } : {}) };
      const payload = { sceneId, ...buildPlacementPayload(context.state.scenes.tree, placementOf(options)), data };
      const result = await context.submitOne(context.command('scene.create', payload, structurePartition(context, sceneId)));
      return result.valid ? sceneId : result;
    });
  }

  function createSceneWithInitialContent(options = {}) {
    return run(undefined, {}, async (context) => {
      const sceneId = isNonEmptyString(options.sceneId) ? options.sceneId : context.newId();
      const sectionId = isNonEmptyString(options.sectionId) ? options.sectionId : context.newId();
      const sceneData = { ...(options.data ?? {}), ...(options.name !== undefined ? { name: options.name } : {}) };
      const sectionData = { ...(options.sectionData ?? {}), ...(options.sectionName !== undefined ? { name: options.sectionName } : {}) };
      const lines = lineEntries(context, { lines: options.lines, lineId: options.lineId, data: options.lineData });
      const result = await context.submit([
        context.command('scene.create', { sceneId, ...buildPlacementPayload(context.state.scenes.tree, placementOf(options)), data: sceneData }, structurePartition(context, sceneId)),
        context.command('section.create', { sceneId, sectionId, parentId: null, position: 'last', data: sectionData }, structurePartition(context, sceneId)),
        context.command('line.create', { sectionId, lines, position: 'last' }, scenePartitionFor(context.projectId, sceneId)),
      ]);
      if (!result.valid) return result;
      const lineIds = lines.map((line) => line.lineId);
      return { ...result, sceneId, sectionId, ...(lineIds.length === 1 ? { lineId: lineIds[0] } : { lineIds }) };
    });
  }

  const sceneCommand = (type, payloadOf) => (options = {}) => run(undefined, {}, (context) => context.submitOne(
    context.command(type, payloadOf(context, options), structurePartition(context, options.sceneId)),
  ));

  const updateSceneItem = sceneCommand('scene.update', (context, { sceneId, data }) => ({ sceneId, data }));
  const reorderSceneItem = sceneCommand('scene.move', (context, options) => ({
    sceneId: options.sceneId, ...buildPlacementPayload(context.state.scenes.tree, { ...placementOf(options), movingId: options.sceneId }),
  }));

  function deleteScenesNow(context, sceneIds) {
    const partitions = sceneIds.map((sceneId) => structurePartition(context, sceneId));
    return context.submitOne(context.command('scene.delete', { sceneIds }, mergePartitions(partitions)));
  }

  function setInitialScene({ sceneId } = {}) {
    return run(undefined, {}, (context) => context.submitOne(context.command('story.update', { data: { initialSceneId: sceneId } }, MAIN_PARTITION)));
  }

  function sectionPlacement(context, sceneId, options, movingId) {
    const scene = getOwn(context.state.scenes.items, sceneId);
    return buildPlacementPayload(scene?.sections?.tree ?? [], { ...placementOf(options), movingId });
  }

  function createSectionItem(options = {}) {
    return run(undefined, {}, async (context) => {
      const sectionId = isNonEmptyString(options.sectionId) ? options.sectionId : context.newId();
      const data = { ...(options.data ?? {}), ...(options.name !== undefined ? { name: options.name } : {}) };
      const payload = { sceneId: options.sceneId, sectionId, ...sectionPlacement(context, options.sceneId, options), data };
      const result = await context.submitOne(context.command('section.create', payload, structurePartition(context, options.sceneId)));
      return result.valid ? sectionId : result;
    });
  }

  function renameSectionItem({ sceneId, sectionId, name } = {}) {
    return run(undefined, {}, (context) => {
      const owner = sceneId ?? sceneOfSection(context.state, sectionId)?.id;
      if (!isNonEmptyString(owner)) throw new Error('section not found');
      return context.submitOne(context.command('section.update', { sectionId, data: { name } }, structurePartition(context, owner)));
    });
  }

  // Sections that lines elsewhere lead into stay; a section's own lines and those of the sections below it do not count.
  function deleteSectionItem({ sceneId, sectionIds } = {}) {
    return run(undefined, {}, async (context) => {
      const doomed = new Set(ids(sectionIds).flatMap((sectionId) => {
        const tree = sceneOfSection(context.state, sectionId)?.sections?.tree ?? [];
        return [sectionId, ...subtreeIds(tree, sectionId)];
      }));
      const usage = await findSectionUsage(context, doomed);
      if (usage.length > 0) return refusal('in-use', { details: { lines: usage } });
      const scenes = ids(sectionIds).map((sectionId) => sceneOfSection(context.state, sectionId)?.id).filter(isNonEmptyString);
      const partitions = [...new Set([...(isNonEmptyString(sceneId) ? [sceneId] : []), ...scenes])].map((id) => structurePartition(context, id));
      return context.submitOne(context.command('section.delete', { sectionIds }, partitions.length > 0 ? mergePartitions(partitions) : MAIN_PARTITION));
    });
  }

  function reorderSectionItem(options = {}) {
    return run(undefined, {}, (context) => {
      const owner = options.sceneId ?? sceneOfSection(context.state, options.sectionId)?.id;
      if (!isNonEmptyString(owner)) throw new Error('section not found');
      const payload = { sectionId: options.sectionId, ...sectionPlacement(context, owner, options, options.sectionId) };
      return context.submitOne(context.command('section.move', payload, structurePartition(context, owner)));
    });
  }

  function createLineItem(options = {}) {
    return run(undefined, { sectionIds: [options.sectionId] }, async (context) => {
      const found = findSection(context.state, options.sectionId);
      if (!found) throw new Error('section not found');
      const lines = lineEntries(context, options);
      const index = resolvePlacementIndex(found.section.lines?.tree ?? [], placementOf(options));
      const result = await context.submit([context.command('line.create', { sectionId: options.sectionId, lines, index }, linePartition(context, found.scene))]);
      if (!result.valid) return result;
      return Array.isArray(options.lines) ? lines.map((line) => line.lineId) : lines[0].lineId;
    });
  }

  function deleteLineItem({ lineIds } = {}) {
    return run(undefined, { lineIds: ids(lineIds) }, (context) => {
      const byScene = new Map();
      for (const lineId of ids(lineIds)) {
        const scene = findLine(context.state, lineId)?.scene;
        if (!scene) continue;
        if (!byScene.has(scene)) byScene.set(scene, []);
        byScene.get(scene).push(lineId);
      }
      if (byScene.size === 0) return emptySuccess();
      return context.submit([...byScene].map(([scene, list]) => context.command('line.delete', { lineIds: list }, linePartition(context, scene))));
    });
  }

  function moveLineItem(options = {}) {
    const { lineId, toSectionId } = options;
    return run(undefined, { lineIds: [lineId], sectionIds: [toSectionId] }, (context) => {
      const source = requireLine(context.state, lineId, 'line.move source line not found');
      const target = findSection(context.state, toSectionId);
      if (!target) throw new Error('line.move target section not found');
      const index = resolvePlacementIndex(target.section.lines?.tree ?? [], { ...placementOf(options), movingId: lineId });
      if (source.scene.id === target.scene.id) {
        return context.submitOne(context.command('line.move', { lineId, toSectionId, index }, linePartition(context, target.scene)));
      }
      return context.submit([
        context.command('line.delete', { lineIds: [lineId] }, linePartition(context, source.scene)),
        context.command('line.create', { sectionId: toSectionId, lines: [{ lineId, data: { actions: source.line.actions ?? {} } }], index }, linePartition(context, target.scene)),
      ]);
    });
  }

  function actionsCommand(context, { lineId, data, replace, preserve }) {
    const scene = requireLine(context.state, lineId).scene;
    const payload = { lineId, data };
    if (replace === true) payload.replace = true;
    if (Array.isArray(preserve) && preserve.length > 0) payload.preserve = preserve;
    return context.command('line.update_actions', payload, linePartition(context, scene));
  }

  function updateLineActions(options = {}) {
    return run(undefined, { lineIds: [options.lineId] }, (context) => context.submitOne(actionsCommand(context, options)));
  }

  function updateLineAction({ lineId, actionType, action } = {}) {
    if (!isNonEmptyString(actionType)) throw new Error('actionType is required');
    return updateLineActions({ lineId, data: { [actionType]: action } });
  }

  function updateLineDialogueAction({ lineId, dialogue, preserve } = {}) {
    return updateLineActions({ lineId, data: { dialogue }, preserve });
  }

  function updateLineDialogueActionsBatch({ updates } = {}) {
    const list = Array.isArray(updates) ? updates : [];
    if (list.length === 0) return Promise.resolve(emptySuccess());
    return run(undefined, { lineIds: list.map((update) => update.lineId) }, (context) => context.submit(
      list.map(({ lineId, dialogue }) => actionsCommand(context, { lineId, data: { dialogue } })),
    ));
  }

  function splitLineItem(options = {}) {
    const { lineId, sectionId, leftDialogue, newLineData, position = 'after', positionTargetId = lineId } = options;
    return run(undefined, { lineIds: [lineId], sectionIds: [sectionId] }, async (context) => {
      const found = findSection(context.state, sectionId);
      if (!found) throw new Error('section not found');
      const newLineId = isNonEmptyString(options.newLineId) ? options.newLineId : context.newId();
      const result = await context.submit([
        actionsCommand(context, { lineId, data: { dialogue: leftDialogue } }),
        context.command('line.create', { sectionId, lines: [{ lineId: newLineId, data: newLineData ?? {} }], position, positionTargetId }, linePartition(context, found.scene)),
      ]);
      return result.valid ? { ...result, newLineId } : result;
    });
  }

  function mergeLineItem({ previousLineId, currentLineId, mergedDialogue } = {}) {
    return run(undefined, { lineIds: [previousLineId, currentLineId] }, (context) => {
      const current = requireLine(context.state, currentLineId);
      return context.submit([
        actionsCommand(context, { lineId: previousLineId, data: { dialogue: mergedDialogue } }),
        context.command('line.delete', { lineIds: [currentLineId] }, linePartition(context, current.scene)),
      ]);
    });
  }

  function syncSectionLinesSnapshot({ sectionId, lines } = {}) {
    return run(undefined, { sectionIds: [sectionId] }, (context) => {
      const found = findSection(context.state, sectionId);
      if (!found) throw new Error('section not found');
      const partition = linePartition(context, found.scene);
      const commands = buildSectionSnapshotCommands(found.section, sectionId, lines)
        .map(({ type, payload }) => context.command(type, payload, partition));
      return commands.length === 0 ? emptySuccess() : context.submit(commands);
    });
  }

  return {
    createSceneItem, createSceneWithInitialContent, updateSceneItem, reorderSceneItem, setInitialScene, deleteScenesNow,
    createSectionItem, renameSectionItem, deleteSectionItem, reorderSectionItem,
    createLineItem, deleteLineItem, moveLineItem, updateLineActions, updateLineAction, updateLineDialogueAction,
    updateLineDialogueActionsBatch, splitLineItem, mergeLineItem, syncSectionLinesSnapshot,
  };
}
