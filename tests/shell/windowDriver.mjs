// Runs the editor's test build under the current X display with a script of steps and returns the JSON lines
// it printed, one per step.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const binary = process.env.VLM_SHELL_TEST ?? 'build/velmora-shell-test';

/**
 * `prepare(configDir)` may write into the application's configuration folder before the window starts;
 * `inspect(configDir)` reads it after the program has ended; `env` adds variables for the program.
 * `keepIn` names a folder the caller owns: the configuration lives there and outlives the run, so a second
 * run starts where the first one ended. `onLine(line)` sees each step's line as soon as it is printed.
 */
export async function runWindow(steps, { timeoutMs = 60000, prepare, inspect, env: extraEnv = {}, keepIn, onLine } = {}) {
  const dir = keepIn ?? fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-shell-'));
  const configDir = path.join(dir, 'config', 'app.velmora.zirozed');
  if (prepare) {
    fs.mkdirSync(configDir, { recursive: true });
    prepare(configDir);
  }
  const script = path.join(dir, 'script.json');
  fs.writeFileSync(script, JSON.stringify(steps));
  const env = {
    ...process.env,
    XDG_CONFIG_HOME: path.join(dir, 'config'),
    WEBKIT_DISABLE_DMABUF_RENDERER: '1',
    LIBGL_ALWAYS_SOFTWARE: '1',
    NO_AT_BRIDGE: '1',
    ...extraEnv,
  };
  const child = spawn(binary, ['--script', script], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  let pending = '';
  child.stdout.on('data', (chunk) => {
    stdout += chunk;
    pending += chunk;
    const lines = pending.split('\n');
    pending = lines.pop();
    for (const line of lines) if (line.startsWith('{')) onLine?.(JSON.parse(line));
  });
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
  const status = await new Promise((resolve) => child.on('close', resolve));
  clearTimeout(timer);
  try {
    if (status === 0) inspect?.(configDir);
  } finally {
    if (!keepIn) fs.rmSync(dir, { recursive: true, force: true });
  }
  if (status !== 0) throw new Error(`window exited with ${status}: ${stderr}`);
  return stdout.split('\n').filter((line) => line.startsWith('{')).map((line) => JSON.parse(line));
}
