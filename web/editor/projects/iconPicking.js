// Picking a project icon: one image of at least 64 x 64 pixels, then the square crop dialog.

export const ICON_PICK = { accept: 'image/*', validations: [{ type: 'image-min-size', minWidth: 64, minHeight: 64 }] };

/** Picks an image; null when the user picked none. Failures alert "Failed to select project icon.". */
export async function pickIconImage(appService) {
  try {
    return await appService.pickFiles(ICON_PICK);
  } catch (error) {
    console.error('Failed to select project icon:', error);
    appService.showAlert({ title: 'Error', message: 'Failed to select project icon.' });
    return null;
  }
}

/** The crop dialog's file, or null after alerting "Failed to crop project icon.". */
export async function croppedIcon(appService, cropDialog) {
  try {
    return await cropDialog.getCroppedFile();
  } catch (error) {
    console.error('Failed to crop project icon:', error);
    appService.showAlert({ title: 'Error', message: 'Failed to crop project icon.' });
    return null;
  }
}

/** The icon button and crop dialog handlers both project pages share; `useIcon(deps, file)` takes the cropped file. */
export function iconCropHandlers(useIcon) {
  return {
    handleIconClick: async (deps) => {
      const file = await pickIconImage(deps.appService);
      if (!file) return;
      deps.store.setCrop({ open: true, file });
      deps.render();
    },
    handleCropClose: (deps, { _event }) => {
      _event.stopPropagation();
      deps.store.setCrop({ open: false, file: null });
      deps.render();
    },
    handleCropConfirm: async (deps, { _event }) => {
      _event.stopPropagation();
      const file = await croppedIcon(deps.appService, deps.refs.cropDialog);
      deps.store.setCrop({ open: false, file: null });
      if (file) await useIcon(deps, file);
      else deps.render();
    },
  };
}
