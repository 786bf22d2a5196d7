// The editor of a nested list of system actions in the real window: it lists the actions it is given, "+"
// opens the system picker, a picked action confirmed in its own editor joins the list, and "Submit" hands
// back the whole list. A screenshot is kept in build/.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PAGE_HELPERS } from './pageScripts.mjs';
import { runWindow } from './windowDriver.mjs';

test('the system actions editor answers clicks in the window: "+" opens the system picker, Submit gives the list', async () => {
  const [picked, shot, submitted] = await runWindow([
    { eval: `${PAGE_HELPERS}
      await ready();
      const editor = document.createElement('vlm-command-line-system-actions');
      editor.actions = { nextLine: {} };
      window.submitted = [];
      editor.addEventListener('submit', (event) => window.submitted.push(event.detail));
      // Over the start page, as a page shows its action editors in a panel.
      const panel = document.createElement('div');
      panel.style.cssText = 'position: fixed; left: 0; top: 0; width: 100vw; height: 100vh; z-index: 10; background: var(--background)';
      panel.append(editor);
      document.body.append(panel);
      const inline = await until(() => editor.shadowRoot?.querySelector('#actions')?.shadowRoot?.querySelector('.actionRow') && editor.shadowRoot.querySelector('#actions'));
      const rows = [...inline.shadowRoot.querySelectorAll('.actionRow')].map((row) => row.textContent);
      press(buttonNamed('+', inline.shadowRoot));
      const picker = await until(() => inline.shadowRoot.querySelector('vlm-command-line-actions')?.shadowRoot?.querySelector('.pick') && inline.shadowRoot.querySelector('vlm-command-line-actions'));
      await settle();
      const headers = [...picker.shadowRoot.querySelectorAll('.groupHeader')].map((node) => node.textContent);
      return { rows, headers };` },
    { snapshot: 'build/system-actions-editor-window.png' },
    { eval: `${PAGE_HELPERS}
      const editor = document.querySelector('vlm-command-line-system-actions');
      const inline = editor.shadowRoot.querySelector('#actions');
      press(inline.shadowRoot.querySelector('vlm-command-line-actions').shadowRoot.querySelector('.pick[data-id="16"]'));
      const popOverlay = await until(() => inline.shadowRoot.querySelector('vlm-command-line-pop-overlay')?.shadowRoot?.querySelector('#form'));
      await settle();
      press(deepFind('[data-testid="submit"]', popOverlay));
      await until(() => inline.shadowRoot.querySelectorAll('.actionRow').length === 2);
      press(deepFind('[data-testid="submit"]', editor.shadowRoot.querySelector('#form')));
      await until(() => window.submitted.length);
      return { rows: [...inline.shadowRoot.querySelectorAll('.actionRow')].map((row) => row.textContent), submitted: window.submitted };` },
  ]);
  assert.ok(picked.ok, picked.error);
  assert.deepEqual(picked.value, {
    rows: ['Next Line'],
    headers: ['Story', 'Dialogue', 'Layers', 'Logic', 'Confirm Dialog', 'Save / Load', 'Sound', 'Menu'],
  });
  assert.ok(shot.ok, shot.error);
  assert.ok(submitted.ok, submitted.error);
  assert.deepEqual(submitted.value, { rows: ['Next Line', 'Pop Overlay'], submitted: [{ actions: { nextLine: {}, popOverlay: {} } }] });
});
