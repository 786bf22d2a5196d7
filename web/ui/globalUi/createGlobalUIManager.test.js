import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createGlobalUIManager } from './createGlobalUIManager.js';

const MISSING = 'globalUIElement is not set. Make sure to initialize the global UI component and pass it to createGlobalUIManager.';

test('every show, toast and close without an element fails', async () => {
  const manager = createGlobalUIManager();
  for (const name of ['showAlert', 'showConfirm', 'showFormDialog', 'showComponentDialog', 'showDropdownMenu']) {
    await assert.rejects(manager[name]({ message: 'x' }), { message: MISSING });
  }
  assert.throws(() => manager.showToast({ message: 'x' }), { message: MISSING });
  assert.throws(() => manager.closeAll(), { message: MISSING });
});

test('shows resolve to what the element handler returns; toasts return nothing', async () => {
  const calls = [];
  const element = {
    transformedHandlers: {
      handleShowConfirm: async (options) => { calls.push(['confirm', options]); return true; },
      handleShowToast: (options) => { calls.push(['toast', options]); return 'ignored'; },
      handleCloseAll: () => calls.push(['closeAll']),
    },
  };
  const manager = createGlobalUIManager(element);
  assert.equal(await manager.showConfirm({ message: 'Delete?' }), true);
  assert.equal(manager.showToast({ message: 'Saved' }), undefined);
  manager.closeAll();
  assert.deepEqual(calls, [['confirm', { message: 'Delete?' }], ['toast', { message: 'Saved' }], ['closeAll']]);
});

test('once listeners run once, in order; removal works before the call', () => {
  const manager = createGlobalUIManager({});
  const seen = [];
  manager.once('closed', (a) => seen.push(`first ${a}`));
  const remove = manager.once('closed', () => seen.push('removed'));
  manager.once('closed', (a) => seen.push(`third ${a}`));
  remove();
  manager.emit('closed', [1]);
  manager.emit('closed', [2]);
  assert.deepEqual(seen, ['first 1', 'third 1']);
});
