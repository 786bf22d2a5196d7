// The player of an exported build: reads ./package.bin beside the page, waits for one click, then plays.
import { createAssetBufferManager } from '../graphics/service/assetBufferManager.js';
import { decodeBundleAssets } from './bundleAssets.js';
import { startBundlePlayer } from './startBundlePlayer.js';

export async function fetchBundle() {
  const response = await fetch('./package.bin');
  if (!response.ok) throw new Error(`Failed to fetch BIN bundle: ${response.statusText}`);
  const { assets, instructions } = await decodeBundleAssets(new Uint8Array(await response.arrayBuffer()));
  const manager = createAssetBufferManager();
  await manager.load(assets);
  return {
    jsonData: { ...instructions?.projectData },
    assetBufferMap: manager.getBufferMap(),
    bundleMetadata: instructions?.bundleMetadata,
  };
}

function waitForClick(element) {
  return new Promise((resolve) => {
    const onClick = () => {
      element.removeEventListener('click', onClick);
      element.classList.remove('ready');
      resolve();
    };
    element.addEventListener('click', onClick);
  });
}

export async function runBundlePlayer() {
  const loading = document.getElementById('loading');
  try {
    const player = await startBundlePlayer(await fetchBundle());
    loading.textContent = 'Click to start';
    loading.classList.add('ready');
    await waitForClick(loading);
    await player.startEngine();
    loading.classList.add('hidden');
  } catch (error) {
    console.error('Failed to start bundle player:', error);
    loading.textContent = 'Failed to load';
  }
}

runBundlePlayer();
