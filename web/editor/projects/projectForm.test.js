import { test } from 'node:test';
import assert from 'node:assert/strict';
import { creationRequest } from './projectForm.js';

const base = { name: 'Story', description: '', projectPath: '/tmp/story', template: 'default', resolution: '1920x1080', resolutionWidth: 1920, resolutionHeight: 1080 };

test('the first failed rule names what is missing, the name before the location', () => {
  const cases = [
    [{ name: '   ', projectPath: '' }, true, 'Project Name is required.'],
    [{ projectPath: ' ' }, true, 'Project Location is required.'],
    [{ resolution: 'custom', resolutionWidth: '' }, true, 'Resolution Width is required.'],
    [{ resolution: 'custom', resolutionHeight: null }, true, 'Resolution Height is required.'],
    [{ resolution: 'custom', resolutionWidth: 12.5 }, true, 'Resolution Width and Height must be positive integers.'],
    [{ resolution: 'custom', resolutionHeight: -4 }, true, 'Resolution Width and Height must be positive integers.'],
    [{ resolution: '800x600' }, true, 'Project Resolution is invalid.'],
  ];
  for (const [change, desktop, error] of cases) assert.deepEqual(creationRequest({ ...base, ...change }, { desktop }), { error }, JSON.stringify(change));
});

test('a valid form gives the creation arguments, the name trimmed', () => {
  assert.deepEqual(creationRequest({ ...base, name: ' Story ' }, { desktop: true }).request, {
    name: 'Story', description: '', iconFile: undefined, projectPath: '/tmp/story', template: 'default', projectResolution: { width: 1920, height: 1080 },
  });
  assert.deepEqual(creationRequest({ ...base, projectPath: '', resolution: 'custom', resolutionWidth: '1280', resolutionHeight: 720 }, { desktop: false }).request.projectResolution, { width: 1280, height: 720 });
});
