import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { layoutIdsInObject, previewAssetsForLayouts, previewAssetsForScene, reachableSceneIds } from './previewAssets.js';

const line = (id, actions) => ({ id, actions });
const scene = (sections) => ({ name: 'S', sections });

// s1 -> (menu layout button) -> s2 -> (transition by section id) -> s3; s4 is never reached.
const projectData = {
  resources: {
    images: {
      bg1: { fileId: 'f-bg1', fileType: 'image/jpeg' },
      bg3: { fileId: 'f-bg3' },
      btn: { fileId: 'f-btn', fileType: 'image/webp' },
      key: { fileId: 'f-key' },
      bg4: { fileId: 'f-bg4' },
    },
    sounds: { click: { fileId: 'f-click', fileType: 'audio/wav' } },
    layouts: {
      menu: { elements: [{ type: 'sprite', imageId: 'btn', events: { click: { actions: { sectionTransition: { sceneId: 's2' } } } } }] },
    },
    controls: {
      keys: { elements: [{ type: 'sprite', imageId: 'key', clickSoundId: 'click' }] },
    },
    particles: { snow: { modules: { texture: 'circle' } } },
  },
  story: {
    scenes: {
      s1: scene({ a: { lines: [line('l1', { background: { resourceId: 'bg1' }, layout: { resourceId: 'menu', resourceType: 'layout' } })] } }),
      s2: scene({ b: { lines: [line('l2', { control: { resourceId: 'keys', resourceType: 'control' }, sectionTransition: { sectionId: 'c' } })] } }),
      s3: scene({ c: { lines: [line('l3', { background: { resourceId: 'bg3' }, particles: { particleId: 'snow' } })] } }),
      s4: scene({ d: { lines: [line('l4', { background: { resourceId: 'bg4' } })] } }),
    },
  },
};

describe('preview asset lists', () => {
  it('reaches scenes transitively and through layout button events', () => {
    assert.deepEqual(reachableSceneIds(projectData, 's1').sort(), ['s1', 's2', 's3']);
    assert.deepEqual(reachableSceneIds(projectData, 's3'), ['s3']);
    assert.deepEqual(reachableSceneIds(projectData, 'nope'), []);
  });

  it('loads the files of every reachable scene, their layouts and the lines\' controls', () => {
    const entries = previewAssetsForScene(projectData, 's1');
    const byUrl = Object.fromEntries(entries.map((entry) => [entry.url, entry.type]));
    assert.deepEqual(byUrl, {
      'f-bg1': 'image/jpeg', 'f-btn': 'image/webp', 'f-key': 'image/png', 'f-click': 'audio/wav', 'f-bg3': 'image/png',
    });
  });

  it('takes layouts by layoutId or by resourceId of a layout or control only', () => {
    const value = { a: { layoutId: 'menu' }, b: { resourceId: 'keys', resourceType: 'control' }, c: { resourceId: 'menu', resourceType: 'image' } };
    assert.deepEqual(layoutIdsInObject(projectData.resources, value).sort(), ['keys', 'menu']);
    assert.deepEqual(previewAssetsForLayouts(projectData, ['keys']).map((entry) => entry.url).sort(), ['f-click', 'f-key']);
  });
});
