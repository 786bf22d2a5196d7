import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createStoryProjectData } from '../../runtime/story.fixture.js';
import { createGraphicsService } from './graphicsService.js';

test('the current line follows the running story: null before one runs, then its section and line as it moves', () => {
  const service = createGraphicsService();
  assert.equal(service.engineSelectCurrentLine(), null);
  service.initVelmoraEngine(createStoryProjectData(), { persistence: false });
  assert.deepEqual(service.engineSelectCurrentLine(), { sectionId: 'intro', lineId: 'i1' });
  service.engineHandleActions({ jumpToLine: { sectionId: 'intro', lineId: 'i3' } }, {});
  assert.deepEqual(service.engineSelectCurrentLine(), { sectionId: 'intro', lineId: 'i3' });
  service.engineHandleActions({ sectionTransition: { sectionId: 'victory' } }, {});
  assert.deepEqual(service.engineSelectCurrentLine(), { sectionId: 'victory', lineId: 'v1' });
});
