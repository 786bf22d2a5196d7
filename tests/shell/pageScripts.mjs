// Pieces the window tests put into the scripts they run in the page, and the folder grant they start with.
import fs from 'node:fs';
import path from 'node:path';

/** Functions for a page script: finding through open shadow roots, waiting, pressing and typing as a user does. */
export const PAGE_HELPERS = `const deepAll = (selector, root = document, found = []) => {
    if (root.shadowRoot) deepAll(selector, root.shadowRoot, found);
    found.push(...root.querySelectorAll(selector));
    for (const host of root.querySelectorAll('*')) if (host.shadowRoot) deepAll(selector, host.shadowRoot, found);
    return found;
  };
  const deepFind = (selector, root = document) => deepAll(selector, root)[0] ?? null;
  const until = async (find, what = String(find)) => {
    for (let i = 0; i < 1200; i += 1) { const value = await find(); if (value) return value; await new Promise((r) => setTimeout(r, 50)); }
    throw new Error('not found: ' + what);
  };
  const settle = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const textOf = (element) => element.shadowRoot.textContent;
  const press = (button) => (button.shadowRoot?.querySelector('button') ?? button).click();
  const buttonNamed = (text, root = document) => deepAll('lmcr-button', root).find((b) => b.textContent.trim() === text);
  const type = (input, value) => { input.value = value; input.dispatchEvent(new Event('input', { bubbles: true, composed: true })); };
  const ready = async () => { while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20)); };
  // A navigation asked for while another is still running is dropped, so it is asked again until it lands.
  const openRoute = async (route, query, selector) => {
    for (let attempt = 0; attempt < 30; attempt += 1) {
      window.__velmora.appService.navigate(route, query);
      for (let i = 0; i < 40; i += 1) {
        const found = deepFind(selector);
        if (found) return found;
        await new Promise((r) => setTimeout(r, 50));
      }
    }
    throw new Error('never opened ' + route);
  };`;

/** A `prepare` for runWindow that grants the editor the folder `dir` and everything below it. */
export const grantingFolder = (dir) => (configDir) =>
  fs.writeFileSync(path.join(configDir, 'persisted-scope.json'), JSON.stringify({ version: 1, entries: [{ path: dir, recursive: true }] }));
