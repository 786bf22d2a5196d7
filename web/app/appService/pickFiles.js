// Files picked through the page's file input, checked against the caller's validations and optionally
// uploaded into the current project.

export const INVALID_FILE_MESSAGE = 'Invalid file selected.';

/** Opens a hidden file input; resolves to the chosen files, none when cancelled. */
export function selectFiles({ accept, multiple = false } = {}, doc = document) {
  return new Promise((resolve) => {
    const input = doc.createElement('input');
    input.type = 'file';
    input.accept = accept || '*/*';
    input.multiple = Boolean(multiple);
    input.hidden = true;
    const finish = (files) => {
      input.remove();
      resolve(files);
    };
    input.addEventListener('change', () => finish([...(input.files ?? [])]), { once: true });
    input.addEventListener('cancel', () => finish([]), { once: true });
    doc.body.append(input);
    input.click();
  });
}

export async function readImageSize(file) {
  let bitmap;
  try {
    bitmap = await createImageBitmap(file);
  } catch {
    throw new Error('Unable to read image dimensions');
  }
  const size = { width: bitmap.width, height: bitmap.height };
  bitmap.close();
  return size;
}

/** The failure message of one validation, or null when the file passes. */
async function failureOf(file, validation, readSize) {
  if (validation?.type === 'square') {
    const { width, height } = await readSize(file);
    if (width !== height) return `Image must be square. Current size: ${width}x${height}`;
    if (width < 64) return `Image size must be at least 64x64 pixels. Current size: ${width}x${height}`;
    return null;
  }
  if (validation?.type === 'image-min-size') {
    const minWidth = validation.minWidth ?? 1;
    const minHeight = validation.minHeight ?? 1;
    const { width, height } = await readSize(file);
    if (width < minWidth || height < minHeight) {
      return `Image size must be at least ${minWidth}x${minHeight} pixels. Current size: ${width}x${height}`;
    }
  }
  return null;
}

async function firstFailure(files, validations, readSize) {
  for (const file of files) {
    for (const validation of validations) {
      try {
        const message = await failureOf(file, validation, readSize);
        if (message !== null) return message;
      } catch (error) {
        return error?.message || INVALID_FILE_MESSAGE;
      }
    }
  }
  return null;
}

function markUploads(files, results) {
  for (const file of files) {
    const result = results.find((candidate) => candidate?.file === file) ?? null;
    file.uploadSucessful = result !== null;
    file.uploadSuccessful = result !== null;
    file.uploadResult = result;
  }
}

/**
 * `select` opens the picker, `showAlert` reports a refused file, `uploadFiles` stores files in the current
 * project.
 */
export function createPickFiles({ select = selectFiles, showAlert, uploadFiles, readSize = readImageSize }) {
  return async function pickFiles({ multiple = false, upload = false, validations = [], accept } = {}) {
    const none = multiple ? [] : null;
    const chosen = await select({ accept, multiple });
    if (!chosen?.length) return none;
    const files = multiple ? [...chosen] : [chosen[0]];
    const failure = await firstFailure(files, validations ?? [], readSize);
    if (failure !== null) {
      // The answer does not wait for the alert to be dismissed.
      Promise.resolve(showAlert({ message: failure, title: 'Error' })).catch((error) => console.error('Failed to show the alert:', error));
      return none;
    }
    if (upload) markUploads(files, (await uploadFiles(files)) ?? []);
    return multiple ? files : files[0];
  };
}
