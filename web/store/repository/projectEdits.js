// The editing road of one project: each batch of commands is checked against the current state, stored as
// drafts and applied to the repository (which writes its checkpoint on its own schedule), strictly one batch
// after another, so a batch is always checked against the state that every earlier batch produced.
import { applyCommandsToRepositoryState } from '../events/commandPipeline.js';
import { commandToRepositoryEvent } from './repositoryEvents.js';
import { isNonEmptyString } from '../model/values.js';

// The scenes, sections and lines a batch touches, found from every id its commands name, so that their lines
// are part of the state it is checked against. What the placement fields name depends on the family.
const ID_FIELDS = {
  scene: { sceneIds: ['sceneId', 'sceneIds', 'parentId', 'positionTargetId'] },
  section: { sceneIds: ['sceneId'], sectionIds: ['sectionId', 'sectionIds', 'parentId', 'positionTargetId'] },
  line: { sectionIds: ['sectionId', 'toSectionId'], lineIds: ['lineId', 'lineIds', 'positionTargetId'] },
};

function idsOf(payload, field) {
  const value = payload[field];
  return Array.isArray(value) ? value : [value];
}

function contextOf(commands) {
  const context = { sceneIds: new Set(), sectionIds: new Set(), lineIds: new Set() };
  for (const { type = '', payload = {} } of commands) {
    const fields = ID_FIELDS[type.slice(0, type.indexOf('.'))] ?? {};
    for (const [kind, names] of Object.entries(fields)) {
      for (const name of names) for (const id of idsOf(payload, name)) if (isNonEmptyString(id)) context[kind].add(id);
    }
    if (type === 'line.create' && Array.isArray(payload.lines)) {
      for (const line of payload.lines) if (isNonEmptyString(line?.lineId)) context.lineIds.add(line.lineId);
    }
  }
  return { sceneIds: [...context.sceneIds], sectionIds: [...context.sectionIds], lineIds: [...context.lineIds] };
}

export function createProjectEditQueue({ repository, session }) {
  let tail = Promise.resolve();

  async function submit(commands) {
    let state;
    try {
      state = await repository.getContextState(contextOf(commands), { sealed: true });
    } catch (error) {
      // Nothing is stored yet: a project whose folder went away refuses the change as a write to it would.
      if (error?.code === 'project_folder_gone') return { valid: false, error: { code: error.code, message: error.message } };
      throw error;
    }
    const checked = applyCommandsToRepositoryState({ repositoryState: state, commands, checkOnly: true });
    if (!checked.valid) return { valid: false, error: checked.error };
    const stored = await session.submitCommands(commands);
    if (!stored.valid) return stored;
    // From here on the drafts are stored: the change is kept and reopens with the project, so what fails now
    // is logged and never reaches the page as a change that was lost (a retry would store it twice).
    try {
      await repository.addEvents(commands.map(commandToRepositoryEvent));
    } catch (error) {
      console.error('Failed to apply stored commands to the repository:', { projectId: commands[0]?.projectId, error });
    }
    return stored;
  }

  return {
    /** Resolves with {valid, commandIds} or {valid: false, error}; never runs two batches at once. */
    submitCommands(commands) {
      const run = tail.then(() => submit(commands));
      tail = run.catch(() => {});
      return run;
    },
  };
}
