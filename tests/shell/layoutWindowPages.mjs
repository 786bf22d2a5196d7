// Shared by the window tests of the layout and animation pages: page-side helpers (finding through shadow
// roots, waiting, opening a page, clicking a resource card, a new project) and a granted project folder.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const windowHelpers = `const deepFind = (selector, root = document) => {
    const found = root.querySelector(selector);
    if (found) return found;
    for (const host of root.querySelectorAll('*')) if (host.shadowRoot) { const inner = deepFind(selector, host.shadowRoot); if (inner) return inner; }
    return null;
  };
  const until = async (find, what = String(find)) => { for (let i = 0; i < 600; i += 1) { const value = await find(); if (value) return value; await new Promise((r) => setTimeout(r, 50)); } throw new Error('not found: ' + what); };
  // A navigation asked for while another is still running is dropped, so it is asked again until it lands.
  const open = async (route, query, selector) => {
    for (let attempt = 0; attempt < 30; attempt += 1) {
      window.__velmora.appService.navigate(route, query);
      for (let i = 0; i < 40; i += 1) {
        const found = deepFind(selector);
        if (found) return found;
        await new Promise((r) => setTimeout(r, 50));
      }
    }
    throw new Error('never opened ' + route);
  };
  const clickCard = async (page, name) => {
    const card = await until(() => [...(page.shadowRoot.querySelector('vlm-media-resources-view')?.shadowRoot?.querySelectorAll('.card') ?? [])].find((c) => c.textContent.includes(name)), 'card ' + name);
    card.click();
    const header = await until(() => page.shadowRoot.querySelector('.detailName'), 'detail of ' + name);
    return header.textContent;
  };
  const newProject = async (name, projectPath) => {
    while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
    const { appService, projectService } = window.__velmora;
    const created = await appService.createNewProject({ name, description: '', projectPath, template: 'default' });
    appService.navigate('/project', { p: created.id });
    await until(() => deepFind('[data-testid="project-resolution"]'));
    await projectService.ensureRepository();
    return created.id;
  };`;

/** A folder for a project and the window's grant to it; `cleanup()` removes it. */
export function windowProject(prefix) {
  const projectDir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  const prepare = (configDir) => fs.writeFileSync(path.join(configDir, 'persisted-scope.json'), JSON.stringify({ version: 1, entries: [{ path: projectDir, recursive: true }] }));
  return { projectDir, prepare, cleanup: () => fs.rmSync(projectDir, { recursive: true, force: true }) };
}
