// Turns a component definition ({schema, view, store, handlers, methods, constants}) and the services of
// its kind into a custom element class whose open shadow root is patched with snabbdom.
import { h } from 'snabbdom';
import { RenderMemo, parse, render as renderTemplate } from '../../tovaro/index.js';
import { checkDefinition } from './definition.js';
import { eventView } from './eventView.js';
import { frameScheduler } from './frameScheduler.js';
import { compileListeners, createListenerRuntime, renderPayload } from './listeners.js';
import { deepFreeze, isPlainObject, toCamelCase, toKebabCase } from './names.js';
import { patch } from './patch.js';
import { prepareTemplate } from './propertyBindings.js';
import { createReadOnlyProxy } from './readOnlyProxy.js';
import { checkElementId, compileRefs, matchRef } from './refs.js';
import { createStore } from './store.js';
import { inertLinkStyleSheet, styleSheetOf, stylesToCss } from './styles.js';
import { createVirtualDom } from './virtualDom.js';

const RENDER_TARGET = 'data-lmcr-render-target';
// Framework hooks a parent reaches on a child component without colliding with its public methods.
export const COMPONENT = Symbol('component');
const CHILD_HOOK = Object.freeze({ hook: Object.freeze({ update: childUpdateHook }) });

function propertyKeys(schema) {
  const names = Object.keys(schema.propsSchema?.properties ?? {});
  return [...new Set(names.map(toCamelCase))].filter((key) => key !== 'style');
}

function bindMethods(element, methods = {}) {
  for (const [name, fn] of Object.entries(methods)) {
    if (typeof fn !== 'function') continue;
    if (name === 'default') {
      throw new Error("[Methods] Invalid method name 'default'. Use named exports in .methods.js; default export is not supported.");
    }
    if (name in element) {
      throw new Error(`[Methods] Cannot define method '${name}' because it already exists on the component instance.`);
    }
    Object.defineProperty(element, name, {
      enumerable: false,
      writable: false,
      configurable: false,
      value: (payload = {}) => {
        if (!isPlainObject(payload)) throw new Error(`[Methods] Method '${name}' expects payload to be an object.`);
        return fn.call(element, payload);
      },
    });
  }
}

const sameValues = (a, b) => {
  const keys = Object.keys(a);
  return keys.length === Object.keys(b).length && keys.every((key) => a[key] === b[key]);
};
// Identical values are equal JSON; only when some differ is the text compared.
const sameJson = (a, b) => sameValues(a, b) || JSON.stringify(a) === JSON.stringify(b);

/** Update hook of a child component node: re-render it once its properties really changed. */
function childUpdateHook(oldVnode, vnode) {
  const oldProps = oldVnode.data.props ?? {};
  const newProps = vnode.data.props ?? {};
  if (sameJson(oldProps, newProps)) return;
  const element = vnode.elm;
  element.setAttribute('isDirty', 'true');
  requestAnimationFrame(() => {
    element[COMPONENT]?.render();
    element.removeAttribute('isDirty');
    element[COMPONENT]?.childUpdated({ oldProps, newProps });
  });
}

export function createComponentElement(definition, services = {}) {
  checkDefinition(definition);
  const { schema, view, handlers = {}, methods } = definition;
  const keys = propertyKeys(schema);
  const refs = compileRefs(view.refs);
  compileListeners([...refs.globals, ...refs.elementRefs]);
  const css = stylesToCss(view.styles);
  let componentSheet;
  const constants = deepFreeze({ ...(services.constants ?? {}), ...(definition.constants ?? {}) });

  class ComponentElement extends HTMLElement {
    static get observedAttributes() {
      return [...new Set(['key', ...keys, ...keys.map(toKebabCase)])];
    }

    #values = new Map();
    #target = null;
    #vnode = null;
    #deps = null;
    #transformed = {};
    #refIds = {};
    #unmount = null;
    #globalListeners = [];
    #listeners = createListenerRuntime();
    #warned = new Set();
    #scheduleRender = frameScheduler(() => this.render());
    // Unchanged loop items from the last render: their template results and their virtual nodes.
    #memo = new RenderMemo();
    #built = new WeakMap();

    constructor() {
      super();
      for (const key of keys) {
        if (Object.hasOwn(this, key)) {
          const value = this[key];
          delete this[key];
          if (value !== undefined) this.#values.set(key, value);
        }
      }
      this.elementName = schema.componentName;
      this.constants = constants;
      this.props = createReadOnlyProxy(keys, (key) => this.readProp(key));
      this.store = createStore(definition.store, () => ({ props: this.props, constants }));
      this.template = view.template;
      this.refs = view.refs ?? {};
      this.handlers = handlers;
      this.methods = methods ?? {};
      bindMethods(this, methods);
      Object.defineProperty(this, COMPONENT, {
        value: {
          render: () => this.render(),
          childUpdated: (change) => this.#childUpdated(change),
        },
      });
    }

    /** The stored value, else the attribute (camel or kebab name); an empty attribute reads as true. */
    readProp(key) {
      if (this.#values.has(key)) return this.#values.get(key);
      const attribute = this.getAttribute(key) ?? this.getAttribute(toKebabCase(key));
      if (attribute === null) return undefined;
      return attribute === '' ? true : attribute;
    }

    writeProp(key, value) {
      const old = this.readProp(key);
      if (value === undefined) this.#values.delete(key);
      else this.#values.set(key, value);
      if (old !== value) this.#propChanged(key, old);
    }

    get deps() {
      return this.#deps;
    }

    get transformedHandlers() {
      return this.#transformed;
    }

    get refIds() {
      return this.#refIds;
    }

    attributeChangedCallback(name, oldValue, newValue) {
      if (oldValue === newValue) return;
      const key = name === 'key' ? 'key' : toCamelCase(name);
      const old = oldValue === null ? undefined : oldValue === '' ? true : oldValue;
      this.#propChanged(key, old);
    }

    #snapshot() {
      return Object.fromEntries(keys.map((key) => [key, this.readProp(key)]));
    }

    #propChanged(key, oldValue) {
      if (!this.isConnected || !this.#target) return;
      if (handlers.handleOnUpdate) {
        const newProps = this.#snapshot();
        const oldProps = keys.includes(key) ? { ...newProps, [key]: oldValue } : newProps;
        handlers.handleOnUpdate(this.#deps, { changedProp: key, oldProps, newProps });
        return;
      }
      this.#scheduleRender();
    }

    #childUpdated({ oldProps, newProps }) {
      if (!handlers.handleOnUpdate || !this.#deps) return;
      const { store, render, handlers: transformed, dispatchEvent, refs: refIds } = this.#deps;
      handlers.handleOnUpdate({ ...this.#deps, store, render, handlers: transformed, dispatchEvent, refs: refIds }, { oldProps, newProps });
    }

    connectedCallback() {
      this.#attachRoot();
      this.#deps = {
        ...services,
        store: this.store,
        render: () => this.render(),
        handlers: this.#transformed,
        props: this.props,
        constants,
        refs: this.#refIds,
        dispatchEvent: (event) => this.dispatchEvent(event),
      };
      this.#transformHandlers();
      const unmount = handlers.handleBeforeMount?.(this.#deps);
      if (unmount && typeof unmount.then === 'function') {
        throw new Error('handleBeforeMount must be synchronous and cannot return a Promise.');
      }
      this.#unmount = typeof unmount === 'function' ? unmount : null;
      this.#attachGlobalListeners();
      this.render();
      handlers.handleAfterMount?.(this.#deps);
    }

    disconnectedCallback() {
      this.#unmount?.();
      this.#unmount = null;
      this.#globalListeners.forEach(([target, event, listener]) => target.removeEventListener(event, listener));
      this.#globalListeners = [];
      this.#listeners.dispose();
    }

    #attachRoot() {
      const root = this.shadowRoot ?? this.attachShadow({ mode: 'open' });
      componentSheet ??= styleSheetOf(css);
      root.adoptedStyleSheets = [inertLinkStyleSheet(), componentSheet];
      let target = root.querySelector(`[${RENDER_TARGET}]`) ?? root.firstElementChild;
      if (!target) {
        target = document.createElement('div');
        target.setAttribute(RENDER_TARGET, '');
        root.append(target);
      }
      target.style.display = 'contents';
      this.style.display = 'contents';
      this.#target = target;
    }

    #transformHandlers() {
      for (const key of Object.keys(this.#transformed)) delete this.#transformed[key];
      for (const [name, handler] of Object.entries(handlers)) {
        if (typeof handler === 'function') this.#transformed[name] = (payload) => handler(this.#deps, payload);
      }
      this.#transformed.handleCallStoreAction = (payload = {}) => {
        const { _event, _action, ...template } = payload;
        const action = this.store[_action];
        if (typeof action !== 'function' || _action === 'getState' || _action.startsWith('select')) {
          throw new Error(`[Store] Action 'store.${_action}' is not defined.`);
        }
        const rendered = renderTemplate(parse(template), { _event: eventView(_event) });
        action({ ...rendered, _event, _action });
        this.render();
      };
    }

    /** The function an event calls for one listener, or null when its handler is missing (warned once). */
    #callFor(ref, listener, matched, global) {
      const { config } = listener;
      if (config.action !== undefined) {
        if (!this.#transformed.handleCallStoreAction) {
          throw new Error(`[Runtime] Action listener '${config.action}' requires handlers.handleCallStoreAction.`);
        }
        return (event) => this.#transformed.handleCallStoreAction({ ...(config.payload ?? {}), _event: event, _action: config.action });
      }
      const handler = this.#transformed[config.handler];
      if (!handler) {
        const warning = global
          ? `[Runtime] Handler '${config.handler}' for global ref '${ref.key}' is referenced but not found in available handlers.`
          : `[Parser] Handler '${config.handler}' for refKey '${ref.key}' (matching '${matched}') is referenced but not found in available handlers.`;
        if (!this.#warned.has(warning)) console.warn(warning);
        this.#warned.add(warning);
        return null;
      }
      return (event) => handler({ ...renderPayload(listener.payload, event), _event: event });
    }

    #attachGlobalListeners() {
      for (const ref of refs.globals) {
        const target = ref.kind === 'window' ? window : document;
        for (const listener of ref.compiled) {
          const call = this.#callFor(ref, listener, ref.key, true);
          if (!call) continue;
          const domListener = this.#listeners.listenerFor(`${ref.key}||${listener.event}`, listener, call);
          target.addEventListener(listener.event, domListener);
          this.#globalListeners.push([target, listener.event, domListener]);
        }
      }
    }

    /** Extra node data for one element: its listeners, the ref it fills, the child update hook. */
    #elementData(parsed, data, nodeKey) {
      if (data.id !== undefined) checkElementId(data.id, refs);
      const ref = refs.elementRefs.length > 0 ? matchRef(refs, data.id, data.classNames) : null;
      if (!ref) return parsed.custom ? CHILD_HOOK : null;
      const extra = parsed.custom ? { ...CHILD_HOOK } : {};
      extra.refName = data.id ?? ref.key;
      const on = {};
      for (const listener of ref.compiled) {
        const call = this.#callFor(ref, listener, data.id ?? nodeKey, false);
        if (call) on[listener.event] = this.#listeners.listenerFor(`${ref.key}|${nodeKey}|${listener.event}`, listener, call);
      }
      extra.on = on;
      return extra;
    }

    #collectRefs(vnode) {
      for (const key of Object.keys(this.#refIds)) delete this.#refIds[key];
      const visit = (node) => {
        if (node.data?.refName !== undefined) this.#refIds[node.data.refName] = node.elm;
        node.children?.forEach(visit);
      };
      visit(vnode);
    }

    render() {
      if (!this.#target) return;
      try {
        const viewData = this.store.selectViewData ? this.store.selectViewData() : {};
        const items = renderTemplate(prepareTemplate(view.template), viewData, { memo: this.#memo });
        const children = createVirtualDom(items, {
          viewData,
          element: (parsed, data, nodeKey) => this.#elementData(parsed, data, nodeKey),
          reusable: (entry) => this.#memo.kept(entry),
          built: this.#built,
        });
        const next = h('div', { attrs: { [RENDER_TARGET]: '' }, style: { display: 'contents' } }, children);
        this.#vnode = patch(this.#vnode ?? this.#target, next);
        this.#target = this.#vnode.elm;
        if (refs.elementRefs.length > 0) this.#collectRefs(this.#vnode);
      } catch (error) {
        console.error('Error during render:', error);
      }
    }
  }

  for (const key of keys) {
    Object.defineProperty(ComponentElement.prototype, key, {
      configurable: true,
      enumerable: true,
      get() {
        return this.readProp(key);
      },
      set(value) {
        this.writeProp(key, value);
      },
    });
  }
  return ComponentElement;
}
