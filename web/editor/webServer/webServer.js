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
      { 'lmcr-text s=lg': 'Web Server' },
      { 'lmcr-view w=1fg': [] },
      { '$if canAdd': [{ 'lmcr-button#addButton v=pr s=sm pre=plus': 'Add' }] },
    ] },
    { '$if hasServers': [{ 'lmcr-view d=v g=sm p=md sv h=1fg': [{ '$for server in servers': [CARD] }] }],
      '$else': [{ 'lmcr-view d=v av=c ah=c g=sm p=md h=1fg': [
        { 'lmcr-text s=lg c=mu ta=c': '${emptyStateTitle}' },
        { 'lmcr-view w=360': [{ 'lmcr-text s=sm c=mu ta=c': '${emptyStateDescription}' }] },
      ] }] },
  ],
};

const DETAIL_FIELD = {
  '$if field.type == "description"': { 'lmcr-text s=sm c=mu': '${field.value}' },
  '$elif field.type == "text"': { 'lmcr-view g=xs': [{ 'lmcr-text s=sm c=mu': '${field.label}' }, { 'lmcr-text s=sm': '${field.value}' }] },
  '$else': { 'lmcr-view g=xs': [
    { 'lmcr-text s=sm c=mu': '${field.label}' },
    { 'lmcr-view d=h g=sm wrap': [
      { '$if canCopySelectedServerUrl': [button('copyUrl', 'Copy URL', 'selectedItemId')] },
      { '$if canStartSelectedServer': [button('startServer', 'Start Web Server', 'selectedItemId')] },
      { '$if canStopSelectedServer': [button('stopServer', 'Stop Web Server', 'selectedItemId')] },
    ] },
  ] },
};

const DETAIL = {
  'lmcr-view d=v w=300 h=f bwl=xs bc=bo': [
    { '$if selectedItemId': [
      { 'lmcr-view d=h av=c ph=md h=48 bwb=xs bc=bo': [{ 'lmcr-text s=md': '${selectedItemName}' }] },
      { 'lmcr-view d=v g=md p=md': [{ '$for field in detailFields': [DETAIL_FIELD] }] },
    ], '$else': [{ 'lmcr-view p=md': [{ 'lmcr-text c=mu': 'No selection' }] }] },
  ],
};

export const webServer = {
  schema: { componentName: 'vlm-web-server', propsSchema: { type: 'object', properties: {} } },
  view: {
    template: parse([{ 'lmcr-view d=h w=f h=f': [MAIN, DETAIL] }]),
    refs: {
      addButton: { eventListeners: { click: { handler: 'handleAddServerClick' } } },
      '.serverCard': { eventListeners: { click: { handler: 'handleServerItemClick' } } },
      '.copyUrl': { eventListeners: { click: { handler: 'handleCopyUrlClick' } } },
      '.startServer': { eventListeners: { click: { handler: 'handleStartServerClick' } } },
      '.stopServer': { eventListeners: { click: { handler: 'handleStopServerClick' } } },
    },
    styles: {},
  },
  store,
  handlers,
};
