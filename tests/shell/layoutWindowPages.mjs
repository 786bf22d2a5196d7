// Shared by the window tests of the layout and animation pages: page-side helpers (finding through shadow
// roots, waiting, opening a page, clicking a resource card, a new project) and a granted project folder.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { grantingFolder, PAGE_HELPERS } from './pageScripts.mjs';

export const windowHelpers = `${PAGE_HELPERS}
  const open = openRoute;
  const clickCard = async (page, name) => {
    const card = await until(() => [...(page.shadowRoot.querySelector('vlm-catalog-resources-view, vlm-media-resources-view')?.shadowRoot?.querySelectorAll('.card') ?? [])].find((c) => c.textContent.includes(name)), 'card ' + name);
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
  const prepare = grantingFolder(projectDir);
  return { projectDir, prepare, cleanup: () => fs.rmSync(projectDir, { recursive: true, force: true }) };
}
