// The one surface for alerts, confirmations, dropdown menus, form and component dialogs, and the toasts.
// Every show resolves exactly once: by its buttons, by dismissal (Escape, the backdrop: false for a
// confirmation, null for menus and dialogs) or, when another surface replaces it, by that dismissal first.
import { composite, list, textOf } from './composite.js';

const TOAST_LIFETIME = 3000;
const TOAST_LEAVING = 180;
const CUSTOM_ELEMENT_NAME = /^[a-z][a-z0-9._]*-[a-z0-9._-]*$/;

// Per element: the open surface's settle function and the toast timers.
const runtime = new WeakMap();

function runtimeOf(store) {
  if (!runtime.has(store)) runtime.set(store, { settle: null, timers: new Set(), component: null });
  return runtime.get(store);
}

/** Settles the open surface (if any) with `value` and closes it. */
function settle(deps, value) {
  const own = runtimeOf(deps.store);
  const current = own.settle;
  own.settle = null;
  own.component = null;
  deps.store.setSurface({ surface: null });
  deps.render();
  current?.(value);
}

/** Opens a surface after settling the previous one; resolves when it is settled. */
function open(deps, surface, dismissal) {
  const own = runtimeOf(deps.store);
  if (own.settle) settle(deps, own.dismissal);
  return new Promise((resolve) => {
    own.settle = resolve;
    own.dismissal = dismissal;
    deps.store.setSurface({ surface });
    deps.render();
  });
}

function required(value, message) {
  if (value === undefined || value === null || value === '') throw new Error(message);
}

function dialogButtons(buttons) {
  const given = buttons ?? [
    { id: 'cancel', label: 'Cancel', role: 'cancel', align: 'left' },
    { id: 'ok', label: 'OK', role: 'confirm', validate: true },
  ];
  return given.map((button) => {
    if (!button?.id) throw new Error('component dialog button id is required');
    if (!button.label) throw new Error('component dialog button label is required');
    if (button.role !== 'confirm' && button.role !== 'cancel') throw new Error("component dialog button role must be 'confirm' or 'cancel'");
    return button;
  });
}

export const globalUi = composite({
  name: 'lmcr-global-ui',
  template: [{
    'lmcr-view#globalUi': [
      { '$if dialog': [{ 'lmcr-dialog#dialog open :s=${dialog.size}': [{ 'lmcr-view slot=content g=md': [
        { '$if dialog.title': [{ 'lmcr-text s=lg': '${dialog.title}' }] },
        { '$if dialog.message': [{ 'lmcr-text s=sm c=mu class=message': '${dialog.message}' }] },
        { '$if dialog.description': [{ 'lmcr-text s=sm c=mu': '${dialog.description}' }] },
        { '$if dialog.form': [{ 'lmcr-form#dialogForm :form=${dialog.form} :defaultValues=${dialog.defaultValues} :context=${dialog.context}': [] }] },
        { '$if dialog.component': [{ 'div#componentHost': [] }] },
        { '$if dialog.buttons': [{ 'lmcr-view d=h g=sm': [
          { 'lmcr-view d=h g=sm': [{ '$for button in dialog.leftButtons': [{ 'lmcr-button class=dialogButton data-index=${button.index} data-testid=${button.testId} :v=${button.variant}': '${button.label}' }] }] },
          { 'lmcr-view w=1fg': [] },
          { 'lmcr-view d=h g=sm': [{ '$for button in dialog.rightButtons': [{ 'lmcr-button class=dialogButton data-index=${button.index} data-testid=${button.testId} :v=${button.variant}': '${button.label}' }] }] },
        ] }] },
      ] }] }] },
      { '$if menu': [{ 'lmcr-dropdown-menu#menu open :items=${menu.items} :x=${menu.x} :y=${menu.y} :place=${menu.place} :w=${menu.w}': [] }] },
      // The toast's id goes in as a property: element ids in this view are otherwise camelCase ref names.
      { '$for toast in toasts': [{ 'lmcr-view class=toast :id=${toast.id} data-position=${toast.position} :op=${toast.opacity} :mt=${toast.mt} :mb=${toast.mb} bw=xs bc=bo br=md bgc=bg shadow=md ph=md pv=sm g=xs :w=${toast.width}': [
        { '$if toast.title': [{ 'lmcr-text s=sm :c=${toast.color}': '${toast.title}' }] },
        { 'lmcr-text s=sm class=toastMessage': '${toast.message}' },
      ] }] },
    ],
  }],
  refs: {
    dialog: { eventListeners: { close: { handler: 'handleDismiss', targetOnly: true } } },
    menu: { eventListeners: { close: { handler: 'handleDismiss', targetOnly: true }, 'item-click': { handler: 'handleMenuItem' } } },
    dialogForm: { eventListeners: { 'form-action': { handler: 'handleFormAction' } } },
    componentHost: {},
    '.dialogButton': { eventListeners: { click: { handler: 'handleDialogButton' } } },
  },
  styles: {
    '.toast': { position: 'fixed', left: '50%', transform: 'translateX(-50%)', 'z-index': '2000', transition: 'opacity 180ms' },
    '.toast[data-position="top"]': { top: '16px' },
    '.toast[data-position="bottom"]': { bottom: '16px' },
  },
  store: {
    createInitialState: () => ({ surface: null, toasts: [], toastCount: 0 }),
    selectViewData: ({ state }) => {
      const surface = state.surface;
      const dialog = surface && surface.kind !== 'menu' ? surface : null;
      const stacked = { top: 0, bottom: 0 };
      return {
        dialog,
        menu: surface?.kind === 'menu' ? surface : null,
        toasts: state.toasts.map((toast) => {
          const offset = String(stacked[toast.position] * 72);
          stacked[toast.position] += 1;
          return {
            ...toast,
            opacity: toast.leaving ? '0' : '1',
            color: toast.status === 'error' ? 'de' : 'fg',
            width: toast.size === 'sm' ? '280' : '360',
            mt: toast.position === 'top' ? offset : null,
            mb: toast.position === 'bottom' ? offset : null,
          };
        }),
      };
    },
    setSurface: ({ state }, { surface }) => { state.surface = surface; },
    addToast: ({ state }, { toast }) => {
      state.toastCount += 1;
      state.toasts.push({ ...toast, id: `toast-${state.toastCount}` });
    },
    markLeaving: ({ state }, { id }) => {
      const toast = state.toasts.find((t) => t.id === id);
      if (toast) toast.leaving = true;
    },
    removeToast: ({ state }, { id }) => { state.toasts = state.toasts.filter((t) => t.id !== id); },
    clearToasts: ({ state }) => { state.toasts = []; },
  },
  handlers: {
    handleBeforeMount: (deps) => () => {
      const own = runtimeOf(deps.store);
      own.timers.forEach((timer) => clearTimeout(timer));
      own.timers.clear();
    },
    handleShowAlert: (deps, options = {}) => {
      required(options.message, 'message is required for showAlert');
      return open(deps, dialogSurface('alert', options, [{ id: 'ok', label: options.confirmText ?? 'OK', role: 'confirm' }]), undefined);
    },
    handleShowConfirm: (deps, options = {}) => {
      required(options.message, 'message is required for showConfirm');
      const buttons = [
        { id: 'cancel', label: options.cancelText ?? 'Cancel', role: 'cancel', variant: 'ol' },
        { id: 'confirm', label: options.confirmText ?? 'Yes', role: 'confirm' },
      ];
      return open(deps, dialogSurface('confirm', options, buttons), false);
    },
    handleShowDropdownMenu: (deps, options = {}) => {
      if (!Array.isArray(options.items)) throw new Error('items array is required for showDropdown');
      const surface = { kind: 'menu', items: options.items, x: String(options.x ?? 0), y: String(options.y ?? 0), place: options.place ?? 'bs', w: options.w ?? null };
      return open(deps, surface, null);
    },
    handleShowFormDialog: (deps, options = {}) => {
      if (!options.form || typeof options.form !== 'object') throw new Error('form object is required for showFormDialog');
      const surface = {
        kind: 'form', size: options.size ?? 'md', form: options.form, defaultValues: options.defaultValues ?? {}, context: options.context ?? {},
      };
      return open(deps, surface, null);
    },
    handleShowComponentDialog: (deps, options = {}) => {
      const tag = options.component ?? options.tagName;
      required(tag, 'component tag name is required for showComponentDialog');
      if (!CUSTOM_ELEMENT_NAME.test(tag)) throw new Error('component tag name is required for showComponentDialog');
      const buttons = dialogButtons(options.buttons);
      const promise = open(deps, {
        ...dialogSurface('component', options, buttons),
        component: tag, size: options.size ?? 'md',
      }, null);
      const host = deps.refs.componentHost;
      const element = document.createElement(tag);
      Object.assign(element, options.props ?? {});
      host.replaceChildren(element);
      runtimeOf(deps.store).component = element;
      return promise;
    },
    handleShowToast: (deps, options = {}) => {
      required(options.message, 'message is required for showToast');
      deps.store.addToast({ toast: {
        title: textOf(options.title), message: textOf(options.message), status: options.status ?? 'info',
        size: options.size === 'sm' ? 'sm' : 'md', position: options.position === 'bottom' ? 'bottom' : 'top', leaving: false,
      } });
      const { id } = deps.store.getState().toasts.at(-1);
      deps.render();
      const own = runtimeOf(deps.store);
      const later = (delay, fn) => {
        const timer = setTimeout(() => {
          own.timers.delete(timer);
          fn();
          deps.render();
        }, delay);
        own.timers.add(timer);
      };
      later(TOAST_LIFETIME - TOAST_LEAVING, () => deps.store.markLeaving({ id }));
      later(TOAST_LIFETIME, () => deps.store.removeToast({ id }));
    },
    handleCloseAll: (deps) => {
      const own = runtimeOf(deps.store);
      if (own.settle) settle(deps, own.dismissal);
      own.timers.forEach((timer) => clearTimeout(timer));
      own.timers.clear();
      deps.store.clearToasts();
      deps.render();
    },
    handleDismiss: (deps, { _event }) => {
      _event.stopPropagation();
      settle(deps, runtimeOf(deps.store).dismissal);
    },
    handleMenuItem: (deps, { _event }) => {
      _event.stopPropagation();
      settle(deps, _event.detail);
    },
    handleFormAction: (deps, { _event }) => {
      _event.stopPropagation();
      const detail = _event.detail;
      if (detail.valid === false) return;
      settle(deps, detail);
    },
    handleDialogButton: (deps, { _event }) => {
      const surface = deps.store.getState().surface;
      const button = list(surface?.buttons)[Number(_event.currentTarget.dataset.index)];
      if (!button) return;
      if (surface.kind === 'alert') settle(deps, undefined);
      else if (surface.kind === 'confirm') settle(deps, button.role === 'confirm');
      else {
        const result = componentResult(deps, button);
        if (result !== undefined) settle(deps, result);
      }
    },
  },
});

function dialogSurface(kind, options, buttons) {
  const indexed = buttons.map((button, index) => ({
    ...button, index, label: textOf(button.label), testId: textOf(button.testId ?? button.id),
    variant: button.variant ?? (button.role === 'confirm' ? 'pr' : 'ol'),
  }));
  return {
    kind,
    size: options.size ?? 'sm',
    title: textOf(options.title),
    message: textOf(options.message),
    description: textOf(options.description),
    buttons: indexed,
    leftButtons: indexed.filter((button) => button.align === 'left'),
    rightButtons: indexed.filter((button) => button.align !== 'left'),
  };
}

/** A component dialog's answer: null for a cancelling button, else the button and the component's values. */
function componentResult(deps, button) {
  if (button.role === 'cancel') return null;
  const element = runtimeOf(deps.store).component;
  if (button.validate && typeof element?.validate === 'function') {
    const result = element.validate({});
    if (result && result.valid === false) return undefined;
  }
  const values = typeof element?.getValues === 'function' ? element.getValues({}) : undefined;
  return { buttonId: button.id, role: button.role, values };
}
