// The template's state and files, fetched from the web interface's own assets. Every file is checked
// against its record (size and SHA-256) before anything is written, so a project never points at bytes
// it lacks or holds bytes that are not the recorded ones.
import { getOwn } from '../../store/model/values.js';

export const DEFAULT_TEMPLATE_NAME = 'default';

async function fetchJson(fetchAsset, path, failure, logText) {
  try {
    const response = await fetchAsset(path);
    if (!response.ok) throw new Error(failure);
    return await response.json();
  } catch (error) {
    console.error(logText, error);
    throw error;
  }
}

export function loadTemplate(name = DEFAULT_TEMPLATE_NAME, { fetchAsset }) {
  return fetchJson(fetchAsset, `/templates/${name}/repository.json`, `Failed to load template: ${name}`, 'Error loading template:');
}

export async function loadTemplateFileList(name = DEFAULT_TEMPLATE_NAME, { fetchAsset }) {
  const list = await fetchJson(fetchAsset, `/templates/${name}/files/files.json`, `Failed to load file list: ${name}`, 'Error loading file list:');
  return Array.isArray(list?.files) ? list.files : [];
}

async function sha256Hex(bytes) {
  const digest = new Uint8Array(await globalThis.crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

async function fetchCheckedFile(name, id, record, fetchAsset) {
  if (record === undefined || record.type === 'folder') throw new Error(`Template file ${id} has no file record`);
  const response = await fetchAsset(`/templates/${name}/files/${encodeURIComponent(id)}?raw`);
  if (!response.ok) throw new Error(`Template file ${id} is missing (HTTP ${response.status})`);
  const bytes = new Uint8Array(await response.arrayBuffer());
  if (bytes.byteLength !== record.size) {
    throw new Error(`Template file ${id} has ${bytes.byteLength} bytes where its record says ${record.size}`);
  }
  if ((await sha256Hex(bytes)) !== record.sha256) throw new Error(`Template file ${id} does not match its recorded SHA-256`);
  return { id, bytes };
}

/** Every file of the template's list with its bytes, each checked against its record in `files`. */
export async function fetchTemplateFiles(name, files, { fetchAsset }) {
  const ids = await loadTemplateFileList(name, { fetchAsset });
  const fetched = [];
  for (const id of ids) {
    try {
      fetched.push(await fetchCheckedFile(name, id, getOwn(files.items, id), fetchAsset));
    } catch (error) {
      console.error(`Failed to copy template file ${id}:`, error);
      throw error;
    }
  }
  return fetched;
}

/** Writes fetched template files into the project's files folder under their ids. */
export async function copyTemplateFiles(fetched, filesFolder, folder) {
  for (const { id, bytes } of fetched) await folder.writeFile(`${filesFolder}/${id}`, bytes);
}
