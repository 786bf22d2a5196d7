// Checking and applying commands to a project state, one at a time or as a batch that
// applies all or nothing.
import { getCommandDefinition } from './commandDefinitions.js';
import { claimCommandTargets } from '../model/copyOnWrite.js';
import { normalizeRepositoryState } from '../model/projectState.js';
import { isSealedState, sealedCopy, sealState } from '../model/sealedStates.js';
import { rememberNewRoot } from '../model/storyIndex.js';
import { carryIndex } from '../model/storyLookups.js';
import { validateChangedState, validateRepositoryState } from '../model/stateCheck.js';
import { CreatorModelAdapterError, failureOf, invalid, VALID } from './validationErrors.js';
import { deepCopy, isNonEmptyString, isObject } from '../model/values.js';

function asPayloadFailure(result) {
  return result.error.kind === 'payload' ? result : invalid('payload', result.error.message, result.error.details);
}

// The results below are a command's definition or a failure (`valid: false`, which no definition has): a batch
// runs them for every one of many thousands of commands, and wrapping records were much of what it left to collect.
const isFailure = (result) => result.valid === false;

function checkPayload({ type, payload }) {
  if (!isNonEmptyString(type)) return invalid('payload', 'type must be a non-empty string');
  if (!isObject(payload)) return invalid('payload', 'payload must be an object', { type });
  const definition = getCommandDefinition(type);
  if (definition === undefined) return invalid('payload', `unknown command type '${type}'`, { type });
  let result;
  try {
    result = definition.validatePayload({ payload }) ?? VALID;
  } catch (error) {
    result = failureOf(error);
  }
  return result.valid ? definition : asPayloadFailure(result);
}

function checkCommand(state, command) {
  if (!isObject(command)) return invalid('precondition', 'command must be an object');
  const definition = checkPayload(command);
  if (isFailure(definition)) return definition;
  let result;
  try {
    result = definition.validateAgainstState({ state, payload: command.payload }) ?? VALID;
  } catch (error) {
    result = failureOf(error);
  }
  return result.valid ? definition : result;
}

export function validateCommandPayload({ type, payload } = {}) {
  const checked = checkPayload({ type, payload });
  return isFailure(checked) ? checked : VALID;
}

export function validateCommandAgainstState({ state, command } = {}) {
  const checked = checkCommand(state, command);
  return isFailure(checked) ? checked : { valid: true, definition: checked };
}

// The rules and reducers run in plain try blocks rather than through `runCheck`, for the same reason.
// The next state or a failure.
function reduceCommand(state, definition, payload) {
  let next;
  try {
    next = definition.reduce({ state, payload });
  } catch (error) {
    return failureOf(error);
  }
  return next ?? state;
}

export function applyCommandDefinition({ state, definition, payload }) {
  const next = reduceCommand(state, definition, payload);
  return isObject(next) && isFailure(next) ? next : { valid: true, state: next };
}

function withCommandDetails(result, index, command) {
  const details = { ...deepCopy(result.error.details ?? {}), commandIndex: index };
  if (isNonEmptyString(command?.type)) details.commandType = command.type;
  return { valid: false, error: { ...result.error, details } };
}

function checkWholeState(state) {
  const result = validateRepositoryState(state);
  if (result.valid || result.error.kind === 'invariant') return result;
  return invalid('state', result.error.message, result.error.details);
}

// The state a batch starts from: a sealed state is one this pipeline checked and froze, so it
// is used as it is; any other state is checked and then copied into a sealed one.
function startingState(state) {
  const normalized = normalizeRepositoryState(state);
  if (isSealedState(normalized)) return { start: normalized };
  const before = checkWholeState(normalized);
  return before.valid ? { start: sealedCopy(normalized) } : { failure: before };
}

// The closing check looks at the changed parts; only when they fail does the whole check run,
// to name the first violation in its own order.
function checkResult(state, start) {
  if (state === start || validateChangedState(state, start).valid) return VALID;
  return validateRepositoryState(state);
}

// Reducers change only the copies that `claimCommandTargets` makes, so a failed batch leaves
// the sealed starting state, and with it the caller's state, as it was. The result is sealed:
// it shares every unchanged part with the starting state and may start the next batch.
export function applyCommands({ state, commands } = {}) {
  const { working, failure } = runBatch(state, commands);
  if (failure) return failure;
  carryIndex(working);
  return { valid: true, state: sealState(working) };
}

/**
 * Whether the commands apply to the state, with the same answer and failure as `applyCommands`, for a
 * caller that keeps no result: the state they make is neither sealed nor given the starting state's index.
 */
export function checkCommands({ state, commands } = {}) {
  const { failure } = runBatch(state, commands);
  return failure ?? VALID;
}

// The state the commands make from `state`, checked; or the failure.
function runBatch(state, commands) {
  if (!Array.isArray(commands)) return { failure: invalid('precondition', 'commands must be an array') };
  const { start, failure } = startingState(state);
  if (failure) return { failure };
  let working = start;
  for (let index = 0; index < commands.length; index += 1) {
    const command = commands[index];
    const definition = checkCommand(working, command);
    if (isFailure(definition)) return { failure: withCommandDetails(definition, index, command) };
    const target = claimCommandTargets(working, command.type, command.payload);
    const next = reduceCommand(target, definition, command.payload);
    if (isObject(next) && isFailure(next)) return { failure: withCommandDetails(next, index, command) };
    if (next !== target) rememberNewRoot(next);
    working = next;
  }
  const after = checkResult(working, start);
  return after.valid ? { working } : { failure: after };
}

function adapterFailure(error) {
  const failure = { code: error.code || 'validation_failed', message: error.message || 'validation failed' };
  if (error.kind !== undefined) failure.kind = error.kind;
  if (isObject(error.details)) failure.details = error.details;
  failure.creatorModelError = error;
  return { valid: false, error: failure };
}

function copyCommands(commands) {
  if (!Array.isArray(commands)) throw new CreatorModelAdapterError('commands must be an array');
  return commands.map((command) => {
    const copy = deepCopy(command);
    if (!isObject(copy)) throw new CreatorModelAdapterError('command must be an object');
    return copy;
  });
}

// The commands copied, or the adapter's failure for a list that cannot be.
function adapterCommands(commands) {
  try {
    return { creatorModelCommands: copyCommands(commands) };
  } catch (error) {
    if (error instanceof CreatorModelAdapterError) return { failure: { valid: false, error: { code: error.code, message: error.message } } };
    throw error;
  }
}

// The entry used by the project service and the repository. `checkOnly`: the caller keeps no state, so a
// success is only {valid: true}, and no state is sealed or copied for it.
export function applyCommandsToRepositoryState({ repositoryState, commands, checkOnly = false } = {}) {
  const { creatorModelCommands, failure } = adapterCommands(commands);
  if (failure) return failure;
  const batch = { state: normalizeRepositoryState(repositoryState), commands: creatorModelCommands };
  const result = checkOnly ? checkCommands(batch) : applyCommands(batch);
  if (!result.valid) return adapterFailure(result.error);
  if (checkOnly) return result;
  return {
    valid: true,
    creatorModelCommands,
    nextCreatorModelState: result.state,
    repositoryState: deepCopy(result.state),
  };
}
