// The lmcr- kit: nineteen primitives written as element classes and eighteen composites built with the
// component framework. `defineComponentLibrary` defines each element once.
import { createComponentElement } from '../framework/createComponentElement.js';
import { toCamelCase } from '../framework/names.js';
import { LmcrGrid, LmcrImage, LmcrSvg, LmcrText, LmcrView } from './boxes.js';
import { LmcrButton, LmcrTag } from './buttons.js';
import { LmcrCarousel } from './carousel.js';
import { COMPOSITES } from './composites/index.js';
import {
  LmcrCheckbox, LmcrColorPicker, LmcrInput, LmcrInputDate, LmcrInputDatetime, LmcrInputNumber, LmcrInputTime, LmcrSlider, LmcrTextarea,
} from './inputs.js';
import { LmcrDialog, LmcrPopover } from './overlays.js';
import { StyledElement } from './styledElement.js';

export const PRIMITIVES = {
  'lmcr-view': LmcrView, 'lmcr-grid': LmcrGrid, 'lmcr-text': LmcrText, 'lmcr-image': LmcrImage, 'lmcr-svg': LmcrSvg,
  'lmcr-button': LmcrButton, 'lmcr-tag': LmcrTag, 'lmcr-input': LmcrInput, 'lmcr-input-date': LmcrInputDate,
  'lmcr-input-time': LmcrInputTime, 'lmcr-input-datetime': LmcrInputDatetime, 'lmcr-input-number': LmcrInputNumber,
  'lmcr-textarea': LmcrTextarea, 'lmcr-color-picker': LmcrColorPicker, 'lmcr-slider': LmcrSlider, 'lmcr-checkbox': LmcrCheckbox,
  'lmcr-carousel': LmcrCarousel, 'lmcr-dialog': LmcrDialog, 'lmcr-popover': LmcrPopover,
};

/** Whether some class between `cls` and StyledElement already defines the property. */
function definedBelowBase(cls, name) {
  for (let proto = cls.prototype; proto && proto !== StyledElement.prototype; proto = Object.getPrototypeOf(proto)) {
    if (Object.hasOwn(proto, name)) return true;
  }
  return name in HTMLElement.prototype;
}

/**
 * Each watched attribute also reads and writes as a property (camelCase), so templates can hand values over
 * with ":name=" without their text passing through the binding grammar.
 */
function reflectAttributes(cls) {
  for (const attribute of cls.observedAttributes) {
    const name = toCamelCase(attribute);
    if (definedBelowBase(cls, name)) continue;
    Object.defineProperty(cls.prototype, name, {
      configurable: true,
      get() {
        return this.getAttribute(attribute);
      },
      set(value) {
        if (value === null || value === undefined || value === false) this.removeAttribute(attribute);
        else this.setAttribute(attribute, value === true ? '' : String(value));
      },
    });
  }
}

let defined = false;

/** Defines every lmcr- element once; later calls do nothing. */
export function defineComponentLibrary(registry = customElements) {
  if (defined) return;
  for (const [group, name, definition] of COMPOSITES) {
    if (!definition.schema?.componentName) {
      throw new Error(`[Build] Missing schema.componentName for ${group}/${name}. Define it in .schema.yaml.`);
    }
  }
  for (const [tag, cls] of Object.entries(PRIMITIVES)) {
    reflectAttributes(cls);
    if (!registry.get(tag)) registry.define(tag, cls);
  }
  for (const [, , definition] of COMPOSITES) {
    const tag = definition.schema.componentName;
    if (!registry.get(tag)) registry.define(tag, createComponentElement(definition));
  }
  defined = true;
}
