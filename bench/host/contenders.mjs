// The three programs the desktop host is measured beside, started the same way under one
// display: the host's automation build, the bare WebKitGTK shell (bench/host/bare_shell.cpp) on
// the same dist/, and Debian's Chromium in app mode on the same files over loopback. Each
// reports the same start-up stages: the two WebKit programs on their standard output
// ("pelmar-stage NAME EPOCH_MS [SCREEN]"), Chromium through a beacon to the files' server, sent
// by the very script the host injects (host/src/platform/gtk/startup_stages.js).
import { execFileSync, spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, resolve, sep } from 'node:path';
import { createInterface } from 'node:readline';

export const root = resolve(import.meta.dirname, '../..');
export const build = resolve(root, process.env.BUILD ?? 'build');
export const dist = join(root, 'dist');
export const releaseBinary = join(build, 'bin/pelmar-desktop');
// BASELINE_HOST: another automation build of the host (an older commit's, say), measured in the
// same run as a fourth program, since figures of two runs on a shared machine do not compare.
export const binaries = {
  host: join(build, 'bin/pelmar-desktop-automation'),
  shell: join(build, 'bin/pelmar_bare_shell'),
  ...(process.env.BASELINE_HOST ? { baseline: resolve(process.env.BASELINE_HOST) } : {}),
};
export const chromiumBinary =
  process.env.PELMAR_CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
export const CONTENDERS = ['host', 'shell', 'chromium', ...(binaries.baseline ? ['baseline'] : [])];
export const WINDOW = { width: 1280, height: 800 };

const stageScript = readFileSync(join(root, 'host/src/platform/gtk/startup_stages.js'), 'utf8');
const contentPolicy = execFileSync(join(build, 'tools/pelmar-content-policy'), { encoding: 'utf8' }).trim();
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

const now = () => performance.timeOrigin + performance.now();
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

/** A folder of its own for one contender's profile (web storage, caches): nothing shared between runs of two benches. */
export function profileFolder(kind) {
  return mkdtempSync(join(tmpdir(), `pelmar-bench-${kind}-`));
}

export function removeFolder(folder) {
  rmSync(folder, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}

const mediaTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.svg': 'image/svg+xml', '.woff2': 'font/woff2', '.wasm': 'application/wasm',
  '.json': 'application/json', '.png': 'image/png',
};

/**
 * The interface's files for Chromium, over loopback, with the host's content policy on the page.
 * The page loads one more script first, as the host installs its own: the host's marker (the
 * desktop layout), the session to start with when one is set, and the stage script with a
 * message handler that posts to this server.
 */
export async function interfaceServer() {
  let listener = null;
  let session = null;
  const pageScript = () => [
    'globalThis.__PELMAR_HOST__ = Object.freeze({});',
    session ? `if (!localStorage.getItem('pelmar.session')) localStorage.setItem('pelmar.session', ${JSON.stringify(session)});` : '',
    "globalThis.webkit = { messageHandlers: { pelmarStages: { postMessage: (line) => navigator.sendBeacon('/_bench/stages', line) } } };",
    stageScript,
  ].join('\n');
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path === '/_bench/stages' && req.method === 'POST') {
      let body = '';
      req.on('data', (chunk) => (body += chunk));
      req.on('end', () => {
        listener?.(body);
        res.writeHead(204).end();
      });
      return;
    }
    if (path === '/_bench/page.js') {
      res.writeHead(200, { 'content-type': mediaTypes['.js'], 'cache-control': 'no-store' }).end(pageScript());
      return;
    }
    let file = join(dist, path);
    if (!file.startsWith(dist + sep) || !existsSync(file) || !statSync(file).isFile()) file = join(dist, 'index.html');
    const type = mediaTypes[extname(file)] ?? 'application/octet-stream';
    if (type.startsWith('text/html')) {
      const page = readFileSync(file, 'utf8').replace('<script', '<script src="/_bench/page.js"></script>\n    <script');
      res.writeHead(200, { 'content-type': type, 'content-security-policy': contentPolicy }).end(page);
    } else {
      res.writeHead(200, { 'content-type': type }).end(readFileSync(file));
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    /** The session token the next pages start with (null: signed out). */
    startWith(token) {
      session = token;
    },
    onStage(fn) {
      listener = fn;
    },
    close: () => new Promise((done) => server.close(done)),
  };
}

function environment(profile) {
  return {
    ...process.env,
    XDG_DATA_HOME: join(profile, 'data'),
    XDG_CACHE_HOME: join(profile, 'cache'),
    XDG_CONFIG_HOME: join(profile, 'config'),
  };
}

/** Starts one contender on `profile`; `stages` settles once its first real screen is painted. */
export function launch(kind, profile, server) {
  const stages = new Map();
  let painted;
  const done = new Promise((resolveDone) => (painted = resolveDone));
  const take = (line) => {
    const [name, at, screen] = line.trim().split(' ');
    if (!name || !Number.isFinite(Number(at))) return;
    stages.set(name, { at: Number(at), screen });
    if (name === 'first-screen') painted();
  };
  const t0 = now();
  let child;
  if (kind === 'chromium') {
    server.onStage(take);
    child = spawn(chromiumBinary, [
      `--app=${server.origin}/`, `--user-data-dir=${join(profile, 'chromium')}`,
      `--window-size=${WINDOW.width},${WINDOW.height}`, '--window-position=0,0',
      '--no-first-run', '--no-default-browser-check', '--password-store=basic',
      // Chromium refuses its sandbox to root (as in a container); the WebKit programs keep theirs.
      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
    ], { env: environment(profile), stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  } else {
    child = spawn(binaries[kind], [], { env: environment(profile), stdio: ['ignore', 'pipe', 'pipe'], detached: true });
    createInterface({ input: child.stdout }).on('line', (line) => {
      if (line.startsWith('pelmar-stage ')) take(line.slice('pelmar-stage '.length));
    });
  }
  let log = '';
  child.stderr.on('data', (chunk) => (log += chunk));
  const exited = new Promise((done) => child.once('exit', done));
  return {
    kind, pid: child.pid, t0, stages, exited,
    log: () => log,
    async painted(timeoutMs = 60_000) {
      const timeout = pause(timeoutMs).then(() => {
        throw new Error(`${kind}: no painted first screen after ${timeoutMs} ms\n${log}`);
      });
      await Promise.race([done, timeout, exited.then(() => { throw new Error(`${kind} ended early\n${log}`); })]);
    },
    /** Ends the whole process group, gently first. */
    async stop() {
      for (const signal of ['SIGTERM', 'SIGKILL']) {
        try {
          process.kill(-child.pid, signal);
        } catch {
          return;
        }
        if (await Promise.race([exited.then(() => true), pause(3_000).then(() => false)])) break;
      }
      await pause(200); // the web and network processes follow their parent out
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {}
    },
  };
}

function stat(pid) {
  const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const rest = text.slice(text.lastIndexOf(')') + 2).split(' ');
  return { ppid: Number(rest[1]), startTicks: Number(rest[19]) };
}

/** The process and every process under it, with their role in the program. */
export function processTree(pid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const { ppid } = stat(entry);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {}
  }
  const out = [];
  const visit = (p) => {
    try {
      const comm = readFileSync(`/proc/${p}/comm`, 'utf8').trim();
      // Chromium rewrites its command line as one string of words.
      const args = readFileSync(`/proc/${p}/cmdline`, 'utf8').split(/[\0 ]/);
      out.push({ pid: p, role: roleOf(p === pid, comm, args), startTicks: stat(p).startTicks });
    } catch {
      return;
    }
    for (const c of children.get(p) ?? []) visit(c);
  };
  visit(pid);
  return out;
}

function roleOf(isMain, comm, args) {
  if (isMain) return 'ui';
  if (comm.startsWith('WebKitWebProces')) return 'web';
  if (comm.startsWith('WebKitNetworkPr')) return 'network';
  const type = args.find((a) => a.startsWith('--type='))?.slice('--type='.length);
  if (type === 'renderer' && !args.includes('--extension-process')) return 'web';
  if (type === 'gpu-process') return 'gpu';
  if (type === 'utility' && args.some((a) => a.includes('network.mojom.NetworkService'))) return 'network';
  return 'other';
}

/** When the first web (render) process started, in ms after the main process, at the clock tick's resolution. */
export function webProcessUpMs(pid) {
  const tree = processTree(pid);
  const main = tree.find((p) => p.role === 'ui');
  const web = tree.filter((p) => p.role === 'web').map((p) => p.startTicks);
  if (!main || web.length === 0) return null;
  return ((Math.min(...web) - main.startTicks) * 1000) / ticksPerSecond;
}

/** Resident and proportional memory of every process of the program, MiB. */
export function memoryOf(pid) {
  const byRole = {};
  for (const { pid: p, role } of processTree(pid)) {
    let text;
    try {
      text = readFileSync(`/proc/${p}/smaps_rollup`, 'utf8');
    } catch {
      continue;
    }
    const kib = (field) => Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(text)?.[1] ?? 0);
    const slot = (byRole[role] ??= { rss: 0, pss: 0, processes: 0 });
    slot.rss += kib('Rss') / 1024;
    slot.pss += kib('Pss') / 1024;
    slot.processes += 1;
  }
  const total = Object.values(byRole).reduce((t, r) => ({ rss: t.rss + r.rss, pss: t.pss + r.pss }), { rss: 0, pss: 0 });
  return { byRole, total };
}

export function median(values) {
  const s = [...values].sort((a, b) => a - b);
  const mid = Math.floor(s.length / 2);
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
}

/** "median (min–max)" of a list of milliseconds. */
export function spread(values) {
  if (values.length === 0) return '—';
  const s = [...values].sort((a, b) => a - b);
  return `${Math.round(median(s))} (${Math.round(s[0])}–${Math.round(s.at(-1))})`;
}

export { now, pause };
