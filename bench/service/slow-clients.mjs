// Calls of GET /me while 200 connections send their request head one header line every
// 2 s (and reconnect once dropped), against the same calls with none open; then the time
// SIGTERM takes to end the service while they are still open.
import net from 'node:net';
import { performance } from 'node:perf_hooks';

import { median, percentile, startService } from './service.mjs';

const SLOW = Number(process.env.PELMAR_BENCH_SLOW ?? 200);
const CALLS = Number(process.env.PELMAR_BENCH_CALLS ?? 2000);

const service = await startService();
const email = 'banc@exemple.fr';
await service.call('POST', '/auth/signup', { organizationName: 'Banc', displayName: 'Camille', email });
const code = /\b(\d{6})\b/.exec((await service.call('GET', `/_test/mail/last?to=${email}`)).body.text)[1];
const { token } = (await service.call('POST', '/auth/login/verify', { email, code })).body;

const measure = async () => {
  const times = [];
  for (let i = 0; i < CALLS; i++) {
    const t0 = performance.now();
    const r = await service.call('GET', '/me', undefined, token);
    times.push(performance.now() - t0);
    if (r.status !== 200) throw new Error(`GET /me answered ${r.status}`);
  }
  return times;
};

const report = (label, times) =>
  console.log(
    `${label.padEnd(40)} median ${median(times).toFixed(2)} ms, p99 ${percentile(times, 99).toFixed(2)} ms, ` +
      `max ${Math.max(...times).toFixed(1)} ms`,
  );

let stopping = false;
const sockets = new Set();
const openSlow = () => {
  const s = net.connect(Number(service.url.port), service.url.hostname);
  s.on('error', () => {});
  s.on('close', () => {
    sockets.delete(s);
    if (!stopping) openSlow();
  });
  s.write('GET /me HTTP/1.1\r\nHost: x\r\n');
  sockets.add(s);
};

try {
  report('no slow connection', await measure());
  for (let i = 0; i < SLOW; i++) openSlow();
  let line = 0;
  const trickle = setInterval(() => {
    line++;
    for (const s of sockets) s.write(`X-Slow-${line}: a\r\n`);
  }, 2000);
  try {
    report(`${SLOW} slow connections open`, await measure());
  } catch (e) {
    console.log(`${SLOW} slow connections open`.padEnd(40), e.message);
  }

  const t0 = performance.now();
  service.child.kill('SIGTERM');
  const ended = await Promise.race([service.exited, new Promise((r) => setTimeout(() => r(null), 30_000))]);
  if (ended) {
    console.log(`SIGTERM with ${sockets.size} slow connections open: exit ${ended.code} after ${(performance.now() - t0).toFixed(0)} ms`);
  } else {
    console.log(`SIGTERM with ${sockets.size} slow connections open: still running after 30 s`);
    service.child.kill('SIGKILL');
  }
  stopping = true;
  clearInterval(trickle);
  for (const s of sockets) s.destroy();
} finally {
  stopping = true;
  await service.stop();
}
