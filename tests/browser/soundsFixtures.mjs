// Media files the sounds and videos tests make: WAV files from their samples, and a small MP4 by ffmpeg.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

/** A mono 16-bit PCM WAV of `count` samples at `rate` Hz, sample i being `sampleAt(i)`. */
export function wavFile({ rate, count, sampleAt }) {
  const data = Buffer.alloc(count * 2);
  for (let index = 0; index < count; index += 1) data.writeInt16LE(sampleAt(index), index * 2);
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVEfmt ', 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36);
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

/** A one-second 64 by 48 H.264 MP4, made by ffmpeg in `folder` and read back. */
export function mp4(folder) {
  const file = path.join(folder, 'clip.mp4');
  execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'testsrc=size=64x48:rate=10', '-t', '1', '-c:v', 'libx264',
    '-pix_fmt', 'yuv420p', '-movflags', '+faststart', '-y', file]);
  const bytes = fs.readFileSync(file);
  fs.rmSync(file);
  return bytes;
}
