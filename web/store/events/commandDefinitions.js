// The table of command definitions, keyed by event type.
import { ELEMENT_COMMAND_DEFINITIONS } from './elementCommands.js';
import { resourceCommandDefinitions } from './resourceCommands.js';
import { RESOURCE_FAMILY_DESCRIPTIONS } from '../model/resourceFamilies.js';
import { SPRITE_COMMAND_DEFINITIONS } from './spriteCommands.js';
import { STORY_COMMAND_DEFINITIONS } from './storyCommands.js';
import { TAG_COMMAND_DEFINITIONS } from './tagCommands.js';
import { getOwn } from '../model/values.js';

const DEFINITIONS = [
  ...STORY_COMMAND_DEFINITIONS,
  ...ELEMENT_COMMAND_DEFINITIONS,
  ...TAG_COMMAND_DEFINITIONS,
  ...RESOURCE_FAMILY_DESCRIPTIONS.flatMap(resourceCommandDefinitions),
  ...SPRITE_COMMAND_DEFINITIONS,
];

export const COMMAND_DEFINITIONS = Object.freeze(Object.fromEntries(
  DEFINITIONS.map((definition) => [definition.type, Object.freeze(definition)]),
));

export function getCommandDefinition(type) {
  return typeof type === 'string' ? getOwn(COMMAND_DEFINITIONS, type) : undefined;
}
