const REQUIRED = ['type', 'add', 'update', 'delete', 'parse'];

/**
 * An element plugin: `parse(element, {state, parserPlugins})` validates one element; `add(context)` creates
 * and returns its display object, `update(context)` changes it (returning the display object in place),
 * `delete(context)` removes it. `shouldUpdateUnchanged(element, record)` asks for an update although the
 * element did not change.
 */
export function createElementPlugin(definition) {
  for (const field of REQUIRED) {
    if (definition[field] === undefined) throw new Error(`Element plugin is missing "${field}".`);
  }
  return Object.freeze({ ...definition });
}
