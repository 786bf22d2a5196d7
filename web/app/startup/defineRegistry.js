// Turns every defined entry of the component and page registry into a custom element, components first.
import { createComponentElement } from '../../ui/index.js';

const KINDS = ['components', 'pages'];

/** `depsByKind`: {components, pages}, the services each kind gets. */
export function defineRegistryElements(registry, depsByKind, elements = customElements) {
  for (const kind of KINDS) {
    for (const [name, entry] of Object.entries(registry[kind] ?? {})) {
      if (!entry) continue;
      const tag = entry.schema?.componentName;
      if (!tag) throw new Error(`[Build] Missing schema.componentName for ${kind}/${name}. Define it in .schema.yaml.`);
      if (!elements.get(tag)) elements.define(tag, createComponentElement(entry, depsByKind[kind]));
    }
  }
}
