// "vlm-web-server": folders with an exported web build served on loopback ports, their URLs, stop and restart.
import { parse } from '../../tovaro/index.js';
import * as handlers from './webServerHandlers.js';
import * as store from './webServerStore.js';

const button = (cls, label, idPath) => ({ [`lmcr-button class=${cls} v=se s=sm data-server-id=\${${idPath}}`]: label });

const CARD = {
  'lmcr-view class=serverCard data-server-id=${server.id} p=md g=xs bw=xs br=md cur=pointer :bc=${server.itemBorderColor}': [
    { 'lmcr-text s=lg class=serverName': '${server.name}' },
    { 'lmcr-text s=sm class=serverStatus': 'Status: ${server.statusText}' },
    { 'lmcr-text s=sm c=mu': '${server.displayRootPath}' },
    { 'lmcr-text s=sm class=serverUrl': '${server.url}' },
    { 'lmcr-view d=h g=sm': [
      { '$if server.canCopyUrl': [button('copyUrl', 'Copy URL', 'server.id')] },
      { '$if server.canStartServer': [button('startServer', 'Start', 'server.id')] },
      { '$if server.canStopServer': [button('stopServer', 'Stop', 'server.id')] },
    ] },
  ],
};

const MAIN = {
  'lmcr-view d=v w=1fg h=f': [
    { 'lmcr-view d=h av=c ph=md h=48 bwb=xs bc=bo': [
      { 'lmcr-text s=lg ellipsis': 'Web Server' },
      { 'lmcr-view w=1fg': [] },
      { '$if canAdd': [{ 'lmcr-button#addButton v=pr s=sm pre=plus': 'Add' }] },
    ] },
    { '$if hasServers': [{ 'lmcr-view d=v g=sm p=md sv h=1fg': [{ '$for server in servers': [CARD] }] }],
      '$else': [{ 'lmcr-view d=v av=c ah=c g=sm p=md h=1fg': [
        { 'lmcr-text s=lg c=mu ta=c': '${emptyStateTitle}' },
        { 'lmcr-view class=emptyDescription w=f': [{ 'lmcr-text s=sm c=mu ta=c': '${emptyStateDescription}' }] },
      ] }] },
  ],
};

const SIDE = {
  'vlm-resizable-panel w=300 min-w=200 max-w=500 panel-type=file-explorer resize-side=right': [
    { 'vlm-resource-types slot=content :resourceCategory=${resourceCategory} :selectedResourceId=${selectedResourceId}': [] },
  ],
};

const DETAIL = {
  'vlm-resizable-panel w=300 min-w=220 max-w=500 panel-type=detail-panel resize-side=left': [{ 'lmcr-view slot=content d=v h=f': [
    { '$if selectedItemId': [
      { 'lmcr-view d=h av=c ph=md h=48 bwb=xs bc=bo': [{ 'lmcr-text s=md': '${selectedItemName}' }] },
      { 'vlm-detail-view :fields=${detailFields}': [{ 'lmcr-view slot=actions d=h g=sm wrap': [
        { '$if canCopySelectedServerUrl': [button('copyUrl', 'Copy URL', 'selectedItemId')] },
        { '$if canStartSelectedServer': [button('startServer', 'Start Web Server', 'selectedItemId')] },
        { '$if canStopSelectedServer': [button('stopServer', 'Stop Web Server', 'selectedItemId')] },
      ] }] },
    ], '$else': [{ 'lmcr-view p=md': [{ 'lmcr-text c=mu': 'No selection' }] }] },
  ] }],
};

export const webServer = {
  schema: { componentName: 'vlm-web-server', propsSchema: { type: 'object', properties: {} } },
  view: {
    template: parse([{ 'lmcr-view d=h w=f h=f': [SIDE, MAIN, DETAIL] }]),
    refs: {
      addButton: { eventListeners: { click: { handler: 'handleAddServerClick' } } },
      '.serverCard': { eventListeners: { click: { handler: 'handleServerItemClick' } } },
      '.copyUrl': { eventListeners: { click: { handler: 'handleCopyUrlClick' } } },
      '.startServer': { eventListeners: { click: { handler: 'handleStartServerClick' } } },
      '.stopServer': { eventListeners: { click: { handler: 'handleStopServerClick' } } },
    },
    // The centre column is narrow beside the two panels at the window's first size: the text wraps inside it.
    styles: { '.emptyDescription': { 'max-width': '360px' } },
  },
  store,
  handlers,
};
