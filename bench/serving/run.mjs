// Serving benchmark: the project media server against nginx serving the same folder on the same machine,
// in the same run. A fixed number of requests at concurrency 1 and 32, of whole 1 MiB files and of 64 KiB
// ranges, each on its own connection; prints requests per second, p50/p99 latency and the ratio.
//
//   node bench/serving/run.mjs
//
// VLM_HOST names a velmora-host built without sanitizers; without it one is built in build/bench.
// BENCH_ROUNDS (default 3) rounds per case, nginx and the media server one after the other in each; the
// median round by throughput is shown, and the ratios of the rounds' pairs (the load of a shared machine
// changes from second to second: a pair shares it, two medians need not).
import { spawn, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { createServer, connect } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '../..');
const rounds = Number(process.env.BENCH_ROUNDS ?? 3);
const FILE_COUNT = 16;
const FILE_SIZE = 1 << 20;
const cases = [
  { label: 'whole 1 MiB', mode: 'whole', concurrency: 1, requests: 2000 },
  { label: 'whole 1 MiB', mode: 'whole', concurrency: 32, requests: 8000 },
  { label: 'range 64 KiB', mode: 'range', concurrency: 1, requests: 4000 },
  { label: 'range 64 KiB', mode: 'range', concurrency: 32, requests: 16000 },
];

function run(command, args) {
  const result = spawnSync(command, args, { cwd: repoRoot, stdio: 'inherit' });
  if (result.status !== 0) throw new Error(`${command} ${args.join(' ')} failed`);
}

// A host without sanitizers: the one named by VLM_HOST, or a release build in build/bench.
function hostBinary() {
  if (process.env.VLM_HOST) return path.resolve(process.env.VLM_HOST);
  const tree = path.join(repoRoot, 'build/bench');
  if (!existsSync(path.join(tree, 'build.ninja'))) {
    run('cmake', ['-S', repoRoot, '-B', tree, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release', '-DVLM_SANITIZE=OFF',
      '-DVLM_WITH_GTK=OFF', `-DVLM_SITE_DIR=${path.join(tree, 'site')}`]);
  }
  run('ninja', ['-C', tree, '-j4', 'velmora-host']);
  return path.join(tree, 'velmora-host');
}

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

async function waitForPort(port) {
  for (;;) {
    const open = await new Promise((resolve) => {
      const socket = connect(port, '127.0.0.1', () => { socket.destroy(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (open) return;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

async function startNginx(dir, root) {
  const port = await freePort();
  const temp = path.join(dir, 'nginx');
  await mkdir(temp);
  const conf = path.join(temp, 'nginx.conf');
  await writeFile(conf, `${process.getuid() === 0 ? 'user root;\n' : ''}daemon off;
worker_processes auto;
pid ${temp}/nginx.pid;
error_log ${temp}/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  default_type application/octet-stream;
  client_body_temp_path ${temp}/body;
  proxy_temp_path ${temp}/proxy;
  fastcgi_temp_path ${temp}/fastcgi;
  uwsgi_temp_path ${temp}/uwsgi;
  scgi_temp_path ${temp}/scgi;
  server { listen 127.0.0.1:${port}; root ${root}; }
}
`);
  const child = spawn('nginx', ['-c', conf, '-p', temp, '-e', `${temp}/error.log`], { stdio: 'inherit' });
  await waitForPort(port);
  return { child, base: `http://127.0.0.1:${port}` };
}

// The media server lives in the host from its start; its origin is asked for over the host's stdio.
async function startHost(dir) {
  const config = path.join(dir, 'config');
  await mkdir(config);
  const child = spawn(hostBinary(), ['--config-dir', config], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  child.stdin.write(`${JSON.stringify({ id: 1, cmd: 'get_project_media_server_origin', args: {} })}\n`);
  const reply = JSON.parse((await lines.next()).value);
  if (!reply.ok || !reply.value) throw new Error(`no media server: ${JSON.stringify(reply)}`);
  return { child, base: reply.value };
}

async function wrk(base, pathsFile, mode, concurrency, requests) {
  const threads = Math.min(concurrency, 4);
  const perThread = Math.ceil(requests / threads);
  const args = ['-t', String(threads), '-c', String(concurrency), '-d', '300s', '-s',
    path.join(here, 'fixed_count.lua'), base, '--', pathsFile, mode, String(perThread)];
  const child = spawn('wrk', args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (data) => { output += data; });
  let finished = 0;
  createInterface({ input: child.stderr }).on('line', (line) => {
    // wrk sleeps out its whole duration; once every thread has its count, end it.
    if (line === 'thread done' && ++finished === threads) child.kill('SIGINT');
  });
  await new Promise((resolve) => child.once('exit', resolve));
  const line = output.split('\n').find((text) => text.startsWith('{'));
  if (!line) throw new Error(`wrk gave no result: ${output}`);
  const result = JSON.parse(line);
  if (result.socketErrors || result.wrongStatus) throw new Error(`failed requests: ${line}`);
  return { ...result, perSecond: result.requests / (result.durationUs / 1e6) };
}

function median(results) {
  const sorted = [...results].sort((a, b) => a.perSecond - b.perSecond);
  return sorted[Math.floor(sorted.length / 2)];
}

const format = (result) => `${result.perSecond.toFixed(0).padStart(8)} req/s  p50 ${(result.p50Us / 1000)
  .toFixed(2).padStart(6)} ms  p99 ${(result.p99Us / 1000).toFixed(2).padStart(6)} ms`;

async function main() {
  const dir = await mkdtemp(path.join(tmpdir(), 'vlm-bench-serving-'));
  const project = path.join(dir, 'project');
  await mkdir(path.join(project, 'files'), { recursive: true });
  await writeFile(path.join(project, 'project.db'), '');
  const names = Array.from({ length: FILE_COUNT }, (_, i) => `file${String(i).padStart(2, '0')}`);
  for (const name of names) await writeFile(path.join(project, 'files', name), randomBytes(FILE_SIZE));
  const mediaPaths = path.join(dir, 'media-paths.txt');
  const nginxPaths = path.join(dir, 'nginx-paths.txt');
  await writeFile(mediaPaths, names.map((name) =>
    `/pixi-asset.png?path=${encodeURIComponent(path.join(project, 'files', name))}`).join('\n'));
  await writeFile(nginxPaths, names.map((name) => `/files/${name}`).join('\n'));

  const host = await startHost(dir);
  const nginx = await startNginx(dir, project);
  try {
    await wrk(nginx.base, nginxPaths, 'whole', 4, 400);
    await wrk(host.base, mediaPaths, 'whole', 4, 400);
    console.log(`loopback, ${rounds} round(s) per case, median shown; every request on a new connection`);
    for (const { label, mode, concurrency, requests } of cases) {
      const media = [];
      const reference = [];
      for (let round = 0; round < rounds; round += 1) {
        reference.push(await wrk(nginx.base, nginxPaths, mode, concurrency, requests));
        media.push(await wrk(host.base, mediaPaths, mode, concurrency, requests));
      }
      const [m, n] = [median(media), median(reference)];
      const paired = media.map((result, round) => result.perSecond / reference[round].perSecond);
      const mean = paired.reduce((sum, ratio) => sum + ratio, 0) / paired.length;
      console.log(`${label}, c=${String(concurrency).padEnd(2)} ${requests} requests`);
      console.log(`  nginx         ${format(n)}`);
      console.log(`  media server  ${format(m)}  ratio ${(m.perSecond / n.perSecond).toFixed(2)}`);
      console.log(`  paired rounds ratio ${Math.min(...paired).toFixed(2)}–${Math.max(...paired).toFixed(2)}, mean ${
        mean.toFixed(2)}`);
    }
  } finally {
    nginx.child.kill('SIGQUIT');
    host.child.stdin.end();
    await Promise.all([nginx.child, host.child].map((child) => new Promise((resolve) => {
      if (child.exitCode !== null) resolve();
      else child.once('exit', resolve);
    })));
    await rm(dir, { recursive: true, force: true });
  }
}

await main();
