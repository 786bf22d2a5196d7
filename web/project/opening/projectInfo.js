// The project info kept in project.db's app_state ("projectInfo") and the patches the pages apply to it.
import { generateId } from '../../store/model/ids.js';
import { hasOwn, isObject } from '../../store/model/values.js';

export const PROJECT_INFO_KEY = 'projectInfo';
export const CREATOR_VERSION_KEY = 'creatorVersion';

const TEXT_KEYS = ['id', 'namespace', 'name', 'description'];

const text = (value) => (typeof value === 'string' ? value : '');

export function normalizeProjectInfo(info) {
  const source = isObject(info) ? info : {};
  const normalized = Object.fromEntries(TEXT_KEYS.map((key) => [key, text(source[key])]));
  normalized.iconFileId = typeof source.iconFileId === 'string' && source.iconFileId !== '' ? source.iconFileId : null;
  return normalized;
}

/** The info with `id` and `namespace` filled when missing; `changed` tells whether it must be saved. */
export function completeProjectInfo(info, projectId) {
  const normalized = normalizeProjectInfo(info);
  const changed = normalized.id === '' || normalized.namespace === '';
  if (normalized.id === '') normalized.id = projectId || generateId();
  if (normalized.namespace === '') normalized.namespace = generateId();
  return { info: normalized, changed };
}

/** Applies the patch's own keys among the info keys; null clears a text to "" and the icon to null. */
export function patchProjectInfo(info, patch) {
  const next = normalizeProjectInfo(info);
  if (!isObject(patch)) return next;
  for (const key of TEXT_KEYS) if (hasOwn(patch, key)) next[key] = text(patch[key]);
  if (hasOwn(patch, 'iconFileId')) next.iconFileId = patch.iconFileId === null ? null : normalizeProjectInfo(patch).iconFileId;
  return next;
}
