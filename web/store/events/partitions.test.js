import test from 'node:test';
import assert from 'node:assert/strict';
import {
  filePartitionFor, MAIN_PARTITION, mergePartitions, resourceTypePartitionFor, scenePartitionFor,
  scenePartitionToken, storyBasePartitionFor, storyScenePartitionFor,
} from './partitions.js';

const ALPHABET = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz';

// An independent computation: BigInt arithmetic over the UTF-16LE bytes of the id.
function referenceToken(id) {
  const bytes = Buffer.from(id, 'utf16le');
  let hash = 0x811c9dc5n;
  for (let i = 0; i < bytes.length; i += 2) {
    hash ^= BigInt(bytes.readUInt16LE(i));
    hash = (hash * 16777619n) % 2n ** 32n;
  }
  let digits = '';
  do {
    digits = ALPHABET[Number(hash % 58n)] + digits;
    hash /= 58n;
  } while (hash > 0n);
  return digits.padStart(6, '1').slice(-6);
}

test('partition tokens', async (t) => {
  await t.test('"abc" hashes to 0x1A47E90B and pads to six characters', () => {
    assert.equal(scenePartitionToken('abc'), '1fxqFg');
    assert.equal(referenceToken('abc'), '1fxqFg');
  });
  for (const id of ['abc', '\u{1F600}', 'scène-😀-x', 'K3v9QmZpA1bC', '\uD83D']) {
    await t.test(`matches the independent computation for ${JSON.stringify(id)}`, () => {
      assert.equal(scenePartitionToken(id), referenceToken(id));
      assert.equal(scenePartitionToken(id).length, 6);
    });
  }
  await t.test('a non-BMP character hashes its two code units, not its UTF-8 bytes', () => {
    assert.notEqual(scenePartitionToken('\u{1F600}'), scenePartitionToken('\uD83D'));
    assert.equal(scenePartitionToken('\u{1F600}'), referenceToken('\uD83D\uDE00'));
  });
  for (const bad of ['', undefined, null, 7]) {
    await t.test(`fails on ${JSON.stringify(bad)}`, () => {
      assert.throws(() => scenePartitionToken(bad), { message: 'sceneId is required to build a partition token' });
    });
  }
});

test('partition builders ignore the project id', () => {
  const token = scenePartitionToken('scene-1');
  assert.equal(storyBasePartitionFor('p'), MAIN_PARTITION);
  assert.equal(resourceTypePartitionFor('p', 'images'), 'm');
  assert.equal(filePartitionFor('p'), 'm');
  assert.equal(storyScenePartitionFor('p', 'scene-1'), `m:s:${token}`);
  assert.equal(scenePartitionFor('other', 'scene-1'), `s:${token}`);
});

test('mergePartitions', async (t) => {
  const T = scenePartitionToken('t');
  const U = scenePartitionToken('u');
  const cases = [
    ['"m" alone', ['m'], 'm'],
    ['"m" with a scene partition', ['m', `s:${T}`], `s:${T}`],
    ['scene main with its scene partition', [`m:s:${T}`, `s:${T}`], `m:s:${T}`],
    ['two scenes', [`s:${T}`, `s:${U}`], 'm'],
    ['a list of two scene mains', [[`m:s:${T}`, `m:s:${U}`]], 'm'],
    ['"m" with scene main and scene partition of one scene', ['m', [`s:${T}`, `m:s:${T}`]], `m:s:${T}`],
    ['"m" with two scenes', ['m', `s:${T}`, `m:s:${U}`], 'm'],
    ['empty entries and repeats are dropped', ['', [`s:${T}`, null, `s:${T}`], undefined], `s:${T}`],
    ['an unknown form is kept', ['custom'], 'custom'],
  ];
  for (const [name, args, expected] of cases) {
    await t.test(name, () => assert.equal(mergePartitions(...args), expected));
  }
  await t.test('nothing left fails', () => {
    assert.throws(() => mergePartitions('', undefined), { message: 'partition is required' });
    assert.throws(() => mergePartitions([[`s:${T}`]]), { message: 'partition is required' });
  });
});
