import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { dataUrlMimeType, dataUrlToArrayBuffer } from './dataUrls.js';
import { assetUrlToPath, rewriteAssetForRenderer, toMediaServerUrl } from './mediaUrls.js';

const PATH = '/Users/a/proj/files/k3';
const ENCODED = '%2FUsers%2Fa%2Fproj%2Ffiles%2Fk3';
const asset = (type, url = `asset://localhost/${encodeURIComponent(PATH)}`) => ({ url, type, id: 'k3' });

describe('media URLs', () => {
  const cases = [
    ['png with an origin', asset('image/png'), 'http://127.0.0.1:50123', `http://127.0.0.1:50123/pixi-asset.png?path=${ENCODED}`],
    ['no origin: project-file scheme', asset('image/png'), undefined, `project-file://localhost/pixi-asset.png?path=${ENCODED}`],
    ['empty origin counts as none', asset('video/mp4'), '', `project-file://localhost/pixi-asset.mp4?path=${ENCODED}`],
    ['http asset form', asset('image/png', `http://asset.localhost/${encodeURIComponent(PATH)}`), undefined,
      `http://project-file.localhost/pixi-asset.png?path=${ENCODED}`],
    ['jpeg uses jpg', asset('image/jpeg'), 'http://127.0.0.1:1', `http://127.0.0.1:1/pixi-asset.jpg?path=${ENCODED}`],
    ['blanks and non-ASCII encoded as components', asset('image/webp', `asset://localhost/${encodeURIComponent('/a b/é(1)')}`),
      'http://127.0.0.1:1', "http://127.0.0.1:1/pixi-asset.webp?path=%2Fa%20b%2F%C3%A9(1)"],
  ];
  for (const [name, entry, origin, expected] of cases) {
    it(name, () => {
      const rewritten = rewriteAssetForRenderer(entry, { projectMediaOrigin: origin });
      assert.equal(rewritten.url, expected);
      assert.equal(rewritten.id, 'k3');
      assert.notEqual(rewritten, entry);
    });
  }

  it('leaves other types, other URLs and malformed escapes as the same entry', () => {
    for (const entry of [
      asset('image/gif'), asset('image/svg+xml'), asset('video/webm'), asset('audio/mpeg'),
      asset('image/png', `http://127.0.0.1:9/pixi-asset.png?path=${ENCODED}`), asset('image/png', 'blob:x'),
      asset('image/png', 'data:image/png;base64,AAAA'),
    ]) {
      assert.equal(rewriteAssetForRenderer(entry, { projectMediaOrigin: 'http://127.0.0.1:9' }), entry);
    }
    const malformed = asset('image/png', 'asset://localhost/%E0%A4%A');
    assert.equal(rewriteAssetForRenderer(malformed, {}).url, malformed.url);
    assert.equal(toMediaServerUrl({ url: 'asset://localhost/%ZZ', type: 'image/png' }), 'asset://localhost/%ZZ');
  });

  it('drops the slash before a drive letter only', () => {
    assert.equal(assetUrlToPath(`asset://localhost/${encodeURIComponent('/C:/x')}`), 'C:/x');
    assert.equal(assetUrlToPath(`asset://localhost/${encodeURIComponent('/c:\\x')}`), 'c:\\x');
    assert.equal(assetUrlToPath(`asset://localhost/${encodeURIComponent('/Users/x')}`), '/Users/x');
    assert.equal(assetUrlToPath(42), undefined);
  });
});

describe('data URLs', () => {
  const bytes = (url) => [...new Uint8Array(dataUrlToArrayBuffer(url))];
  it('decodes percent escapes to the bytes they name', () => {
    assert.deepEqual(bytes('data:text/plain,a%20b'), [0x61, 0x20, 0x62]);
    assert.deepEqual(bytes('data:application/octet-stream,%89PNG%0D%0A'), [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a]);
    assert.deepEqual(bytes('data:,%e9'), [0xe9]);
    assert.deepEqual(bytes('data:,é'), [0xc3, 0xa9]);
    assert.deepEqual(bytes('data:image/png;base64,iVBO'), [0x89, 0x50, 0x4e]);
  });

  it('fails with clear texts', () => {
    assert.throws(() => dataUrlToArrayBuffer('blob:x'), { message: 'Asset URL is not a data URL' });
    assert.throws(() => dataUrlToArrayBuffer('data:text/plain'), { message: 'Asset data URL is invalid' });
    assert.throws(() => dataUrlToArrayBuffer('data:;base64,***'), { message: 'Asset data URL is invalid' });
  });

  it('reads the media type from a well-formed header only', () => {
    assert.equal(dataUrlMimeType('data:image/png;base64,AAAA'), 'image/png');
    assert.equal(dataUrlMimeType('data:,x'), undefined);
    assert.equal(dataUrlMimeType('data:text/plain;charset=utf-8,x'), undefined);
    assert.equal(dataUrlMimeType('data:image/png'), undefined);
  });
});
