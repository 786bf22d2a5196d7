// vlm-layout-editor-slider-create-dialog: a slider's name, direction and images before it is inserted into the
// layout; the hover images are optional.
import { creationDialog } from './creationDialog.js';

export const layoutEditorSliderCreateDialog = creationDialog({
  name: 'vlm-layout-editor-slider-create-dialog',
  testId: 'slider-create-dialog',
  texts: {
    title: 'Create Slider',
    description: 'Choose the slider images before inserting it into the layout',
    submit: 'Create Slider',
    nameRequired: 'Slider name is required.',
  },
  defaults: { name: 'Slider', direction: 'horizontal' },
  choices: [{ field: 'direction', label: 'Direction', options: [{ value: 'horizontal', label: 'Horizontal' }, { value: 'vertical', label: 'Vertical' }] }],
  slots: [
    { field: 'barImageId', label: 'Bar Image', required: 'Bar image is required.' },
    { field: 'thumbImageId', label: 'Thumb Image', required: 'Thumb image is required.' },
    { field: 'hoverBarImageId', label: 'Hover Bar Image' },
    { field: 'hoverThumbImageId', label: 'Hover Thumb Image' },
  ],
});
