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
