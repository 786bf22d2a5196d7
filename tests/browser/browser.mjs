// Headless Chromium (Debian's) driven by playwright-core, and the test host serving the real web interface
// and the native bridge over loopback HTTP.
import { chromium } from 'playwright-core';
import { startHost } from '../host/hostProcess.mjs';

const CHROMIUM_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
];

/** `args`: flags beyond the common ones, such as an autoplay policy. */
export async function launchBrowser({ args = [] } = {}) {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: [...CHROMIUM_FLAGS, ...args] });
}

/** Starts the host with --http; resolves with the host and the origin it serves. */
export async function startHttpHost(options = {}) {
  const host = await startHost({ ...options, args: ['--http', ...(options.args ?? [])] });
  const origin = await host.url;
  return { host, origin: origin.replace(/\/$/, '') };
}
