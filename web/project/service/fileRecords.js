// File records handed in with an operation become "file.create" commands for the ids the project lacks yet.
import { filePartitionFor } from '../../store/events/partitions.js';
import { getOwn, isNonEmptyString } from '../../store/model/values.js';

const present = (value) => value !== undefined && value !== null && value !== '';

/** The "file.create" commands for `fileRecords`, or {error} naming the first record that cannot make one. */
export function buildMissingFileCommands(context, fileRecords = []) {
  const commands = [];
  const seen = new Set();
  for (const record of Array.isArray(fileRecords) ? fileRecords : []) {
    if (!isNonEmptyString(record?.id)) return { error: { code: 'validation_failed', message: 'fileRecords must include a non-empty id' } };
    if (seen.has(record.id) || getOwn(context.state.files?.items, record.id) !== undefined) continue;
    if (![record.mimeType, record.size, record.sha256].every(present)) {
      return { error: { code: 'validation_failed', message: `fileRecord ${record.id} is missing required metadata` } };
    }
    seen.add(record.id);
    commands.push(context.command('file.create', {
      fileId: record.id, data: { mimeType: record.mimeType, size: record.size, sha256: record.sha256 },
    }, filePartitionFor(context.projectId)));
  }
  return { commands };
}

/** Submits the missing file records as one batch; resolves with a failure result or nothing. */
export async function ensureFilesExist(context, fileRecords) {
  const { commands, error } = buildMissingFileCommands(context, fileRecords);
  if (error) return { valid: false, error };
  if (commands.length === 0) return undefined;
  const result = await context.submit(commands);
  return result.valid ? undefined : result;
}
