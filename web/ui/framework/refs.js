// Ref keys of a view: which elements (or the window and document) its event listeners attach to.

const GLOBAL_KEYS = new Set(['window', 'document']);
const ID_REF = /^#?[a-z][a-zA-Z0-9]*\*?$/;
const CLASS_REF = /^\.[A-Za-z][\w-]*\*?$/;
const CAMEL_ID = /^[a-z][a-zA-Z0-9]*$/;

const invalid = (key, rule) => new Error(`[Parser] Invalid ref key '${key}'. ${rule}`);

function compileRef(key, config) {
  const listeners = config?.eventListeners ?? {};
  if (GLOBAL_KEYS.has(key)) return { key, kind: key, listeners };
  if (/^[#.]?(window|document)\*?$/.test(key)) {
    throw invalid(key, "Reserved global keys must be exactly 'window' or 'document'.");
  }
  const prefix = key.endsWith('*');
  if (key.startsWith('.')) {
    if (!CLASS_REF.test(key)) throw invalid(key, "Class refs must start with '.' and use class-compatible names (optional '*').");
    return { key, kind: 'class', name: key.slice(1, prefix ? -1 : undefined), prefix, listeners };
  }
  if (!ID_REF.test(key)) {
    throw invalid(key, "Use camelCase IDs (optional '#', optional '*') or class refs with '.' prefix.");
  }
  const name = key.replace(/^#/, '');
  return { key, kind: 'id', name: prefix ? name.slice(0, -1) : name, prefix, listeners };
}

/** Validates the view's refs; returns {globals, elementRefs, hasIdRefs}. */
export function compileRefs(refs = {}) {
  const compiled = Object.entries(refs).map(([key, config]) => compileRef(key, config));
  return {
    globals: compiled.filter((ref) => GLOBAL_KEYS.has(ref.kind)),
    elementRefs: compiled.filter((ref) => ref.kind === 'id' || ref.kind === 'class'),
    hasIdRefs: compiled.some((ref) => ref.kind === 'id'),
  };
}

export function checkElementId(id, compiledRefs) {
  if (compiledRefs.hasIdRefs && !CAMEL_ID.test(id)) {
    throw new Error(`[Parser] Invalid element id '${id}' for refs. Use camelCase ids only. Kebab-case ids are not supported.`);
  }
}

/** Rank of a ref for an element (lower is better), or null when it does not match. */
function rank(ref, id, classes) {
  const matches = (value) => (ref.prefix ? value.startsWith(ref.name) : value === ref.name);
  if (ref.kind === 'id' && id !== undefined && matches(id)) return [0, ref.prefix ? 1 : 0, -ref.name.length];
  if (ref.kind === 'class' && classes.some(matches)) return [1, ref.prefix ? 1 : 0, -ref.name.length];
  return null;
}

const better = (a, b) => a[0] - b[0] || a[1] - b[1] || a[2] - b[2];

/** The best matching ref: id refs before class refs, exact before prefix, longer prefix first. */
export function matchRef(compiledRefs, id, classes) {
  let best = null;
  let bestRank = null;
  for (const ref of compiledRefs.elementRefs) {
    const r = rank(ref, id, classes);
    if (r && (!bestRank || better(r, bestRank) < 0)) {
      best = ref;
      bestRank = r;
    }
  }
  return best;
}
