// The project-service operations each collection's explorer uses, with the argument keys of one id and of a list.
const row = (create, update, move, remove, duplicate, idKey, idsKey) => Object.freeze({ create, update, move, delete: remove, duplicate, idKey, idsKey });
const family = (name, plural = `${name}s`, duplicate) => {
  const key = name[0].toLowerCase() + name.slice(1);
  return row(`create${name}`, `update${name}`, `move${name}`, `delete${plural}`, duplicate, `${key}Id`, `${key}Ids`);
};

export const RESOURCE_COMMANDS_BY_TYPE = Object.freeze({
  images: family('Image'),
  spritesheets: family('Spritesheet'),
  sounds: family('Sound'),
  videos: family('Video'),
  animations: family('Animation', 'Animations', 'duplicateAnimation'),
  particles: family('Particle'),
  characters: family('Character'),
  fonts: family('Font'),
  transforms: family('Transform'),
  colors: family('Color'),
  textStyles: family('TextStyle', 'TextStyles', 'duplicateTextStyle'),
  variables: family('Variable'),
  controls: row('createControlItem', 'updateControlItem', 'reorderControlItem', 'deleteControlItem', undefined, 'controlId', 'controlIds'),
});
