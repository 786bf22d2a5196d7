// The application's own commands through the real core, as the window "main" calls them.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { startHost } from './hostProcess.mjs';

let host;
before(async () => { host = await startHost(); });
after(() => host.close());

test('names that are not ours, or not granted, are refused with the framework texts', async () => {
  const cases = [
    ['nope', {}, 'Command nope not found'],
    ['Stop_static_web_server', { serverId: '1' }, 'Command Stop_static_web_server not found'],
    ['list_static_web_server', {}, 'Command list_static_web_server not found'],
    ['plugin:process|exit', {}, 'Command plugin:process|exit not allowed by ACL'],
    ['stop_static_web_server', {}, 'command stop_static_web_server missing required key serverId'],
  ];
  for (const [cmd, args, error] of cases) await assert.rejects(host.invoke(cmd, args), { message: error }, cmd);
});

// Null, when the server cannot bind, is tested with binding made to fail (plugins.test.mjs).
test('the media origin is a loopback origin', async () => {
  assert.match(await host.invoke('get_project_media_server_origin'), /^http:\/\/127\.0\.0\.1:\d+$/);
});

test('replies carry the id of their request when several are in flight', async () => {
  const replies = await Promise.allSettled([
    host.invoke('nope-a'), host.invoke('get_project_media_server_origin'), host.invoke('nope-b'),
  ]);
  assert.deepEqual(replies.map((r) => r.status), ['rejected', 'fulfilled', 'rejected']);
  assert.equal(replies[0].reason.message, 'Command nope-a not found');
  assert.equal(replies[2].reason.message, 'Command nope-b not found');
});
