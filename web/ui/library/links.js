// Links of the kit: only relative addresses and http(s). Absolute web addresses open in the system browser
// through the opener, so the editor's own page never navigates away.
import { invoke } from '../../native/invoke.js';

const SCHEME = /^[A-Za-z][A-Za-z0-9+.-]*:/;

/** "relative", "external" (absolute http or https) or null for anything else. */
export function linkKind(href) {
  if (typeof href !== 'string' || href.trim() === '') return null;
  const text = href.trim();
  if (text.startsWith('//') || text.startsWith('\\')) return null;
  if (!SCHEME.test(text)) return 'relative';
  return /^https?:\/\//i.test(text) ? 'external' : null;
}

let opener = (url) => invoke('plugin:opener|open_url', { url });

/** Replaces how external links are opened (start-up may hand in its own service). */
export function setExternalOpener(open) {
  opener = open;
}

export function openExternal(url) {
  return Promise.resolve(opener(url)).catch((error) => console.error('Opening a link failed:', error));
}

/**
 * Points `anchor` at `href` with the link attributes of `host`; returns false when the address is refused.
 */
export function configureLink(anchor, host) {
  const href = host.getAttribute('href');
  const kind = linkKind(href);
  if (!kind) return false;
  anchor.href = href.trim();
  const newTab = host.hasAttribute('new-tab');
  if (newTab) anchor.target = '_blank';
  else anchor.removeAttribute('target');
  const rel = host.getAttribute('rel') ?? (newTab ? 'noopener noreferrer' : null);
  if (rel === null) anchor.removeAttribute('rel');
  else anchor.rel = rel;
  anchor.dataset.kind = kind;
  return true;
}

/** Click handler for the kit's anchors: external addresses go to the opener. */
export function handleLinkClick(event) {
  const anchor = event.currentTarget;
  if (anchor.dataset.kind !== 'external') return;
  event.preventDefault();
  openExternal(anchor.href);
}
