// Keeps the current page in the window's address: the path names the page, the query carries its payload
// as a flat object of texts.

function queryOf(payload) {
  const params = new URLSearchParams();
  for (const [key, value] of Object.entries(payload ?? {})) {
    if (value !== undefined && value !== null) params.set(key, String(value));
  }
  const text = params.toString();
  return text === '' ? '' : `?${text}`;
}

export class WebRouter {
  routerType = 'web';

  constructor(win = globalThis.window) {
    this.window = win;
  }

  getPathName() {
    return this.window.location.pathname;
  }

  /** The query as an object; a repeated key keeps its last value. */
  getPayload() {
    return Object.fromEntries(new URLSearchParams(this.window.location.search));
  }

  setPayload(payload) {
    this.window.history.replaceState(this.window.history.state, '', this.getPathName() + queryOf(payload));
  }

  redirect(path, payload) {
    this.window.history.pushState(null, '', path + queryOf(payload));
  }

  replace(path, payload) {
    this.window.history.replaceState(null, '', path + queryOf(payload));
  }

  back() {
    this.window.history.back();
  }

  stack() {
    return [];
  }
}
