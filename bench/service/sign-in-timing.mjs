// Whether the sign-in answers' timing tells an address with an account from one without:
// 300 known and 300 unknown addresses, in a random order over one kept-alive connection,
// on the code request, the sign-up, and a wrong code. The medians should be within 10 %.
import { performance } from 'node:perf_hooks';

import { median, shuffled, startService } from './service.mjs';

const N = Number(process.env.PELMAR_BENCH_ADDRESSES ?? 300);
const service = await startService();
try {
  const known = Array.from({ length: N }, (_, i) => `compte${i}@exemple.fr`);
  const unknown = Array.from({ length: N }, (_, i) => `personne${i}@exemple.fr`);
  for (const email of known) {
    const r = await service.call('POST', '/auth/signup', { organizationName: 'Banc', displayName: 'Camille', email });
    if (r.status !== 204) throw new Error(`sign-up refused: ${r.status}`);
  }
  // Every address is used once per round, so no cap is reached (5 mails and 5 wrong codes per address).
  const round = async (label, send, expected, extra = []) => {
    const times = { known: [], unknown: [] };
    const calls = shuffled([...known.map((e) => ['known', e]), ...unknown.map((e) => ['unknown', e]), ...extra]);
    for (const [kind, email] of calls) {
      const t0 = performance.now();
      const r = await send(email);
      const ms = performance.now() - t0;
      if (r.status !== expected) throw new Error(`${label}: ${r.status} for ${email}`);
      if (times[kind]) times[kind].push(ms);
    }
    const k = median(times.known);
    const u = median(times.unknown);
    console.log(`${label.padEnd(34)} known ${k.toFixed(2)} ms, unknown ${u.toFixed(2)} ms, ratio ${(k / u).toFixed(2)}`);
  };
  await round('POST /auth/login/request', (email) => service.call('POST', '/auth/login/request', { email }), 204);
  await round('POST /auth/login/verify, wrong code', (email) =>
    service.call('POST', '/auth/login/verify', { email, code: '000000' }), 401);
  // A known address gets a code mail instead of a second account; an unknown one gets an account.
  await round('POST /auth/signup', (email) =>
    service.call('POST', '/auth/signup', { organizationName: 'Banc', displayName: 'Camille', email }), 204);
} finally {
  await service.stop();
}
