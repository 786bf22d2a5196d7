// "vlm-versions": the release versions of the open project, their dialog and row menu, and "Export Web".
import { parse } from '../../tovaro/index.js';
import * as handlers from './versionsHandlers.js';
import * as store from './versionsStore.js';

const ROW = {
  'lmcr-view class=versionRow data-version-id=${version.id} p=md g=xs bw=xs br=md cur=pointer :bc=${version.borderColor}': [
    { 'lmcr-text s=md class=versionName': '${version.name}' },
    { '$if version.description': [{ 'lmcr-text s=sm c=mu': '${version.description}' }] },
    { 'lmcr-text s=xs c=mu': '${version.createdText}' },
  ],
};

const SIDE = {
  'vlm-resizable-panel w=300 min-w=200 max-w=500 panel-type=file-explorer resize-side=right': [
    { 'vlm-resource-types slot=content resource-category=releases selected-resource-id=versions': [] },
  ],
};

const LIST = {
  'lmcr-view d=v w=1fg h=f': [
    { 'lmcr-view d=h av=c ph=md h=48 bwb=xs bc=bo': [
      { 'lmcr-text s=lg ellipsis': 'Versions' },
      { 'lmcr-view w=1fg': [] },
      { 'lmcr-button#addButton v=pr s=sm': 'Add' },
    ] },
    { 'lmcr-view d=v g=sm p=md sv h=1fg': [
      { '$if hasVersions': [{ '$for version in versions': [ROW] }], '$else': [{ 'lmcr-text c=mu': 'No versions' }] },
    ] },
  ],
};

const FIELD = (label, value) => ({ 'lmcr-view g=xs': [{ 'lmcr-text s=sm c=mu': label }, { 'lmcr-text s=sm': value }] });

const DETAIL = {
  'lmcr-view d=v w=300 h=f bwl=xs bc=bo p=md g=md': [
    { '$if selected': [
      { 'lmcr-text#detailHeader s=lg cur=pointer': '${selected.name}' },
      { '$if selected.description': [{ 'lmcr-text s=sm': '${selected.description}' }] },
      FIELD('Action', '${selected.actionText}'),
      FIELD('Created', '${selected.createdText}'),
      { 'lmcr-view d=h g=sm': [
        { 'lmcr-button#exportButton v=pr s=sm data-version-id=${selected.id} ?disabled=${exportDisabled}': 'Export Web' },
      ] },
    ], '$else': [{ 'lmcr-text c=mu': 'No selection' }] },
  ],
};

const DIALOG = { '$if isVersionDialogOpen': [{ 'lmcr-dialog#versionDialog open': [{ 'lmcr-view slot=content g=md': [
  { 'lmcr-form#versionForm :form=${form} :defaultValues=${formDefaults}': [] },
] }] }] };

const MENU = { '$if dropdownMenu.isOpen': [{
  'lmcr-dropdown-menu#versionMenu open :items=${dropdownMenu.items} :x=${dropdownMenu.x} :y=${dropdownMenu.y}': [],
}] };

export const versions = {
  schema: { componentName: 'vlm-versions', propsSchema: { type: 'object', properties: {} } },
  view: {
    template: parse([{ 'lmcr-view d=h w=f h=f': [SIDE, LIST, DETAIL, DIALOG, MENU] }]),
    refs: {
      addButton: { eventListeners: { click: { handler: 'handleSaveVersionClick' } } },
      '.versionRow': { eventListeners: {
        click: { handler: 'handleVersionItemClick' },
        dblclick: { handler: 'handleVersionItemDoubleClick' },
        contextmenu: { handler: 'handleVersionContextMenu' },
      } },
      detailHeader: { eventListeners: { click: { handler: 'handleDetailHeaderClick' } } },
      exportButton: { eventListeners: { click: { handler: 'handleDownloadZipClick' } } },
      versionDialog: { eventListeners: { close: { handler: 'handleVersionFormClose' } } },
      versionForm: { eventListeners: { 'form-action': { handler: 'handleVersionFormAction' } } },
      versionMenu: { eventListeners: {
        close: { handler: 'handleDropdownMenuClose' },
        'item-click': { handler: 'handleDropdownMenuClickItem' },
      } },
    },
    styles: {},
  },
  store,
  handlers,
};
