// The served kit and a headless Chromium around one test file's tests.
import { after, before } from 'node:test';
import { launchBrowser } from './browser.mjs';
import { openKitPage, startUiServer } from './uiServer.mjs';

/** {browser, served, openKit(options)}: filled before the file's first test, closed after its last. */
export function uiSession() {
  const session = { openKit: (options) => openKitPage(session.browser, session.served.origin, options) };
  before(async () => {
    session.served = await startUiServer();
    session.browser = await launchBrowser();
  });
  after(async () => {
    await session.browser?.close();
    session.served?.server.close();
  });
  return session;
}
