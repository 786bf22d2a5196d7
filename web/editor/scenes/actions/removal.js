// Removing an action from a line: presentation kinds become their "clear from here on" form, the rest go.
const CLEARED = {
  dialogue: () => ({ clear: true }),
  visual: () => ({ items: [] }),
  character: () => ({ items: [] }),
  background: () => ({}),
  bgm: () => ({}),
  control: () => ({}),
};

export function removeAction(actions, kind) {
  const next = { ...actions };
  if (CLEARED[kind]) next[kind] = CLEARED[kind]();
  else delete next[kind];
  return next;
}
