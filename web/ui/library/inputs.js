// Native-like inputs: "value-input" follows typing, "value-change" commits. A change of `key` reloads the
// shown value from the `value` attribute.
import { STYLE_ATTRIBUTES } from './styleAttributes.js';
import { StyledElement, emit } from './styledElement.js';

const FIELD_CSS = `:host { display: flex; flex-direction: column; box-sizing: border-box; min-width: 0; }
input, textarea { box-sizing: border-box; width: 100%; font: inherit; font-size: var(--sm-font-size); color: var(--foreground);
  background: var(--background); border: var(--border-width-xs) solid var(--border); border-radius: var(--border-radius-md);
  padding: 6px 10px; min-height: 36px; }
input:disabled, textarea:disabled { opacity: 0.5; cursor: not-allowed; }
:host([s="sm"]) input { min-height: 28px; padding: 2px 8px; font-size: var(--xs-font-size); }
:host([s="lg"]) input { min-height: 44px; }`;

const isOn = (host, name) => host.hasAttribute(name) && host.getAttribute(name) !== 'false';

class FieldElement extends StyledElement {
  static styleNames = Object.keys(STYLE_ATTRIBUTES).filter((name) => name !== 's');
  static layout = false;
  static linkable = false;
  static passed = ['placeholder', 'min', 'max', 'step'];
  static ownAttributes = ['type', 'placeholder', 'disabled', 'value', 'min', 'max', 'step', 'key', 's'];
  static baseCss = FIELD_CSS;
  static fixedType = null;

  createContent(root) {
    this.field = this.createField();
    this.field.addEventListener('input', () => emit(this, 'value-input', { value: this.readValue() }));
    this.field.addEventListener('change', () => emit(this, 'value-change', { value: this.commitValue() }));
    root.append(this.field);
    return this.field;
  }

  createField() {
    const input = document.createElement('input');
    input.type = this.constructor.fixedType ?? 'text';
    return input;
  }

  connectedCallback() {
    super.connectedCallback();
    // A value handed over as a property before connection stays; attributes fill in the rest.
    this.constructor.ownAttributes
      .filter((name) => !((name === 'value' || name === 'key') && !this.hasAttribute('value')))
      .forEach((name) => this.ownAttributeChanged(name, this.getAttribute(name)));
  }

  ownAttributeChanged(name, value) {
    if (name === 'value' || name === 'key') this.field.value = this.getAttribute('value') ?? '';
    else if (name === 'disabled') this.field.disabled = isOn(this, 'disabled');
    else if (name === 'type' && !this.constructor.fixedType) this.field.type = value ?? 'text';
    else if (this.constructor.passed.includes(name)) {
      if (value === null) this.field.removeAttribute(name);
      else this.field.setAttribute(name, value);
    }
  }

  get value() {
    return this.readValue();
  }

  focus(options) {
    this.field.focus(options);
  }

  set value(value) {
    this.field.value = value ?? '';
  }

  readValue() {
    return this.field.value;
  }

  commitValue() {
    return this.readValue();
  }
}

export class LmcrInput extends FieldElement {}

export class LmcrInputDate extends FieldElement {
  static fixedType = 'date';
}

export class LmcrInputTime extends FieldElement {
  static fixedType = 'time';
}

export class LmcrInputDatetime extends FieldElement {
  static fixedType = 'datetime-local';
}

export class LmcrInputNumber extends FieldElement {
  static fixedType = 'number';

  readValue() {
    return this.field.value.trim() === '' ? null : Number(this.field.value);
  }

  /** Empty text commits null; a number is clamped into [min, max] and shown clamped. */
  commitValue() {
    const value = this.readValue();
    if (value === null || Number.isNaN(value)) return null;
    const min = this.getAttribute('min');
    const max = this.getAttribute('max');
    let clamped = value;
    if (min !== null && min !== '' && clamped < Number(min)) clamped = Number(min);
    if (max !== null && max !== '' && clamped > Number(max)) clamped = Number(max);
    if (clamped !== value) this.field.value = String(clamped);
    return clamped;
  }
}

export class LmcrTextarea extends FieldElement {
  static passed = ['placeholder', 'cols', 'rows'];
  static ownAttributes = ['placeholder', 'disabled', 'value', 'cols', 'rows', 'key'];

  createField() {
    return document.createElement('textarea');
  }
}

export class LmcrColorPicker extends FieldElement {
  static fixedType = 'color';
  static ownAttributes = ['disabled', 'value', 'key'];
  static baseCss = `${FIELD_CSS}
input { padding: 2px; width: 48px; }`;
}

export class LmcrSlider extends FieldElement {
  static fixedType = 'range';
  static ownAttributes = ['disabled', 'value', 'min', 'max', 'step', 'key'];
  static baseCss = `${FIELD_CSS}
input { padding: 0; border: 0; background: none; accent-color: var(--primary); }`;

  readValue() {
    return Number(this.field.value);
  }
}

export class LmcrCheckbox extends StyledElement {
  static layout = false;
  static linkable = false;
  static styleNames = ['mt', 'mr', 'mb', 'ml', 'm', 'hide'];
  static ownAttributes = ['checked', 'disabled', 'label'];
  static baseCss = `:host { display: inline-flex; }
label { display: inline-flex; align-items: center; gap: 8px; cursor: pointer; font-size: var(--sm-font-size); }
input { width: 16px; height: 16px; margin: 0; accent-color: var(--primary); }`;

  createContent(root) {
    const label = document.createElement('label');
    this.box = document.createElement('input');
    this.box.type = 'checkbox';
    this.text = document.createElement('span');
    this.box.addEventListener('change', () => emit(this, 'value-change', { value: this.box.checked }));
    label.append(this.box, this.text, document.createElement('slot'));
    root.append(label);
    return label;
  }

  // A `checked` property given before the element was connected stands unless the attribute says otherwise.
  connectedCallback() {
    super.connectedCallback();
    ['checked', 'disabled', 'label'].filter((name) => name !== 'checked' || this.hasAttribute(name))
      .forEach((name) => this.ownAttributeChanged(name, this.getAttribute(name)));
  }

  ownAttributeChanged(name, value) {
    if (name === 'checked') this.box.checked = isOn(this, 'checked');
    else if (name === 'disabled') this.box.disabled = isOn(this, 'disabled');
    else this.text.textContent = value ?? '';
  }

  get checked() {
    return this.box.checked;
  }

  set checked(value) {
    this.box.checked = Boolean(value) && value !== 'false';
  }
}
