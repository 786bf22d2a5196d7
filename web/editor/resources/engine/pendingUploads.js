// Uploads chosen files one after another (or a few at a time), each shown as a processing card in its folder
// until it is done; the first error stops the run.
import { parentFolderOf } from './collection.js';

const baseName = (name) => String(name ?? '').replace(/\.[^.]*$/, '');

/**
 * `store` gives addPendingUploads / removePendingUpload / clearPendingUploads; resolves
 * {status: "ok" | "create-aborted" | "upload-failed" | "no-successful-uploads", successCount}.
 */
export async function runPendingUploads({
  files, parentId, idPrefix, concurrency = 1, newId, store, render = () => {}, refresh = async () => {},
  projectService, processFile, createItem, onUploadError = () => {}, onNoSuccessfulUploads = () => {},
}) {
  const list = [...(files ?? [])];
  const folderId = parentId && parentId !== '_root' ? parentId : undefined;
  const pending = list.map((file) => ({ id: `${idPrefix}-${newId()}`, parentId: folderId, name: baseName(file.name) }));
  if (folderId) {
    store.addPendingUploads({ uploads: pending });
    render();
  }
  const remove = (id) => { store.removePendingUpload({ id }); render(); };
  let successCount = 0;
  let aborted = false;
  let firstError;
  let next = 0;

  async function processOne(index) {
    const file = list[index];
    const pendingId = pending[index].id;
    if (processFile) {
      const done = await processFile({ file, parentId: parentFolderOf(parentId), pendingId, removePending: () => remove(pendingId) });
      if (done === false) return false;
    } else {
      const [upload] = (await projectService.uploadFiles([file])) ?? [];
      if (!upload) {
        remove(pendingId);
        return true;
      }
      if (await createItem({ file, uploadResult: upload, parentId: parentFolderOf(parentId) }) === false) return false;
    }
    successCount += 1;
    await refresh();
    return true;
  }

  async function worker() {
    while (!aborted && firstError === undefined && next < list.length) {
      const index = next++;
      try {
        if (await processOne(index) === false) aborted = true;
      } catch (error) {
        firstError ??= error;
      }
    }
  }

  await Promise.all(Array.from({ length: Math.max(1, Math.min(concurrency, list.length)) }, worker));
  if (aborted || firstError !== undefined) {
    store.clearPendingUploads({ ids: pending.map((entry) => entry.id) });
    render();
    if (aborted) return { status: 'create-aborted', successCount };
    onUploadError(firstError);
    return { status: 'upload-failed', successCount };
  }
  if (successCount === 0) {
    onNoSuccessfulUploads(list.length);
    return { status: 'no-successful-uploads', successCount };
  }
  return { status: 'ok', successCount };
}
