// Starts the headless test host (build/velmora-host, or the path in VLM_HOST) in stdio mode and talks
// to it: one JSON line per command, replies matched by id.
import { isAscii } from 'node:buffer';
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export const hostPath = path.resolve(repoRoot, process.env.VLM_HOST ?? 'build/velmora-host');

// Splits a stream into lines on its bytes: readline joins a reply of megabytes chunk by chunk as text and
// searches it again each time, which took a tenth of a long history's cold open. A line is gathered in one
// reused buffer: a fresh buffer of megabytes per reply cost as much as decoding it.
function onLines(stream, onLine) {
  let line = Buffer.allocUnsafe(1 << 16);
  let length = 0;
  const append = (bytes) => {
    if (length + bytes.length > line.length) {
      const grown = Buffer.allocUnsafe(Math.max(line.length * 2, length + bytes.length));
      line.copy(grown, 0, 0, length);
      line = grown;
    }
    bytes.copy(line, length);
    length += bytes.length;
  };
  // A reply of ASCII only (nearly all are: the host escapes little) is read as Latin-1, the same text without
  // UTF-8 decoding, as the window's engine makes a one-byte string of an ASCII reply.
  const finish = () => {
    const bytes = line.subarray(0, length);
    onLine(isAscii(bytes) ? bytes.toString('latin1') : bytes.toString('utf8'));
    length = 0;
  };
  stream.on('data', (chunk) => {
    let start = 0;
    for (let end = chunk.indexOf(10); end !== -1; end = chunk.indexOf(10, start)) {
      append(chunk.subarray(start, end));
      finish();
      start = end + 1;
    }
    append(chunk.subarray(start));
  });
  stream.on('end', () => {
    if (length > 0) finish();
  });
}

export class HostError extends Error {
  constructor(message, command) {
    super(message);
    this.name = 'HostError';
    this.command = command;
  }
}

/**
 * Starts a host. `configDir` defaults to a new temporary folder, removed again by `close`; `grants`
 * are folders the host treats as picked by the user; `args` are further options such as "--http"; `launcher`
 * is a command line the host's own is appended to.
 */
export async function startHost({ configDir, grants = [], args: extra = [], launcher = [] } = {}) {
  const ownsConfigDir = !configDir;
  const dir = configDir ?? (await mkdtemp(path.join(tmpdir(), 'vlm-host-')));
  const args = ['--config-dir', dir, ...grants.flatMap((grant) => ['--grant', grant]), ...extra];
  // `launcher`: a command that runs the host in its own process, such as prlimit with its options.
  const [program, ...programArgs] = [...launcher, hostPath, ...args];
  const child = spawn(program, programArgs, { stdio: ['pipe', 'pipe', 'pipe'] });
  await new Promise((resolve, reject) => {
    child.once('spawn', resolve);
    child.once('error', reject);
  });
  return new HostProcess(child, dir, ownsConfigDir);
}

export class HostProcess {
  #child;
  #ownsConfigDir;
  #nextId = 1;
  #pending = new Map();
  #stderr = '';
  #exited;
  #resolveUrl;

  constructor(child, configDir, ownsConfigDir) {
    this.#child = child;
    this.pid = child.pid;
    /** With --http: the loopback URL the host serves, printed on its first line. */
    this.url = new Promise((resolve) => {
      this.#resolveUrl = resolve;
    });
    this.configDir = configDir;
    this.#ownsConfigDir = ownsConfigDir;
    this.events = [];
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (text) => {
      this.#stderr += text;
    });
    onLines(child.stdout, (line) => this.#receive(line));
    this.#exited = new Promise((resolve) => {
      child.once('exit', (code, signal) => {
        this.#failPending(`host exited (${signal ?? code}): ${this.#stderr}`);
        resolve(code);
      });
    });
  }

  /** Sends one command; resolves with its value, rejects with a HostError carrying the error text. */
  async invoke(cmd, args = {}) {
    const { reply } = await this.#send(cmd, args);
    if (!reply.ok) throw new HostError(reply.error, cmd);
    return reply.value;
  }

  /** As `invoke`, with the arguments given as JSON text, for texts JSON.stringify cannot write (a repeated key). */
  async invokeArgsText(cmd, argsText) {
    const { reply } = await this.#send(cmd, argsText, true);
    if (!reply.ok) throw new HostError(reply.error, cmd);
    return reply.value;
  }

  /** Sends one command and resolves with the reply line exactly as the host wrote it. */
  async invokeRaw(cmd, args = {}) {
    return (await this.#send(cmd, args)).line;
  }

  // Resolves with the reply line and its parse: a long reply is parsed once.
  #send(cmd, args, argsIsText = false) {
    const id = this.#nextId++;
    const line = argsIsText ? `{"id":${id},"cmd":${JSON.stringify(cmd)},"args":${args}}` : JSON.stringify({ id, cmd, args });
    return new Promise((resolve, reject) => {
      this.#pending.set(id, { resolve, reject });
      this.#child.stdin.write(`${line}\n`);
    });
  }

  /** Resolves with the exit code once the host has ended by itself, and what it wrote to standard error. */
  async ended() {
    const code = await this.#exited;
    return { code, stderr: this.#stderr };
  }

  /** Ends the host as the window's exit does (end of input) and resolves with its exit code. */
  async close() {
    this.#child.stdin.end();
    const code = await this.#exited;
    if (this.#ownsConfigDir) await rm(this.configDir, { recursive: true, force: true });
    return code;
  }

  #receive(line) {
    if (!line.startsWith('{')) {
      this.#resolveUrl(line);
      return;
    }
    const message = JSON.parse(line);
    if ('event' in message) {
      this.events.push(message);
      return;
    }
    const pending = this.#pending.get(message.id);
    if (!pending) return;
    this.#pending.delete(message.id);
    pending.resolve({ line, reply: message });
  }

  #failPending(text) {
    for (const { reject } of this.#pending.values()) reject(new Error(text));
    this.#pending.clear();
  }
}
