// Music and sound effects as the renderer's sound nodes, at the player's volumes.
import { ownValue } from './ownKeys.js';
import { effectiveVolume } from './systemVariables.js';

function soundNode(id, sound, { loop, volume, startDelayMs }) {
  const node = { id, type: 'sound', src: String(sound.fileId), loop, volume };
  if (startDelayMs !== undefined && startDelayMs !== null) node.startDelayMs = startDelayMs;
  return node;
}

export function buildBgm(ctx) {
  const bgm = ctx.presentation.bgm;
  const sound = bgm?.resourceId && ownValue(ctx.resources.sounds, bgm.resourceId);
  if (!sound) return;
  const { musicVolume, muteAll } = ctx.runtime;
  ctx.audio.push(soundNode('bgm', sound, {
    loop: bgm.loop ?? true,
    volume: effectiveVolume(bgm.volume ?? sound.volume ?? 100, musicVolume, muteAll),
    startDelayMs: bgm.startDelayMs,
  }));
}

/**
 * Sound effects play once per line: their ids carry the line's visit, so the same effect on the next line
 * (or on the same line entered again) is a new sound, while re-renders within the line keep it playing.
 */
export function buildSfx(ctx) {
  const { soundVolume, muteAll } = ctx.runtime;
  (ctx.presentation.sfx?.items ?? []).forEach((item, n) => {
    const sound = ownValue(ctx.resources.sounds, item?.resourceId);
    if (!sound) return;
    ctx.audio.push(soundNode(`sfx:${ctx.lineVisit}:${n}:${item.resourceId}`, sound, {
      loop: item.loop ?? sound.loop ?? false,
      volume: effectiveVolume(item.volume ?? sound.volume ?? 100, soundVolume, muteAll),
      startDelayMs: item.startDelayMs ?? sound.startDelayMs,
    }));
  });
}
