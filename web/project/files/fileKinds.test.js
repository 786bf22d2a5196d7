import test from 'node:test';
import assert from 'node:assert/strict';
import { assertProjectFileId, detectFileType, detectFontMimeType, displayNameOf, fontFamilyFromName } from './fileKinds.js';

test('kind of a file from its declared type, else its extension', () => {
  const cases = [
    ['CLIP.MP4', '', 'video'], ['a.mov', 'video/mp4', 'video'], ['x.bin', 'image/png', 'image'], ['photo.JPG', 'image/pjpeg', 'image'],
    ['photo.gif', 'image/gif', 'generic'], ['song.flac', 'audio/flac', 'generic'], ['x', 'audio/ogg', 'audio'], ['a.wav', '', 'audio'],
    ['Font.WOFF2', '', 'font'], ['noext', '', 'generic'], ['a.webp', 'application/octet-stream', 'image'],
  ];
  for (const [name, type, kind] of cases) assert.equal(detectFileType({ name, type }), kind, `${name} ${type}`);
});

test('font type from the leading bytes first, then the declared type, then the extension', () => {
  const bytes = (text) => new Uint8Array([...text].map((c) => c.charCodeAt(0)));
  const cases = [
    [bytes('wOF2xxxx'), 'font/ttf', 'a.ttf', 'font/woff2'], [new Uint8Array([0, 1, 0, 0]), '', 'a', 'font/ttf'],
    [bytes('OTTO'), '', '', 'font/otf'], [bytes('true'), '', '', 'font/ttf'], [bytes('ttcf'), '', '', 'font/ttc'],
    [new Uint8Array([1, 0, 2, 0]), '', '', 'font/eot'], [bytes('zzzz'), 'application/x-font-woff', '', 'font/woff'],
    [bytes('zzzz'), 'woff2', '', 'font/woff2'], [bytes('zz'), '', 'x.OTF', 'font/otf'],
  ];
  for (const [data, type, name, expected] of cases) assert.equal(detectFontMimeType(data, type, name), expected);
  assert.throws(() => detectFontMimeType(bytes('zzzz'), 'text/plain', 'a.txt'), { message: 'Unknown file type' });
  assert.throws(() => detectFontMimeType(bytes('zzzz'), 'constructor', 'a.txt'), { message: 'Unknown file type' });
});

test('names: display name, font family, file ids', () => {
  assert.deepEqual(['a.b.png', 'plain', '.hidden'].map(displayNameOf), ['a.b', 'plain', '.hidden']);
  assert.deepEqual(['Serif.TTF', 'Sans.woff2', 'Mono.txt'].map(fontFamilyFromName), ['Serif', 'Sans', 'Mono.txt']);
  assert.equal(assertProjectFileId(' ok_-9 '), 'ok_-9');
  for (const bad of ['a/b', '', '../x', 'x'.repeat(129), undefined]) assert.throws(() => assertProjectFileId(bad), { message: 'Project file id is invalid.' });
  assert.throws(() => assertProjectFileId('a b', 'Font file id'), { message: 'Font file id is invalid.' });
});
