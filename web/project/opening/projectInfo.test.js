import { test } from 'node:test';
import assert from 'node:assert/strict';
import { incompatibleVersionError, ProjectProjectionGapIncompatibleError } from './openingErrors.js';
import { completeProjectInfo, normalizeProjectInfo, patchProjectInfo } from './projectInfo.js';

const stored = { id: 'p1', namespace: 'n1', name: 'Story', description: 'About', iconFileId: 'icon1' };

test('project info is normalised, completed and patched key by key', () => {
  assert.deepEqual(normalizeProjectInfo({ name: 7, iconFileId: '', extra: 1 }), { id: '', namespace: '', name: '', description: '', iconFileId: null });
  assert.deepEqual(completeProjectInfo(stored, 'other'), { info: stored, changed: false });
  const { info, changed } = completeProjectInfo({ name: 'Story' }, 'p9');
  assert.equal(changed, true);
  assert.equal(info.id, 'p9');
  assert.match(info.namespace, /^[1-9A-HJ-NP-Za-km-z]{12}$/);
  const cases = [
    [{ name: 'New' }, { ...stored, name: 'New' }],
    [{ description: null, iconFileId: null }, { ...stored, description: '', iconFileId: null }],
    [{ iconFileId: 'icon2', unknown: 'x' }, { ...stored, iconFileId: 'icon2' }],
    [{}, stored],
  ];
  for (const [patch, expected] of cases) assert.deepEqual(patchProjectInfo(stored, patch), expected, JSON.stringify(patch));
});

test('the refusal texts name the versions and the incompatible command', () => {
  const format = (version) => `You're trying to open an incompatible project with version ${version} using Velmora Zirozed project format 1. For assistance, please reach out to Velmora staff for support.`;
  assert.equal(incompatibleVersionError(2, 1).message, format(2));
  assert.equal(incompatibleVersionError(0, 1).message, format(0));
  assert.equal(incompatibleVersionError(-3, 1).message, format(0));
  const head = 'This project contains committed changes that this Velmora Zirozed build cannot project safely. Update Velmora Zirozed before opening the project.';
  const cases = [
    [{ commandType: 'scene.create', remoteSchemaVersion: 2, supportedSchemaVersion: 1 }, `${head} Last incompatible command 'scene.create' uses schemaVersion 2, while this client supports 1.`],
    [{ commandType: 'scene.create', remoteSchemaVersion: 2 }, `${head} Last incompatible command 'scene.create'.`],
    [{ message: 'Projection failed.' }, `${head} Last incompatible command 'unknown'.\n\nProjection failed.`],
  ];
  for (const [gap, message] of cases) {
    const error = new ProjectProjectionGapIncompatibleError(gap);
    assert.deepEqual([error.message, error.code, error.details], [message, 'project_projection_gap_incompatible', { projectionGap: gap }]);
  }
});
