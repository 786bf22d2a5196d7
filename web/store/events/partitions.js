// Partitions: the routing keys that decide which views an event feeds.
import { encodeBase58 } from '../model/ids.js';

export const MAIN_PARTITION = 'm';
const SCENE_MAIN_PREFIX = 'm:s:';
const SCENE_PREFIX = 's:';
const TOKEN_LENGTH = 6;

// 32-bit FNV-1a over UTF-16 code units, written in base58 and padded to six characters.
export function scenePartitionToken(sceneId) {
  if (typeof sceneId !== 'string' || sceneId === '') {
    throw new Error('sceneId is required to build a partition token');
  }
  let hash = 0x811c9dc5;
  for (let i = 0; i < sceneId.length; i += 1) {
    hash ^= sceneId.charCodeAt(i);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return encodeBase58(hash).padStart(TOKEN_LENGTH, '1').slice(-TOKEN_LENGTH);
}

export function storyBasePartitionFor() {
  return MAIN_PARTITION;
}

export function resourceTypePartitionFor() {
  return MAIN_PARTITION;
}

export function filePartitionFor(projectId) {
  return resourceTypePartitionFor(projectId, 'files');
}

export function storyScenePartitionFor(projectId, sceneId) {
  return SCENE_MAIN_PREFIX + scenePartitionToken(sceneId);
}

export function scenePartitionFor(projectId, sceneId) {
  return SCENE_PREFIX + scenePartitionToken(sceneId);
}

function sceneTokenOf(partition) {
  if (partition.startsWith(SCENE_MAIN_PREFIX)) return partition.slice(SCENE_MAIN_PREFIX.length);
  if (partition.startsWith(SCENE_PREFIX)) return partition.slice(SCENE_PREFIX.length);
  return undefined;
}

export function mergePartitions(...args) {
  const entries = [];
  for (const entry of args.flat(1)) {
    if (typeof entry === 'string' && entry !== '' && !entries.includes(entry)) entries.push(entry);
  }
  if (entries.length === 0) throw new Error('partition is required');
  const tokens = new Set(entries.map(sceneTokenOf).filter((token) => token !== undefined));
  const firstSceneMain = entries.find((entry) => entry.startsWith(SCENE_MAIN_PREFIX));
  if (tokens.size > 1) return MAIN_PARTITION;
  return firstSceneMain ?? entries.find((entry) => entry.startsWith(SCENE_PREFIX)) ?? entries[0];
}
