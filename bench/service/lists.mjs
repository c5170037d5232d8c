// The two long lists of the service, `GET /quotes` and `GET /clients?summary=1`, for an
// organisation of 2 000 clients and 2 000 quotes seeded through the service's own routes:
// drafts with and without lines, some signed, accepted or refused. Each list is timed alone
// (sequential calls on one connection), then under 16 connections with wrk.
// Usage: node bench/service/lists.mjs   (PELMAR_BENCH_RECORDS, PELMAR_BENCH_SECONDS, PELMAR_BENCH_SIGNED)
import { execFileSync } from 'node:child_process';
import { performance } from 'node:perf_hooks';

import { median, ownerWithIdentity, percentile, startService } from './service.mjs';

const RECORDS = Number(process.env.PELMAR_BENCH_RECORDS ?? 2000);
const SIGNED = Number(process.env.PELMAR_BENCH_SIGNED ?? 200);
const SECONDS = Number(process.env.PELMAR_BENCH_SECONDS ?? 10);
const CALLS = 100;

const service = await startService();
const ok = async (method, path, body, token, status = 200) => {
  const r = await service.call(method, path, body, token);
  if (r.status !== status) throw new Error(`${method} ${path} answered ${r.status} ${JSON.stringify(r.body)}`);
  return r.body;
};

// A company that charges VAT, ready to sign: identity, confirmed rates, a signature.
const token = await ownerWithIdentity(service, 'banc@exemple.fr');
const answers = {
  territory: 'FR_METRO', isMicro: false, microActivity: null, cfpCategory: null, vlOption: null,
  activityStart: null, chargesVat: 'YES', declarationPeriod: null, secondMicroActivity: null,
};
const preview = await ok('POST', '/company/tax-settings/preview', answers, token);
await ok('POST', '/company/tax-settings', { answers, rates: preview.rates }, token, 204);
await ok('PUT', '/company/signature', {
  imagePngBase64:
    'iVBORw0KGgoAAAANSUhEUgAAADwAAAAYCAYAAACmwZ5SAAAAKklEQVR42u3PQQ0AQAjEQHSsf5+cieMDM0kFtAoAAGYk6U0ZPj8MAMAnD6Psyu3WMO+DAAAAAElFTkSuQmCC',
  source: 'DRAWN',
}, token, 204);

const t0 = performance.now();
const clients = [];
for (let i = 0; i < RECORDS; i++)
  clients.push((await ok('POST', '/clients', { name: `Client ${i}`, city: 'Lyon', postalCode: '69003' }, token)).id);

const categories = ['NORMAL', 'INTERMEDIAIRE', 'REDUIT'];
const lines = (n, seed) =>
  Array.from({ length: n }, (_, k) => ({
    catalogItemId: null, label: `Ligne ${k}`, unit: 'HEURE', qtyMilli: 1000 + ((seed * 7 + k) % 5) * 500,
    unitPriceCents: 1000 + ((seed * 13 + k * 31) % 9000), vatCategory: categories[(seed + k) % 3],
  }));
const hex = (n) => n.toString(16).padStart(12, '0');
const ids = [];
for (let i = 0; i < RECORDS; i++) {
  const quote = await ok('POST', '/quotes', {
    clientId: clients[i % clients.length], site: null, note: null, validityDays: 30, depositBp: i % 4 ? null : 3000,
    lines: lines(i % 10 === 0 ? 0 : 5 + (i % 11), i), editedAt: '2026-12-21T08:00:00.000Z', baseEditedAt: null,
    localDraftId: `6f1c1f55-2a49-4c1a-9d59-${hex(i)}`,
  }, token);
  ids.push(quote);
}
// Some signed, a few of those accepted or refused.
let signed = 0;
for (const quote of ids) {
  if (signed === SIGNED) break;
  if (quote.lines.length === 0) continue;
  await ok('POST', `/quotes/${quote.id}/sign`, { updatedAt: quote.updatedAt, totalTtcCents: quote.totalTtcCents }, token);
  if (signed % 5 === 1) await ok('POST', `/quotes/${quote.id}/accept`, {}, token);
  if (signed % 5 === 2) await ok('POST', `/quotes/${quote.id}/refuse`, {}, token);
  signed++;
}
const seeding = (performance.now() - t0) / 1000;

const lists = [['/quotes', 'quotes'], ['/clients?summary=1', 'clients']];
const results = [];
try {
  // Every list alone first: the kept-alive connection of these calls would not outlive the wrk runs.
  for (const [path, field] of lists) {
    const first = await ok('GET', path, undefined, token);
    if (first[field].length !== RECORDS) throw new Error(`${path} lists ${first[field].length} records`);
    const times = [];
    for (let i = 0; i < CALLS; i++) {
      const t = performance.now();
      await ok('GET', path, undefined, token);
      times.push(performance.now() - t);
    }
    results.push({ path, median: median(times), p99alone: percentile(times, 99) });
  }
  for (const r of results) {
    const report = execFileSync('wrk', ['-t4', '-c16', `-d${SECONDS}s`, '--latency', '-H', `authorization: Bearer ${token}`,
      new URL(r.path, service.url).href], { encoding: 'utf8' });
    const pick = (re) => (re.exec(report) ?? [])[1];
    Object.assign(r, { rps: pick(/Requests\/sec:\s+(\S+)/), p50: pick(/^\s+50%\s+(\S+)/m), p99: pick(/^\s+99%\s+(\S+)/m),
      errors: pick(/Non-2xx or 3xx responses: (\d+)/) ?? '0' });
  }
} finally {
  await service.stop();
}

console.log(`${RECORDS} clients and ${RECORDS} quotes (${signed} signed), seeded in ${seeding.toFixed(1)} s`);
for (const r of results) {
  console.log(`GET ${r.path}`);
  console.log(`  alone (${CALLS} calls):  median ${r.median.toFixed(2)} ms, p99 ${r.p99alone.toFixed(2)} ms`);
  console.log(`  16 connections, ${SECONDS} s: ${r.rps} requests/s, p50 ${r.p50}, p99 ${r.p99}, non-2xx ${r.errors}`);
}
