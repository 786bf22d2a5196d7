// vlm-detail-view: a column of labelled details; sections and groups head their own fields.
import { composite, flag, list, textOf } from '../../../ui/library/composites/composite.js';

/** Fields as rows: a section or group becomes its heading followed by its fields, one level deep. */
export function detailRows(fields) {
  return list(fields).flatMap((field) => {
    if (field?.type === 'section' || field?.type === 'group') {
      return [{ kind: 'heading', label: textOf(field.label) }, ...list(field.fields).map(rowOf)];
    }
    return [rowOf(field)];
  });
}

function rowOf(field) {
  const kind = ['description', 'slot', 'text', 'text-inline'].includes(field?.type) ? field.type : 'text';
  return { kind, label: textOf(field?.label), value: textOf(field?.value), slot: textOf(field?.slot) };
}

export const detailView = composite({
  name: 'vlm-detail-view',
  props: ['fields', 'fillHeight'],
  template: [{
    'lmcr-view class=column g=md data-fill=${fill}': [{ '$for row in rows': [
      { '$if row.kind == "heading"': { 'lmcr-text s=xs c=mu class=heading': '${row.label}' },
        '$elif row.kind == "description"': { 'lmcr-text s=sm c=mu': '${row.value}' },
        '$elif row.kind == "slot"': { 'lmcr-view g=xs': [
          { '$if row.label': [{ 'lmcr-text s=sm c=mu': '${row.label}' }] },
          { 'slot :name=${row.slot}': [] },
        ] },
        '$elif row.kind == "text-inline"': { 'lmcr-view d=h av=c g=sm': [
          { 'lmcr-text s=sm c=mu': '${row.label}' }, { 'lmcr-view w=1fg': [] }, { 'lmcr-text s=sm': '${row.value}' },
        ] },
        '$else': { 'lmcr-view g=xs': [{ 'lmcr-text s=sm c=mu': '${row.label}' }, { 'lmcr-text s=sm': '${row.value}' }] } },
    ] }],
  }],
  styles: {
    '.column[data-fill="true"]': { height: '100%', padding: '16px', 'box-sizing': 'border-box', 'overflow-y': 'auto' },
    '.heading': { 'text-transform': 'uppercase', 'letter-spacing': '0.04em' },
  },
  store: {
    selectViewData: ({ props }) => ({ rows: detailRows(props.fields), fill: String(flag(props.fillHeight, true)) }),
  },
});
