/**
 * Loop variables in force while rendering, with the data path each one stands
 * for (used by "#{...}" path references). Immutable: `with` returns a new scope.
 */
export class Scope {
  constructor(values = new Map(), records = new Map()) {
    this.values = values;
    this.records = records;
  }

  has(name) {
    return this.values.has(name);
  }

  get(name) {
    return this.values.get(name);
  }

  /** record: {path} for an item variable, {index} for an index variable. */
  record(name) {
    return this.records.get(name);
  }

  with(name, value, record) {
    const values = new Map(this.values).set(name, value);
    const records = new Map(this.records).set(name, record);
    return new Scope(values, records);
  }

  /** Variables handed on to a partial's data: those not beginning with "_". */
  publicEntries() {
    return [...this.values].filter(([name]) => !name.startsWith('_'));
  }
}

export const EMPTY_SCOPE = new Scope();
