// Native open and save dialogs. A picked folder becomes accessible with everything below it.
import { invoke as bridgeInvoke } from '../../native/invoke.js';

function dialog(invoke, command, options, failure) {
  return invoke(`plugin:dialog|${command}`, { options }).catch((error) => {
    console.error(failure, error);
    throw error;
  });
}

export function createFilePicker({ invoke = bridgeInvoke } = {}) {
  return {
    openFolderPicker: (options = {}) => dialog(invoke, 'open', {
      directory: true, multiple: false, title: options.title ?? 'Select Folder', recursive: true, ...options,
    }, 'Error opening folder dialog:'),
    openFilePicker: (options = {}) => dialog(invoke, 'open', {
      directory: false, multiple: options.multiple ?? false, title: options.title ?? 'Select File', filters: options.filters ?? [], ...options,
    }, 'Error opening file dialog:'),
    saveFilePicker: (options = {}) => dialog(invoke, 'save', {
      title: options.title ?? 'Save File', filters: options.filters ?? [], defaultPath: options.defaultPath, ...options,
    }, 'Error opening save dialog:'),
  };
}
