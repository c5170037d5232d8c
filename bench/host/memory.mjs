// Memory of the desktop host beside the bare WebKitGTK shell and Chromium in app mode, at the
// home of a signed-in owner: resident (RSS) and proportional (PSS) memory of every process of
// each program (window, web, network and, for Chromium, GPU and helpers), 5 s after the home's
// first screen is painted. Each program starts on a profile that already holds the session, as
// an owner's next start does. The stand-in service listens where the interface is built to
// call it (port 3000 by default): bench/host/run.sh takes the host suite's lock around this.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  binaries, build, CONTENDERS, interfaceServer, launch, median, memoryOf, pause, profileFolder, removeFolder, root,
} from './contenders.mjs';

const runs = Number(process.env.MEMORY_RUNS ?? 3);
const serviceUrl = new URL(process.env.PELMAR_SERVICE_URL || JSON.parse(readFileSync(join(root, 'build-settings.json'), 'utf8')).serviceUrl);
const serviceBinary = join(build, 'bin/pelmar-service');

async function startService(origins) {
  const data = mkdtempSync(join(tmpdir(), 'pelmar-bench-service-'));
  const child = spawn(serviceBinary, [
    '--listen', `${serviceUrl.hostname}:${serviceUrl.port}`, '--data-dir', data, '--test-hooks',
    ...origins.flatMap((o) => ['--allow-origin', o]),
  ], { stdio: ['ignore', 'pipe', 'ignore'] });
  await new Promise((done, fail) => {
    child.stdout.on('data', (chunk) => String(chunk).includes('listening on') && done());
    child.once('exit', (code) => fail(new Error(`the service ended (${code}): is port ${serviceUrl.port} taken?`)));
  });
  const call = async (method, path, body) => {
    const res = await fetch(new URL(path, serviceUrl), {
      method, headers: { 'content-type': 'application/json' }, body: body && JSON.stringify(body),
    });
    if (!res.ok) throw new Error(`${method} ${path}: ${res.status}`);
    return res.status === 204 ? null : res.json();
  };
  await call('POST', '/_test/company/switches', { journey: 'SKIPPED' });
  return {
    async owner(name) {
      const email = `banc-${name}-${Date.now()}@example.fr`;
      await call('POST', '/auth/signup', { organizationName: `Banc ${name}`, displayName: 'Camille', email });
      const { text } = await call('GET', `/_test/mail/last?to=${encodeURIComponent(email)}`);
      return (await call('POST', '/auth/login/verify', { email, code: /\b(\d{6})\b/.exec(text)[1] })).token;
    },
    async stop() {
      child.kill();
      await new Promise((done) => child.once('exit', done));
      removeFolder(data);
    },
  };
}

/** Leaves the session in a WebKit program's web storage through a WebDriver, then closes it as the owner would. */
async function storeSession(kind, profile, token) {
  const port = 20000 + Math.floor(Math.random() * 20000);
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
    stdio: 'ignore',
    env: { ...process.env, XDG_DATA_HOME: join(profile, 'data'), XDG_CACHE_HOME: join(profile, 'cache'), XDG_CONFIG_HOME: join(profile, 'config') },
  });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) =>
    (await (await fetch(base + path, { method, headers: body ? { 'content-type': 'application/json' } : {}, body: body && JSON.stringify(body) })).json()).value;
  try {
    for (let i = 0; ; i++) {
      try {
        if ((await fetch(`${base}/status`)).ok) break;
      } catch {}
      if (i > 200) throw new Error('WebKitWebDriver did not start');
      await pause(50);
    }
    const { sessionId } = await call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: binaries[kind], args: [] } } },
    });
    await call('POST', `/session/${sessionId}/execute/sync`, { script: 'localStorage.setItem("pelmar.session", arguments[0])', args: [token] });
    await pause(1500); // the engine writes local storage to disk shortly after
    await call('DELETE', `/session/${sessionId}/window`).catch(() => {});
    await pause(1000);
    await call('DELETE', `/session/${sessionId}`).catch(() => {});
  } finally {
    driver.kill();
  }
}

const server = await interfaceServer();
const service = await startService(['pelmar://localhost', server.origin]);
const profiles = {};
const results = Object.fromEntries(CONTENDERS.map((k) => [k, []]));
try {
  for (const kind of CONTENDERS) {
    profiles[kind] = profileFolder(kind);
    const token = await service.owner(kind);
    if (kind === 'chromium') server.startWith(token);
    else await storeSession(kind, profiles[kind], token);
  }
  for (let round = 0; round < runs; round++) {
    for (const kind of CONTENDERS.map((_, i) => CONTENDERS[(i + round) % CONTENDERS.length])) {
      const run = launch(kind, profiles[kind], server);
      try {
        await run.painted();
        const screen = run.stages.get('first-screen')?.screen;
        if (screen !== 'accueil') throw new Error(`${kind} opened ${screen}, not the home`);
        await pause(5000);
        results[kind].push(memoryOf(run.pid));
      } finally {
        await run.stop();
      }
    }
  }
} finally {
  for (const folder of Object.values(profiles)) removeFolder(folder);
  await service.stop();
  await server.close();
}

console.log(`\nmemory at the home, signed in, 5 s after its first screen: median of ${runs} runs, MiB`);
const roles = ['ui', 'web', 'network', 'gpu', 'other'];
const mib = (v) => (v === undefined ? '—' : v.toFixed(0));
const pick = (kind, role, field) => {
  const values = results[kind].map((r) => (role === 'total' ? r.total[field] : r.byRole[role]?.[field])).filter((v) => v !== undefined);
  return values.length ? median(values) : undefined;
};
console.log(`${'process'.padEnd(12)}${CONTENDERS.map((k) => `${k} RSS / PSS`.padStart(22)).join('')}`);
for (const role of [...roles, 'total']) {
  console.log(`${role.padEnd(12)}${CONTENDERS.map((k) => `${mib(pick(k, role, 'rss'))} / ${mib(pick(k, role, 'pss'))}`.padStart(22)).join('')}`);
}
const pss = (k) => pick(k, 'total', 'pss');
const baseline = results.baseline ? `, host ÷ baseline ${(pss('host') / pss('baseline')).toFixed(2)}` : '';
console.log(`total PSS: host ÷ bare shell ${(pss('host') / pss('shell')).toFixed(2)}, host ÷ Chromium ${(pss('host') / pss('chromium')).toFixed(2)}${baseline}`);
