// What differs between the layouts and the controls page: texts, forms, commands, cards and detail fields.
import { TAG_FIELD } from '../../resources/tags/tagState.js';
import { animationDuration, formatDuration, propertyCount } from '../../animations/timing.js';
import { isFragmentValue, LAYOUT_TYPES, layoutTypeLabel, layoutTypeOf } from './layoutTypes.js';

const FRAGMENT_FIELD = {
  name: 'isFragment', type: 'select', label: 'Can Be Used As Fragment', clearable: false,
  options: [{ value: false, label: 'No' }, { value: true, label: 'Yes' }],
};
const TYPE_FIELD = {
  name: 'layoutType', type: 'select', label: 'Layout Type', clearable: false,
  tooltip: { content: 'General: any screen. Save / Load: save slots. Confirm Dialog: yes or no questions. History: past lines. Dialogue ADV and NVL: the dialogue box. Choice: choice menus.' },
  options: LAYOUT_TYPES.map(([value, label]) => ({ value, label })),
};
const ANIMATION_TYPE_FIELD = {
  name: 'animationType', type: 'select', label: 'Type', clearable: false,
  options: [{ value: 'update', label: 'Update' }, { value: 'transition', label: 'Transition' }],
};
const animationTypeLabel = (item) => (item.animation?.type === 'transition' ? 'Transition' : 'Update');
const text = (name, label, required = false) => ({ name, type: name === 'description' ? 'input-textarea' : 'input-text', label, ...(required ? { required: true } : {}) });
const button = (label) => ({ buttons: [{ id: 'submit', label, validate: true }] });

export const PAGE_CONFIG = {
  layout: {
    resourceType: 'layouts', title: 'Layouts', resourceCategory: 'userInterface', idKey: 'layoutId', editorQueryKey: 'l',
    commands: { create: 'createLayoutItem', update: 'updateLayoutItem', move: 'reorderLayoutItem', delete: 'deleteLayoutItem', duplicate: 'duplicateLayoutItem' },
    addForm: { title: 'Add Layout', fields: [text('name', 'Layout Name', true), TYPE_FIELD, text('description', 'Description'), TAG_FIELD, FRAGMENT_FIELD], actions: button('Add Layout') },
    editForm: { title: 'Edit Layout', fields: [text('name', 'Layout Name', true), text('description', 'Description'), TAG_FIELD, FRAGMENT_FIELD], actions: button('Save') },
    addDefaults: { name: '', layoutType: 'general', description: '', tagIds: [], isFragment: false },
    emptyName: 'Please enter a layout name',
    texts: { create: 'Failed to create layout.', update: 'Failed to update layout.', duplicate: 'Failed to duplicate layout.', tags: 'Failed to update layout tags.' },
    centerMenu: [{ label: 'Duplicate', value: 'duplicate-item' }, { label: 'Delete', value: 'delete-item' }],
    itemMenu: [{ label: 'Rename', value: 'rename-item' }, { label: 'Duplicate', value: 'duplicate-item' }, { label: 'Delete', value: 'delete-item' }],
    card: (item) => ({
      id: item.id, name: item.name, cardKind: 'layout', previewFileId: item.thumbnailFileId, layoutTypeLabel: layoutTypeLabel(layoutTypeOf(item)),
      isFragment: isFragmentValue(item.isFragment), canPreview: false, tagIds: item.tagIds,
    }),
    detailFields: (item) => [
      { type: 'text', label: 'Layout Type', value: layoutTypeLabel(layoutTypeOf(item)) },
      { type: 'text', label: 'Fragment', value: isFragmentValue(item.isFragment) ? 'Yes' : 'No' },
      { type: 'slot', slot: 'item-tags', label: 'Tags' },
      ...(item.description ? [{ type: 'description', value: item.description }] : []),
    ],
    editValues: (item) => ({ name: item.name ?? '', description: item.description ?? '', tagIds: item.tagIds ?? [], isFragment: isFragmentValue(item.isFragment) }),
  },
  control: {
    resourceType: 'controls', title: 'Controls', resourceCategory: 'systemConfig', idKey: 'controlId', editorQueryKey: 'c',
    commands: { create: 'createControlItem', update: 'updateControlItem', move: 'reorderControlItem', delete: 'deleteControlItem' },
    addForm: { title: 'Add Control', fields: [text('name', 'Control Name', true), text('description', 'Description'), TAG_FIELD], actions: button('Add Control') },
    editForm: { title: 'Edit Control', fields: [text('name', 'Control Name', true), text('description', 'Description'), TAG_FIELD], actions: button('Update Control') },
    addDefaults: { name: '', description: '', tagIds: [] },
    emptyName: 'Please enter a control name',
    texts: { create: 'Failed to create control.', update: 'Failed to update control.', tags: 'Failed to update control tags.' },
    centerMenu: [{ label: 'Edit', value: 'edit-item' }, { label: 'Delete', value: 'delete-item' }],
    itemMenu: undefined,
    card: (item) => ({ id: item.id, name: item.name, canPreview: false, tagIds: item.tagIds }),
    detailFields: (item) => [
      ...(item.description ? [{ type: 'description', value: item.description }] : []),
      { type: 'slot', slot: 'item-tags', label: 'Tags' },
      { type: 'slot', slot: 'key-bindings', label: 'Key Bindings' },
    ],
    editValues: (item) => ({ name: item.name ?? '', description: item.description ?? '', tagIds: item.tagIds ?? [] }),
  },
  animation: {
    resourceType: 'animations', title: 'Animations', resourceCategory: 'animatedAssets', idKey: 'animationId',
    editorPath: '/project/animation-editor', editorQueryKey: 'an',
    commands: { create: 'createAnimation', update: 'updateAnimation', move: 'moveAnimation', delete: 'deleteAnimations', duplicate: 'duplicateAnimation' },
    addForm: { title: 'Add Animation', fields: [text('name', 'Name', true), text('description', 'Description'), TAG_FIELD, ANIMATION_TYPE_FIELD], actions: button('Continue') },
    editForm: { title: 'Edit Animation', fields: [text('name', 'Name', true), text('description', 'Description'), TAG_FIELD], actions: button('Update Animation') },
    addDefaults: { name: '', description: '', tagIds: [], animationType: 'update' },
    emptyName: 'Please enter an animation name.',
    texts: { create: 'Failed to create animation.', update: 'Failed to update animation.', duplicate: 'Failed to duplicate animation.', tags: 'Failed to update animation tags.' },
    centerMenu: [{ label: 'Edit', value: 'edit-item' }, { label: 'Duplicate', value: 'duplicate-item' }, { label: 'Delete', value: 'delete-item' }],
    itemMenu: [{ label: 'Edit', value: 'edit-item' }, { label: 'Rename', value: 'rename-item' }, { label: 'Duplicate', value: 'duplicate-item' }, { label: 'Delete', value: 'delete-item' }],
    card: (item) => ({
      id: item.id, name: item.name, cardKind: 'animation', animationTypeLabel: animationTypeLabel(item), propertyCount: propertyCount(item.animation),
      durationText: formatDuration(animationDuration(item.animation)), canPreview: false, tagIds: item.tagIds,
    }),
    detailFields: (item) => [
      { type: 'text', label: 'Type', value: animationTypeLabel(item) },
      { type: 'text', label: 'Properties', value: String(propertyCount(item.animation)) },
      { type: 'text', label: 'Duration', value: formatDuration(animationDuration(item.animation)) },
      { type: 'slot', slot: 'item-tags', label: 'Tags' },
      ...(item.description ? [{ type: 'description', value: item.description }] : []),
    ],
    editValues: (item) => ({ name: item.name ?? '', description: item.description ?? '', tagIds: item.tagIds ?? [] }),
  },
};
