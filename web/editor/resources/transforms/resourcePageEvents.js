// What the transforms and particles pages share: the catalog engine set up for a page with a preview at the
// project's resolution.
import { createCatalogResourcePageHandlers } from '../engine/catalogPageHandlers.js';
import { projectResolution } from './transformValues.js';

/** The project's resolution; a malformed one is reported under `tag` and the default used. */
export function readResolution(project, tag) {
  try {
    return projectResolution(project);
  } catch (error) {
    console.error(tag, error.message);
    return { width: 1920, height: 1080 };
  }
}

/**
 * The engine of a page whose dialog previews at the project's resolution over the project's images: `open(deps,
 * itemId, {preview})` opens an item, `formRef` names the dialog form that receives a tag created from it.
 */
export function createPreviewPageEngine({ resourceType, tag, formRef, updateItemTagIds, updateItemTagFallbackMessage, open }) {
  return createCatalogResourcePageHandlers({
    resourceType,
    onProjectStateChanged(deps, repositoryState) {
      deps.store.setProjectContext({ resolution: readResolution(repositoryState?.project, tag), imagesData: repositoryState?.images });
    },
    onItemDoubleClick: (deps, itemId) => open(deps, itemId, { preview: true }),
    onEnterKey: (deps, item) => open(deps, item.id, { preview: false }),
    tagging: {
      scopeKey: resourceType,
      updateItemTagFallbackMessage,
      updateItemTagIds,
      formRefs: { form: formRef },
    },
  });
}
