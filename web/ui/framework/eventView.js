// Events and DOM nodes keep their fields in getters on their prototypes; templates read only own members.
// This view reports every readable member of such an object as its own, read-only.
import { isForbiddenName, isPlainObject } from './names.js';

const views = new WeakMap();

export function eventView(value) {
  if (value === null || typeof value !== 'object' || isPlainObject(value) || Array.isArray(value)) return value;
  let view = views.get(value);
  if (view) return view;
  const readable = (key) => typeof key === 'string' && !isForbiddenName(key) && key in value;
  const read = (key) => {
    const member = value[key];
    return typeof member === 'function' ? undefined : eventView(member);
  };
  view = new Proxy(Object.create(null), {
    get: (_, key) => (readable(key) ? read(key) : undefined),
    has: (_, key) => readable(key),
    getOwnPropertyDescriptor: (_, key) =>
      readable(key) ? { value: read(key), enumerable: true, configurable: true, writable: false } : undefined,
    set: () => false,
    defineProperty: () => false,
    deleteProperty: () => false,
  });
  views.set(value, view);
  return view;
}
