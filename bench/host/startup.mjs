// Start-up of the desktop host beside the bare WebKitGTK shell and Chromium in app mode, in
// their real windows under one display: from the process start to the frame after the first
// screen (the sign-in screen of a signed-out profile) is painted, with the stages between.
// Rounds interleave the three, in an order that turns each round, after one warm-up round.
//   next start: each contender keeps its profile from run to run, as a user's next start does
//               (the engines' shader caches are then written);
//   first start: a new profile for every run.
// RUNS (default 10) rounds of each. Run it under a display: bench/host/run.sh provides one.
import { statSync } from 'node:fs';
import {
  CONTENDERS, interfaceServer, launch, median, profileFolder, releaseBinary, removeFolder, spread, webProcessUpMs,
} from './contenders.mjs';

const runs = Number(process.env.RUNS ?? 10);
const STAGES = [
  ['host-started', 'program running (main)'],
  ['gtk-ready', 'GTK set up'],
  ['window-shown', 'window and view created'],
  ['web-process-up', 'web process started (10 ms ticks)'],
  ['navigation-start', 'page asked for'],
  ['page-served', 'page served'],
  ['script-evaluated', 'script evaluated'],
  ['first-commit', 'first screen committed'],
  ['first-screen', 'first screen painted (end)'],
];

const server = await interfaceServer();
server.startWith(null);
let renderingLog = '';

async function once(kind, profile) {
  const run = launch(kind, profile, server);
  try {
    await run.painted();
    const out = { 'web-process-up': webProcessUpMs(run.pid) };
    for (const [name, { at, screen }] of run.stages) {
      out[name] = at - run.t0;
      if (name === 'first-screen' && screen !== 'connexion') throw new Error(`${kind} painted ${screen}, not the sign-in screen`);
    }
    if (kind === 'host') renderingLog = run.log().split('\n').find((l) => l.startsWith('Pelmar :')) ?? renderingLog;
    return out;
  } finally {
    await run.stop();
  }
}

async function series(label, kept) {
  const profiles = Object.fromEntries(CONTENDERS.map((k) => [k, profileFolder(k)]));
  const results = Object.fromEntries(CONTENDERS.map((k) => [k, []]));
  try {
    for (const kind of CONTENDERS) await once(kind, profiles[kind]); // warm-up, not counted
    for (let round = 0; round < runs; round++) {
      const order = CONTENDERS.map((_, i) => CONTENDERS[(i + round) % CONTENDERS.length]);
      for (const kind of order) {
        if (!kept) {
          removeFolder(profiles[kind]);
          profiles[kind] = profileFolder(kind);
        }
        results[kind].push(await once(kind, profiles[kind]));
      }
    }
  } finally {
    for (const folder of Object.values(profiles)) removeFolder(folder);
  }
  report(label, results);
  return results;
}

function report(label, results) {
  console.log(`\n${label}: ${runs} interleaved runs each, ms after the process start, median (min–max) at the end`);
  const cell = (kind, name) => {
    const values = results[kind].map((r) => r[name]).filter((v) => v !== undefined && v !== null);
    if (values.length === 0) return '—';
    return name === 'first-screen' ? spread(values) : String(Math.round(median(values)));
  };
  const width = 38;
  console.log(`${'stage'.padEnd(width)}${CONTENDERS.map((k) => k.padStart(18)).join('')}`);
  for (const [name, text] of STAGES) {
    console.log(`${text.padEnd(width)}${CONTENDERS.map((k) => cell(k, name).padStart(18)).join('')}`);
  }
  const end = (kind) => median(results[kind].map((r) => r['first-screen']));
  const baseline = results.baseline ? `, host ÷ baseline ${(end('host') / end('baseline')).toFixed(2)}` : '';
  console.log(`host ÷ bare shell ${(end('host') / end('shell')).toFixed(2)}, host ÷ Chromium ${(end('host') / end('chromium')).toFixed(2)}${baseline}`);
}

try {
  await series('next start (profile kept)', true);
  await series('first start (new profile each run)', false);
  console.log(`\nhost's drawing path: ${renderingLog || 'not logged'}`);
  console.log(`executable pelmar-desktop, interface embedded: ${(statSync(releaseBinary).size / 1048576).toFixed(2)} MiB`);
} finally {
  await server.close();
}
