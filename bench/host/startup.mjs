// Start-up of the real desktop host: time from the process start to the page's first paint,
// the executable's size, and the peak memory of the host and its web processes.
// Runs under a display (scripts/bench.sh provides a virtual one), through WebKitWebDriver.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const root = resolve(import.meta.dirname, '../..');
const binary = join(root, process.env.BUILD ?? 'build', 'bin/pelmar-desktop-automation');
const release = join(root, process.env.BUILD ?? 'build', 'bin/pelmar-desktop');
const runs = Number(process.env.RUNS ?? 7);

const port = await new Promise((done) => {
  const s = createServer().listen(0, '127.0.0.1', () => {
    const { port } = s.address();
    s.close(() => done(port));
  });
});
const home = mkdtempSync(join(tmpdir(), 'pelmar-bench-'));
const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
  stdio: 'ignore',
  env: { ...process.env, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache') },
});
const base = `http://127.0.0.1:${port}`;
for (let i = 0; i < 100; i++) {
  try {
    if ((await fetch(`${base}/status`)).ok) break;
  } catch {}
  await new Promise((r) => setTimeout(r, 50));
}

async function call(method, path, body) {
  const res = await fetch(base + path, {
    method,
    headers: body ? { 'content-type': 'application/json' } : {},
    body: body ? JSON.stringify(body) : undefined,
  });
  return (await res.json()).value;
}

function descendants(pid) {
  const out = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const ppid = Number(readFileSync(`/proc/${entry}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
      if (ppid === pid) out.push(Number(entry), ...descendants(Number(entry)));
    } catch {}
  }
  return out;
}
const peakKiB = (pid) => Number(/VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);
const commOf = (pid) => readFileSync(`/proc/${pid}/comm`, 'utf8').trim();

const startups = [];
let memory = null;
for (let i = 0; i < runs; i++) {
  const t0 = Date.now();
  const session = await call('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: [] } } },
  });
  const id = session.sessionId;
  let paint = null;
  for (let tries = 0; paint === null; tries++) {
    if (tries > 500) throw new Error('the page never painted');
    paint = await call('POST', `/session/${id}/execute/sync`, {
      // The web view keeps no paint timing entries; the interface marks its first painted frame.
      script: `const p = performance.getEntriesByName('pelmar-first-paint')[0];
               return p ? performance.timeOrigin + p.startTime : null;`,
      args: [],
    });
    if (paint === null) await new Promise((r) => setTimeout(r, 20));
  }
  startups.push(paint - t0);
  if (i === runs - 1) {
    await new Promise((r) => setTimeout(r, 1000));
    const hosts = descendants(driver.pid);
    memory = hosts.map((pid) => ({ process: commOf(pid), peakMiB: +(peakKiB(pid) / 1024).toFixed(1) }));
  }
  await call('DELETE', `/session/${id}/window`).catch(() => {});
  await call('DELETE', `/session/${id}`);
}
driver.kill();
rmSync(home, { recursive: true, force: true });

startups.sort((a, b) => a - b);
const median = startups[Math.floor(startups.length / 2)];
console.log(JSON.stringify({
  runs,
  startToFirstPaintMs: { min: startups[0], median, max: startups.at(-1) },
  executableMiB: +(statSync(release).size / 1048576).toFixed(2),
  peakMemory: memory,
}, null, 2));
