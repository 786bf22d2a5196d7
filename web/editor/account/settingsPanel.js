// The side panel of the settings pages: the "settings" resource list, hidden in touch mode.

export const SETTINGS_PANEL = {
  'vlm-resizable-panel w=300 min-w=200 max-w=500 panel-type=file-explorer resize-side=right :uiConfig=${uiConfig}': [
    { 'vlm-resource-types slot=content resource-category=settings :selectedResourceId=${selected}': [] },
  ],
};
