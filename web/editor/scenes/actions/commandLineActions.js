// The action picker: each group as a header followed by its actions; choosing one emits "action-select".
import { composite, send } from '../../../ui/library/composites/composite.js';
import { pickerRows } from './actionMenus.js';

export const commandLineActions = composite({
  name: 'vlm-command-line-actions',
  props: ['actionsType', 'hiddenModes', 'allowedModes'],
  template: [{
    'lmcr-view d=v g=xs p=sm w=f class=picker': [{ '$for row in rows': [
      { '$if row.type == "header"': { 'lmcr-text s=sm c=mu mt=sm class=groupHeader': '${row.label}' },
        '$else': { 'lmcr-button class=pick v=gh s=sm data-id=${row.id} data-kind=${row.kind} :pre=${row.icon}': '${row.label}' } },
    ] }],
  }],
  refs: { '.pick': { eventListeners: { click: { handler: 'handlePick' } } } },
  store: {
    selectViewData: ({ props }) => ({ rows: pickerRows(props) }),
  },
  handlers: {
    handlePick: (deps, { _event }) => {
      const { id, kind } = _event.currentTarget.dataset;
      send(deps, 'action-select', { id, actionType: kind });
    },
  },
});
