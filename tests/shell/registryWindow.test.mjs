// The registry in the real window: after start-up every component and page of the registry is a defined custom
// element, and so is the scene document element that start-up defines itself.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { componentRegistry } from '../../web/editor/registry/componentRegistry.js';
import { runWindow } from './windowDriver.mjs';

const names = Object.values(componentRegistry).flatMap((kind) => Object.values(kind).map((entry) => entry.schema.componentName));

test('every registered component and page is a custom element in the window after start-up', async () => {
  const [line] = await runWindow([
    { eval: `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
      return ${JSON.stringify([...names, 'vlm-lexical-scene-document-editor'])}.filter((name) => !customElements.get(name));` },
  ]);
  assert.ok(line.ok, line.error);
  assert.deepEqual(line.value, []);
});
