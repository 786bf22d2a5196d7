// The account client in the real window: on the app's own page (a "localhost" address) it still talks to the
// configured https service, and the window's content-security policy lets that request out.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as esbuild from 'esbuild';
import { runWindow } from './windowDriver.mjs';

/** The account client as one script that defines the global `vlmAccount`. */
async function clientScript() {
  const built = await esbuild.build({
    entryPoints: ['web/app/apiService.js'],
    bundle: true,
    format: 'iife',
    globalName: 'vlmAccount',
    write: false,
    logLevel: 'warning',
  });
  return built.outputFiles[0].text;
}

test('the account base is the configured https address and the policy lets its requests out', async () => {
  const script = await clientScript();
  const [result] = await runWindow([
    {
      eval: `const violations = [];
        document.addEventListener('securitypolicyviolation', (e) => violations.push([e.effectiveDirective, e.blockedURI]));
        (0, eval)(${JSON.stringify(script)});
        const api = vlmAccount.createApiService();
        // Neither request is awaited: only the policy's verdict matters, not an answer from the network.
        api.requestAuthOtp({ email: 'a@example.com' }).catch(() => {});
        fetch('https://blocked.invalid/rpc', { method: 'POST' }).catch(() => {});
        await new Promise((resolve) => setTimeout(resolve, 500));
        return { host: location.hostname, base: api.getBaseUrl(), rpc: api.getRpcUrl(), violations };`,
    },
  ]);
  assert.ok(result.ok, result.error);
  const { host, base, rpc, violations } = result.value;
  assert.deepEqual([host, base, rpc], ['localhost', 'https://api.velmora.app', 'https://api.velmora.app/rpc']);
  assert.equal(violations.length, 1, JSON.stringify(violations));
  assert.equal(violations[0][0], 'connect-src');
  assert.match(violations[0][1], /^https:\/\/blocked\.invalid/);
});
