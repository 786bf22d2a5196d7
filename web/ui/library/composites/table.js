// A table of rows; every cell is text.
import { composite, flag, list, send, textOf } from './composite.js';

export const table = composite({
  name: 'lmcr-table',
  props: ['data', 'responsive'],
  template: [{
    'div.wrap': [{
      'table#table': [
        { thead: [{ tr: [{ '$for column in columns': [{ th: '${column.label}' }] }] }] },
        { tbody: [{ '$for row, i in rows': [{ 'tr class=row data-index=${i}': [{ '$for cell in row.cells': [{ td: '${cell}' }] }] }] }] },
      ],
    }],
  }],
  refs: { '.row': { eventListeners: { click: { handler: 'handleRowClick' } } } },
  styles: {
    '.wrap': { 'overflow-x': 'auto', width: '100%' },
    table: { width: '100%', 'border-collapse': 'collapse', 'font-size': 'var(--sm-font-size)', color: 'var(--foreground)' },
    th: { 'text-align': 'left', 'font-weight': '500', color: 'var(--muted-foreground)', padding: '8px 12px', 'border-bottom': '1px solid var(--border)' },
    td: { padding: '8px 12px', 'border-bottom': '1px solid var(--border)' },
    '.row:hover': { background: 'var(--muted)', cursor: 'pointer' },
    '@media (max-width: 640px)': { '.responsive th, .responsive td': { padding: '6px 8px' } },
  },
  store: {
    selectViewData: ({ props }) => {
      const columns = list(props.data?.columns);
      return {
        responsive: flag(props.responsive, true),
        columns: columns.map((column) => ({ label: textOf(column.label) })),
        rows: list(props.data?.rows).map((row) => ({ cells: columns.map((column) => textOf(row?.[column.key])) })),
      };
    },
  },
  handlers: {
    handleRowClick: (deps, { _event }) => {
      const rowIndex = Number(_event.currentTarget.dataset.index);
      send(deps, 'row-click', { rowIndex, rowData: list(deps.props.data?.rows)[rowIndex] });
    },
  },
});
