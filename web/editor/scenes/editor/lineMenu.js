// The line menu of the scene editor and the labels of a line's action groups.
const ACTION_LABELS = {
  dialogue: 'Dialogue', background: 'Background', bgm: 'BGM', sfx: 'Sound Effects', character: 'Characters', visual: 'Visual',
  choice: 'Choices', control: 'Control', sectionTransition: 'Section Transition', conditional: 'Conditional',
  updateVariable: 'Update Variable', screen: 'Screen', pushOverlay: 'Push Overlay', popOverlay: 'Pop Overlay',
  setNextLineConfig: 'Next Line', resetStoryAtSection: 'Reset Story',
};

export const actionLabel = (kind) => ACTION_LABELS[kind] ?? kind;

const LINE_MENU = [
  { label: 'Add Actions', value: 'add-actions' },
  { label: 'Insert Line Above', value: 'insert-before' },
  { label: 'Insert Line Below', value: 'insert-after' },
  { label: 'Delete', value: 'delete-line' },
];

/** The line menu: the line's commands, then "Delete {action}" for each action group of the line. */
export function lineMenuItems(actions, labelOf) {
  return [...LINE_MENU, ...Object.keys(actions ?? {}).map((kind) => ({ label: `Delete ${labelOf(kind)}`, value: `delete-action:${kind}` }))];
}
