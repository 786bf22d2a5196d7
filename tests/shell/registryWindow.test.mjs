// The registry in the real window: after start-up every component and page of the registry is a defined custom
// element, and so is the scene document element that start-up defines itself.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { componentRegistry } from '../../web/editor/registry/componentRegistry.js';
import { runWindow } from './windowDriver.mjs';

/** "commandLineToggleDialogueUI" -> "vlm-command-line-toggle-dialogue-ui", as the registry names its elements. */
const elementName = (name) => `vlm-${name.replace(/([a-z0-9])([A-Z])/g, '$1-$2').replace(/([A-Z])([A-Z][a-z])/g, '$1-$2').toLowerCase()}`;

const entries = Object.values(componentRegistry).flatMap((kind) => Object.entries(kind));
const landed = entries.filter(([, entry]) => entry !== null).map(([, entry]) => entry.schema.componentName);
const all = entries.map(([name, entry]) => entry?.schema.componentName ?? elementName(name));

let undefinedInWindow;

async function undefinedNames() {
  undefinedInWindow ??= runWindow([
    { eval: `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
      return ${JSON.stringify([...all, 'vlm-lexical-scene-document-editor'])}.filter((name) => !customElements.get(name));` },
  ]).then(([line]) => {
    assert.ok(line.ok, line.error);
    return line.value;
  });
  return undefinedInWindow;
}

test('every registered component and page is a custom element in the window after start-up', async () => {
  const missing = await undefinedNames();
  assert.deepEqual(missing.filter((name) => landed.includes(name) || name === 'vlm-lexical-scene-document-editor'), []);
});

test('the whole list of components and pages is defined in the window', { todo: 'entries are defined as their pages land' }, async () => {
  assert.deepEqual(await undefinedNames(), []);
});
