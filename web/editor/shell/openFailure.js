// What the user reads when a project cannot be opened.

const INCOMPATIBLE_CODES = new Set(['project_projection_gap_incompatible', 'project_store_format_unsupported']);
const INCOMPATIBLE_MESSAGES = ['incompatible project with version', 'cannot project safely', 'requires reset for schema version'];

export const STORE_FORMAT_TEXT = 'Unsupported project store format. This Velmora Zirozed build only supports the current project storage layout and will not repair older local stores automatically.';
export const SCHEMA_RESET_TEXT = 'Unsupported project version. Make sure the project was created with Velmora Zirozed v1 or later. Contact Velmora for support on migrating the old project.';
export const DATABASE_TEXT = 'Failed to open the project database. Make sure the project folder still exists and Velmora can access it.';
const RESOLUTION_TEXT = 'Project is missing required resolution settings.';
const UNEXPECTED_TEXT = 'Failed to open project. An unexpected error occurred while preparing the project.';

const messageOf = (error) => String(error?.message ?? error ?? '');

export function isIncompatibleProjectError(error) {
  const message = messageOf(error);
  return INCOMPATIBLE_CODES.has(error?.code) || INCOMPATIBLE_MESSAGES.some((part) => message.includes(part));
}

/** The text of an open failure. */
export function openFailureMessage(error) {
  const message = messageOf(error);
  if (isIncompatibleProjectError(error)) {
    if (error?.code === 'project_store_format_unsupported') return STORE_FORMAT_TEXT;
    if (message.includes('requires reset for schema version')) return SCHEMA_RESET_TEXT;
    return message;
  }
  const lower = message.toLowerCase();
  if (lower.includes('project resolution is required') && lower.includes('width') && lower.includes('height')) return RESOLUTION_TEXT;
  if (message.includes('unable to open database file') || message.includes('(code: 14)')) return DATABASE_TEXT;
  const trimmed = message.trim();
  if (trimmed === '' || trimmed === 'Failed to open project.') return UNEXPECTED_TEXT;
  if (lower.trimStart().startsWith('failed to open project')) return trimmed;
  return `Failed to open project. ${trimmed}`;
}

/** Shows the failure: incompatible projects get their own titled alert, which is waited for. */
export async function alertOpenFailure(appService, error) {
  const message = openFailureMessage(error);
  if (isIncompatibleProjectError(error)) {
    await appService.showAlert({ title: 'Incompatible Project', status: 'error', message });
    return;
  }
  Promise.resolve(appService.showAlert({ title: 'Error', message })).catch((failure) => console.error('Failed to show the alert:', failure));
}
