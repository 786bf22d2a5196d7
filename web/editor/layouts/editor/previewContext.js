// What the preview panel offers for one owner: its sections (from the preview dependencies), the project's
// images for the background and slot images, its characters to speak the dialogue, and its variables with
// their types.
import { idsInTreeOrder } from '../../../export/layout/tree.js';
import { itemsOf } from '../../../export/values.js';
import { previewDependenciesOf, previewSectionsOf } from './previewDependencies.js';

const itemsOfType = (collection, type) => {
  const items = itemsOf(collection);
  return idsInTreeOrder(collection).map((id) => items[id]).filter((item) => item?.type === type);
};

export function previewContextOf(repositoryState, { kind, owner }) {
  const dependencies = previewDependenciesOf(owner?.elements, repositoryState?.layouts);
  const variables = itemsOfType(repositoryState?.variables, 'variable')
    .map(({ id, name, variableType, default: fallback }) => ({ id, name: name ?? id, variableType, fallback }));
  return {
    dependencies,
    sections: previewSectionsOf({ kind, dependencies, hasVariables: variables.length > 0 }),
    images: itemsOfType(repositoryState?.images, 'image').map(({ id, name }) => ({ value: id, label: name ?? id })),
    characters: itemsOfType(repositoryState?.characters, 'character').map(({ id, name }) => ({ value: id, label: name ?? id })),
    variables,
  };
}
