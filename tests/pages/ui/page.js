// A page of the interface kit for tests and the real window: a sidebar beside a form, a table, a tag select
// and a waveform, with the
// global UI element and its manager on `window.kit`.
import { applyTheme, createGlobalUIManager, defineComponentLibrary } from '../../../web/ui/index.js';

const SIDEBAR_ITEMS = [
  { id: 'images', label: 'Images', icon: 'image' },
  { id: 'files', label: 'Files "quoted" <b>name</b>', icon: 'folder' },
  { type: 'divider' },
  { id: 'settings', label: 'Settings', icon: 'settings', tooltip: 'Settings' },
];

const FORM = {
  title: 'New resource',
  description: 'Everything here is text.',
  fields: [
    { name: 'name', type: 'input-text', label: 'Name', required: true, placeholder: 'A name', tooltip: 'Shown in lists' },
    { name: 'count', type: 'input-number', label: 'Count', min: 1, max: 10 },
    { name: 'kind', type: 'select', label: 'Kind', options: [{ label: 'Image', value: 'image' }, { label: 'Sound', value: 'sound' }] },
    { name: 'agree', type: 'checkbox', label: 'I agree', required: true },
    { name: 'note', type: 'read-only-text', label: 'Note', content: '<img src=x onerror="window.injected = true">' },
  ],
  actions: { layout: 'split', buttons: [{ id: 'cancel', label: 'Cancel', variant: 'ol', align: 'left' }, { id: 'save', label: 'Save', validate: true }] },
};

const TABLE = {
  columns: [{ key: 'name', label: 'Name' }, { key: 'size', label: 'Size' }],
  rows: [
    { name: 'castle "night" background.png', size: '1.2 MB' },
    { name: '<script>window.injected = true</script>', size: '3 KB' },
    { name: 'hero smile.webp', size: '250 KB' },
  ],
};

const CAST = [{ label: 'Hero', value: 'hero' }, { label: 'Guide "G"', value: 'guide' }, { label: 'Villain', value: 'villain' }];
const AMPLITUDES = Array.from({ length: 60 }, (_, i) => Math.round(127 + 120 * Math.sin(i / 4)));

function element(tag, attributes = {}, properties = {}) {
  const node = document.createElement(tag);
  Object.entries(attributes).forEach(([name, value]) => node.setAttribute(name, value));
  Object.assign(node, properties);
  return node;
}

applyTheme();
defineComponentLibrary();

const sidebar = element('lmcr-sidebar', {}, { items: SIDEBAR_ITEMS, selectedItemId: 'images', header: { label: 'Velmora' } });
const form = element('lmcr-form', { id: 'form' }, { form: FORM, defaultValues: { count: 2 } });
const table = element('lmcr-table', { id: 'table' }, { data: TABLE });
const tags = element('lmcr-tag-select', { id: 'tags' }, { options: CAST, selectedValues: ['hero'], placeholder: 'Characters', w: '300' });
tags.addEventListener('value-change', (event) => { tags.selectedValues = event.detail.values; });
const waveform = element('lmcr-waveform', { id: 'waveform' }, { w: '300', h: '80', waveformData: AMPLITUDES });
const main = element('lmcr-view', { p: 'lg', g: 'lg', w: '1fg', sv: '' });
main.append(element('lmcr-text', { s: 'h3' }), form, table, tags, waveform);
main.firstChild.textContent = 'Interface kit';
const layout = element('lmcr-view', { d: 'h', h: '100vh' });
layout.append(sidebar, main);
const globalUi = element('lmcr-global-ui');
document.body.append(layout, globalUi);

window.kit = { globalUi: createGlobalUIManager(globalUi), form, table, sidebar, tags, waveform };
document.body.dataset.ready = 'true';
