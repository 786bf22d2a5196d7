// Errors of the project store that carry a code (and details) beside their message.

export class StoreError extends Error {
  constructor(message, { code, details, cause, name = 'StoreError' } = {}) {
    super(message, cause === undefined ? undefined : { cause });
    this.name = name;
    if (code !== undefined) this.code = code;
    if (details !== undefined) this.details = details;
  }
}

export function closedError(resource, code) {
  return new StoreError(`${resource} is closed`, { code });
}
