// The composite components by group and name, in registration order.
import { breadcrumb, card, accordionItem, navbar, tabs, tooltip } from './simple.js';
import { dropdownMenu, segmentedControl, select } from './choices.js';
import { popoverInput, sliderInput, tagSelect } from './fields.js';
import { form } from './form.js';
import { globalUi } from './globalUi.js';
import { pageOutline } from './outline.js';
import { waveform } from './waveform.js';
import { sidebar } from './sidebar.js';
import { table } from './table.js';

export const COMPOSITES = [
  ['layout', 'accordionItem', accordionItem],
  ['navigation', 'breadcrumb', breadcrumb],
  ['layout', 'card', card],
  ['overlays', 'dropdownMenu', dropdownMenu],
  ['forms', 'form', form],
  ['overlays', 'globalUi', globalUi],
  ['navigation', 'navbar', navbar],
  ['navigation', 'pageOutline', pageOutline],
  ['forms', 'popoverInput', popoverInput],
  ['forms', 'segmentedControl', segmentedControl],
  ['forms', 'select', select],
  ['navigation', 'sidebar', sidebar],
  ['forms', 'sliderInput', sliderInput],
  ['data', 'table', table],
  ['navigation', 'tabs', tabs],
  ['forms', 'tagSelect', tagSelect],
  ['overlays', 'tooltip', tooltip],
  ['media', 'waveform', waveform],
];
