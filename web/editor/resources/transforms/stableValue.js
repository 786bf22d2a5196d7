// A form re-reads its definition and defaults whenever their identity changes, so the view hands it the same
// objects until what they are built from changes.

/** `build(...args)`, rebuilt only when the arguments' JSON differs from the previous call's. */
export function stableValue(build) {
  let key;
  let value;
  return (...args) => {
    const next = JSON.stringify(args);
    if (next !== key) {
      key = next;
      value = build(...args);
    }
    return value;
  };
}
