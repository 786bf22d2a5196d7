// The table of command definitions, keyed by event type.
import { STORY_COMMAND_DEFINITIONS } from './storyCommands.js';
import { getOwn } from './values.js';

export const COMMAND_DEFINITIONS = Object.freeze(Object.fromEntries(
  [...STORY_COMMAND_DEFINITIONS].map((definition) => [definition.type, Object.freeze(definition)]),
));

export function getCommandDefinition(type) {
  return typeof type === 'string' ? getOwn(COMMAND_DEFINITIONS, type) : undefined;
}
