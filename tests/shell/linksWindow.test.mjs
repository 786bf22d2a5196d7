// The addresses the editor opens, in the real window: Help and each community button of the about page reach
// the system's browser through the opener (the browser here is a small script that writes down what it is
// given), and an address the opener refuses is shown in an alert.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { PAGE_HELPERS } from './pageScripts.mjs';
import { runWindow } from './windowDriver.mjs';
import { COMMUNITY_ADDRESSES, DOCS_BASE_URL } from '../../web/editor/shell/addresses.js';

/** A desktop entry named as the default handler of web addresses; its program appends each address to `log`. */
function stubBrowser(dir, log) {
  const program = path.join(dir, 'browser.sh');
  fs.writeFileSync(program, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`, { mode: 0o755 });
  const applications = path.join(dir, 'data', 'applications');
  fs.mkdirSync(applications, { recursive: true });
  fs.writeFileSync(path.join(applications, 'stub-browser.desktop'), ['[Desktop Entry]', 'Type=Application', 'Name=Stub Browser',
    `Exec=${program} %u`, 'MimeType=x-scheme-handler/http;x-scheme-handler/https;', ''].join('\n'));
  return {
    env: { XDG_DATA_HOME: path.join(dir, 'data'), XDG_DATA_DIRS: '/usr/share' },
    prepare: (configDir) => fs.writeFileSync(path.join(configDir, '..', 'mimeapps.list'),
      '[Default Applications]\nx-scheme-handler/http=stub-browser.desktop\nx-scheme-handler/https=stub-browser.desktop\n'),
  };
}

// The browser runs on its own: its lines are read until every expected one has arrived (bounded by count).
async function linesOf(log, count) {
  for (let i = 0; i < 400; i += 1) {
    const lines = fs.existsSync(log) ? fs.readFileSync(log, 'utf8').split('\n').filter(Boolean) : [];
    if (lines.length >= count) return lines;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return fs.existsSync(log) ? fs.readFileSync(log, 'utf8').split('\n').filter(Boolean) : [];
}

test('Help and the community buttons open their addresses; a refused address shows an alert', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-links-'));
  const log = path.join(dir, 'opened.txt');
  const browser = stubBrowser(dir, log);
  const ids = Object.keys(COMMUNITY_ADDRESSES);
  try {
    const steps = (await runWindow([
      { eval: `${PAGE_HELPERS}
        await ready();
        await openRoute('/project/about', {}, '[data-testid="link-website"]');
        await settle();
        const opened = [];
        for (const id of ${JSON.stringify(ids)}) {
          press(deepFind('[data-testid="link-' + id + '"]'));
          await settle();
        }
        deepFind('[data-testid="help-button"]').click();
        await settle();
        const ui = document.querySelector('lmcr-global-ui').shadowRoot;
        const alertsBefore = ui.querySelector('.message')?.textContent ?? null;
        const refused = await window.__velmora.appService.openUrl('https://elsewhere.example/page');
        const message = await until(() => ui.querySelector('.message')?.textContent);
        await settle();
        return { alertsBefore, refused, message };` },
      { snapshot: 'build/shell-links-alert.png' },
    ], { prepare: browser.prepare, env: browser.env, timeoutMs: 90000 })).filter((line) => line.step !== 'load');

    const [clicked, shot] = steps;
    assert.ok(clicked.ok, clicked.error);
    assert.deepEqual(clicked.value, {
      alertsBefore: null, refused: false,
      message: 'Failed to open the address: Not allowed to open url https://elsewhere.example/page',
    });
    assert.ok(shot.ok && fs.statSync(shot.path).size > 0);
    const expected = [...Object.values(COMMUNITY_ADDRESSES), `${DOCS_BASE_URL}/page-index/#settings`];
    assert.deepEqual((await linesOf(log, expected.length)).sort(), [...expected].sort());
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
