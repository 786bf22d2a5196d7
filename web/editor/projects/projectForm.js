// The new-project form and the checks that run when it is submitted.

export const RESOLUTION_PRESETS = { '1920x1080': { width: 1920, height: 1080 } };

export const CREATE_DEFAULTS = Object.freeze({
  name: '', description: '', projectPath: '', template: 'default', resolution: '1920x1080', resolutionWidth: 1920, resolutionHeight: 1080,
});

export function createProjectForm({ desktop }) {
  const fields = [
    { name: 'name', type: 'input-text', label: 'Project Name', required: { message: 'Name is required' }, rules: [{ rule: 'pattern', value: '\\S', message: 'Name is required' }] },
    { name: 'description', type: 'input-text', label: 'Description' },
    { name: 'projectIcon', type: 'slot', slot: 'project-icon-selector', label: 'Project Icon' },
    {
      name: 'resolution', type: 'select', label: 'Resolution', required: true, clearable: false,
      description: 'Only 1920x1080 is supported for now, more options coming soon.',
      options: [{ value: '1920x1080', label: '1920x1080' }],
    },
    { name: 'resolutionWidth', type: 'input-number', label: 'Resolution Width', min: 1, step: 1, required: true, $when: 'resolution == "custom"' },
    { name: 'resolutionHeight', type: 'input-number', label: 'Resolution Height', min: 1, step: 1, required: true, $when: 'resolution == "custom"' },
  ];
  if (desktop) fields.push({ name: 'projectPath', type: 'slot', slot: 'project-path-selector', label: 'Project Location', description: 'Select an empty folder for the project', required: true });
  return { title: 'Create Project', fields };
}

const isPositiveInteger = (value) => Number.isInteger(Number(value)) && Number(value) > 0 && String(value).trim() !== '';

/** The arguments of `createNewProject` from the dialog's values, or {error} with the first failed rule's text. */
export function creationRequest(values, { desktop }) {
  const name = String(values.name ?? '').trim();
  if (!name) return { error: 'Project Name is required.' };
  const projectPath = String(values.projectPath ?? '').trim();
  if (desktop && !projectPath) return { error: 'Project Location is required.' };
  let projectResolution;
  if (values.resolution === 'custom') {
    if (values.resolutionWidth === null || values.resolutionWidth === undefined || values.resolutionWidth === '') return { error: 'Resolution Width is required.' };
    if (values.resolutionHeight === null || values.resolutionHeight === undefined || values.resolutionHeight === '') return { error: 'Resolution Height is required.' };
    if (!isPositiveInteger(values.resolutionWidth) || !isPositiveInteger(values.resolutionHeight)) return { error: 'Resolution Width and Height must be positive integers.' };
    projectResolution = { width: Number(values.resolutionWidth), height: Number(values.resolutionHeight) };
  } else {
    projectResolution = RESOLUTION_PRESETS[values.resolution];
    if (!projectResolution) return { error: 'Project Resolution is invalid.' };
  }
  return {
    request: {
      name, description: String(values.description ?? ''), iconFile: values.iconFile ?? undefined, projectPath,
      template: values.template ?? 'default', projectResolution: { ...projectResolution },
    },
  };
}
