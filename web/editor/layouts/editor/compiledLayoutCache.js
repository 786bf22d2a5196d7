// Compiling a large layout on every drag step is most of a step's script time. While one element is only
// moved, the last compilation is kept and just that element's position is replaced in it.
const caches = new WeakMap(); // page runtime -> {state, elements, result}

function unchangedExcept(before, after, id) {
  const keys = Object.keys(after);
  return keys.length === Object.keys(before).length && keys.every((key) => key === id || before[key] === after[key]);
}

/** `elements` (compiled, nested) with the element `id` at `position`, copied along its path; null when absent. */
export function withPosition(elements, id, position) {
  for (let index = 0; index < elements.length; index += 1) {
    const element = elements[index];
    let next = null;
    if (element.id === id) next = { ...element, ...position };
    else if (Array.isArray(element.children)) {
      const children = withPosition(element.children, id, position);
      if (children) next = { ...element, children };
    }
    if (next) return elements.map((other, at) => (at === index ? next : other));
  }
  return null;
}

/**
 * The compilation of `elements` for the repository `state`: `compileAll()` unless only `movedId` moved since
 * the last one (same state, every other element the same object).
 */
export function compiledLayout(runtime, { state, elements, movedId }, compileAll) {
  const cache = caches.get(runtime);
  if (cache && movedId && cache.state === state && unchangedExcept(cache.elements, elements, movedId)) {
    const { x, y } = elements[movedId];
    const moved = withPosition(cache.result.elements, movedId, { x, y });
    if (moved) return { ...cache.result, elements: moved };
  }
  const result = compileAll();
  caches.set(runtime, { state, elements, result });
  return result;
}
