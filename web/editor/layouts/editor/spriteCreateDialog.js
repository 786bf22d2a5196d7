// vlm-layout-editor-sprite-create-dialog: a sprite's name and image before it is inserted into the layout.
import { creationDialog } from './creationDialog.js';

export const layoutEditorSpriteCreateDialog = creationDialog({
  name: 'vlm-layout-editor-sprite-create-dialog',
  testId: 'sprite-create-dialog',
  texts: {
    title: 'Create Sprite',
    description: 'Choose the sprite image before inserting it into the layout',
    submit: 'Create Sprite',
    nameRequired: 'Sprite name is required.',
  },
  defaults: { name: 'Sprite' },
  slots: [{ field: 'imageId', label: 'Image', required: 'Image is required.' }],
});
