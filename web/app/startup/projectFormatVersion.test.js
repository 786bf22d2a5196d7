import assert from 'node:assert/strict';
import { test } from 'node:test';
import { deriveProjectFormatVersion } from './projectFormatVersion.js';

test('the project format is the leading number of the application version', () => {
  const cases = [
    ['1.3.7', 1], ['12.0.0-beta.1', 12], ['007.1', 7],
    ['', 'appVersion must be a non-empty string'], [undefined, 'appVersion must be a non-empty string'],
    ['v1.2.0', "Cannot derive project format version from appVersion 'v1.2.0'"],
    ['3', "Cannot derive project format version from appVersion '3'"],
  ];
  for (const [version, expected] of cases) {
    if (typeof expected === 'number') assert.equal(deriveProjectFormatVersion(version), expected, version);
    else assert.throws(() => deriveProjectFormatVersion(version), { message: expected }, String(version));
  }
});
