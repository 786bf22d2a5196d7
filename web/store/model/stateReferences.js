// Reference checks of a payload against the current project state.
import { ensure } from '../events/payloadRules.js';
import { isSupportedTagScopeKey } from '../events/tagScopes.js';
import { PreconditionValidationError } from '../events/validationErrors.js';
import { getOwn, hasOwn, isNonEmptyString } from './values.js';

const P = PreconditionValidationError;

export function getItem(collection, id) {
  return isNonEmptyString(id) ? getOwn(collection?.items, id) : undefined;
}

export function isNonFolderItemOf(collection, id, type) {
  const item = getItem(collection, id);
  return item !== undefined && item.type === type;
}

export function validateFileReferences(state, data, fields, nullableFields = [], details = {}) {
  for (const field of fields) {
    if (!hasOwn(data, field)) continue;
    const fileId = data[field];
    if (fileId === null && nullableFields.includes(field)) continue;
    const file = getItem(state.files, fileId);
    ensure(file !== undefined && file.type !== 'folder', `payload.data.${field} must reference an existing non-folder file`, P,
      { ...details, field, fileId });
  }
}

export function validateTagReferences(state, tagIds, scopeKey, path = 'payload.data.tagIds', details = {}) {
  if (tagIds === undefined) return;
  ensure(isSupportedTagScopeKey(scopeKey), `${path} must use a supported tag scope`, P, { ...details, scopeKey });
  const scope = getOwn(state.tags, scopeKey);
  tagIds.forEach((tagId, i) => {
    const tag = getItem(scope, tagId);
    ensure(tag !== undefined && tag.type === 'tag', `${path}[${i}] must reference an existing tag in scope '${scopeKey}'`, P,
      { ...details, scopeKey, tagId });
  });
}
