// The editing road of the service: every operation of a project runs in that project's queue, reads the current
// state, builds its commands and hands them to the project's edit queue (check, draft, repository, checkpoint).
// Building inside the queue means an operation never plans against a state that an earlier one has changed.
import { createCommandEnvelope } from '../../store/events/eventEnvelope.js';
import { mergePartitions, MAIN_PARTITION } from '../../store/events/partitions.js';
import { applyCommandsToRepositoryState } from '../../store/events/commandPipeline.js';
import { createProjectEditQueue } from '../../store/repository/projectEdits.js';
import { assertRepositoryState } from '../../store/model/projectState.js';
import { generateId } from '../../store/model/ids.js';
import { deepCopy, isNonEmptyString, isObject } from '../../store/model/values.js';
import { createTaskQueue } from '../../store/database/taskQueue.js';

export const APPLY_MODE = 'command_event';

function failure(error) {
  const plain = { code: error?.code ?? 'validation_failed', message: error?.message ?? 'validation failed' };
  if (error?.kind !== undefined) plain.kind = error.kind;
  if (isObject(error?.details)) plain.details = deepCopy(error.details);
  return { valid: false, error: plain };
}

export function emptySuccess() {
  return { valid: true, commandIds: [], eventCount: 0, applyMode: APPLY_MODE };
}

/**
 * `openProject(projectId)` resolves with the project's {repository}; `sessions` is the command session manager;
 * `getCurrentProjectId()` names the current project.
 */
export function createProjectCommands({ openProject, sessions, getCurrentProjectId, idGenerator, now = Date.now }) {
  const projects = new Map();
  // Every operation from the moment it is asked for until it ends, so leaving a project can wait for them.
  const inFlight = new Map(); // projectId -> Set of pending operations

  function track(projectId, operation) {
    if (!inFlight.has(projectId)) inFlight.set(projectId, new Set());
    const running = inFlight.get(projectId);
    running.add(operation);
    operation.finally(() => running.delete(operation)).catch(() => {});
    return operation;
  }

  const newId = () => {
    const id = idGenerator?.();
    return isNonEmptyString(id) ? id : generateId();
  };

  function projectOf(projectId) {
    const id = projectId ?? getCurrentProjectId();
    if (!isNonEmptyString(id)) throw new Error('No project selected (missing ?p= in URL)');
    return id;
  }

  // One queue per project, kept while the same repository stays open. The entry is made with no wait between
  // looking and keeping it, so operations that start together share one queue.
  async function projectFor(projectId) {
    const { repository } = await openProject(projectId);
    let entry = projects.get(projectId);
    if (entry?.repository !== repository) {
      entry = { projectId, repository, queue: createTaskQueue() };
      entry.ready = sessions.ensureCommandSessionForProject(projectId).then((session) => Object.assign(entry, {
        session, edits: createProjectEditQueue({ repository, session }), actor: session.getActor?.() ?? sessions.getOrCreateLocalActor(projectId),
      }));
      projects.set(projectId, entry);
      entry.ready.catch(() => {
        if (projects.get(projectId) === entry) projects.delete(projectId);
      });
    }
    return entry.ready;
  }

  function contextFor(project, initialState) {
    const { projectId, actor } = project;
    // The commands of one operation are one batch made at one moment.
    const clientTs = now();
    // The working state takes in the context's own submits when it is next read, so a context that submits
    // again plans against what it stored; the repository's state stands in when they no longer apply.
    let state = initialState;
    let submitted = [];
    function workingState() {
      if (submitted.length === 0) return state;
      const applied = applyCommandsToRepositoryState({ repositoryState: state, commands: submitted });
      state = applied.valid ? applied.repositoryState : project.repository.getState();
      submitted = [];
      return state;
    }
    const context = {
      projectId, currentProjectId: projectId, repository: project.repository, session: project.session, actor, newId,
      get state() {
        return workingState();
      },
      command(type, payload, partition, extraPartitions = []) {
        const chosen = isNonEmptyString(partition) ? partition : mergePartitions(MAIN_PARTITION, extraPartitions);
        return createCommandEnvelope({ id: newId(), projectId, partition: chosen, type, payload: deepCopy(payload), actor: deepCopy(actor), clientTs });
      },
      submit: (commands) => track(projectId, (async () => {
        const present = commands.filter(Boolean);
        if (present.length === 0) return emptySuccess();
        const result = await project.edits.submitCommands(present);
        if (!result.valid) return failure(result.error);
        submitted = [...submitted, ...present];
        return { valid: true, commandIds: result.commandIds, eventCount: present.length, applyMode: APPLY_MODE };
      })()),
      async submitOne(command) {
        const result = await context.submit([command]);
        if (!result.valid) return result;
        return { valid: true, commandId: result.commandIds[0], eventCount: result.eventCount, applyMode: APPLY_MODE };
      },
    };
    return context;
  }

  /** Runs `build(context)` in the project's queue against its current state (with the given scenes' lines). */
  async function run(projectId, ids, build) {
    const id = projectOf(projectId);
    return track(id, (async () => {
      const project = await projectFor(id);
      return project.queue(async () => {
        // The edit queue checks every batch against the state it applies to; the read here only plans.
        const state = await project.repository.getContextState(ids ?? {});
        return build(contextFor(project, state));
      });
    })());
  }

  return {
    run,
    projectOf,
    newId,
    /** The current project's context outside the queue: for callers that build and submit on their own. */
    async ensureCommandContext({ sceneIds = [], sectionIds = [], lineIds = [] } = {}) {
      const project = await projectFor(projectOf());
      const state = await project.repository.getContextState({ sceneIds, sectionIds, lineIds });
      assertRepositoryState(state);
      return contextFor(project, state);
    },
    /** Forgets the project's queue once every operation asked for so far has ended. */
    async forget(projectId) {
      for (let running = inFlight.get(projectId); running?.size > 0; running = inFlight.get(projectId)) {
        await Promise.allSettled([...running]);
      }
      projects.delete(projectId);
    },
  };
}
