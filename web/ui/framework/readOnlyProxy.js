// A read-only view of an object's declared keys: handlers see props but cannot change them.

const refuse = (message) => () => {
  throw new TypeError(message);
};

/** A view of `keys` read through `read(key)`; writes, definitions and deletions throw. */
export function createReadOnlyProxy(keys, read) {
  const known = new Set(keys);
  return new Proxy(Object.create(null), {
    get: (_, key) => (known.has(key) ? read(key) : undefined),
    has: (_, key) => known.has(key),
    ownKeys: () => [...known],
    getOwnPropertyDescriptor: (_, key) =>
      known.has(key) ? { value: read(key), enumerable: true, configurable: true, writable: false } : undefined,
    set: refuse('Cannot assign to read-only proxy'),
    defineProperty: refuse('Cannot define properties on read-only proxy'),
    deleteProperty: refuse('Cannot delete properties from read-only proxy'),
  });
}
