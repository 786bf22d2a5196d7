// The editing road of one project: each batch of commands is checked against the current state, stored as
// drafts, applied to the repository and checkpointed, strictly one batch after another, so a batch is always
// checked against the state that every earlier batch produced.
import { applyCommandsToRepositoryState } from '../events/commandPipeline.js';
import { commandToRepositoryEvent } from './repositoryEvents.js';
import { isNonEmptyString } from '../model/values.js';

// The scenes, sections and lines a batch touches, so their lines are part of the state it is checked against.
function contextOf(commands) {
  const context = { sceneIds: [], sectionIds: [], lineIds: [] };
  const add = (list, id) => { if (isNonEmptyString(id)) list.push(id); };
  for (const { payload = {} } of commands) {
    add(context.sceneIds, payload.sceneId);
    [payload.sectionId, payload.toSectionId, ...(Array.isArray(payload.sectionIds) ? payload.sectionIds : [])].forEach((id) => add(context.sectionIds, id));
    add(context.lineIds, payload.lineId);
  }
  return context;
}

export function createProjectEditQueue({ repository, session }) {
  let tail = Promise.resolve();

  async function submit(commands) {
    const state = await repository.getContextState(contextOf(commands));
    const checked = applyCommandsToRepositoryState({ repositoryState: state, commands });
    if (!checked.valid) return { valid: false, error: checked.error };
    const stored = await session.submitCommands(commands);
    if (!stored.valid) return stored;
    await repository.addEvents(commands.map(commandToRepositoryEvent));
    await repository.flushMainCheckpoint();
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
