// A micro-entrepreneur's year of 5 000 receipts (about 14 a day, from 1 January to 21 December):
// median and p95 of GET /micro/receipts (goal under 50 ms), GET /micro/declaration and
// GET /micro/thresholds (goal under 20 ms each), from sending the request to its answer's last
// byte on one kept-alive connection after warming up, and the year's book as a PDF (goal under 2 s).
import http from 'node:http';
import { performance } from 'node:perf_hooks';

import { median, percentile, startService } from '../service/service.mjs';
import { must, ownerWithTaxes } from '../invoices/owner.mjs';

const ENTRIES = Number(process.env.PELMAR_BENCH_ENTRIES ?? 5000);
const READINGS = 50;

// Goods and craft services, quarterly, the income tax paid with the contributions, under the franchise.
const microOwner = (service) =>
  ownerWithTaxes(service, 'banc-micro@exemple.fr', { territory: 'FR_METRO', isMicro: true, microActivity: 'VENTE',
    cfpCategory: 'COMMERCANT', vlOption: true, activityStart: null, chargesVat: 'NO', declarationPeriod: 'TRIMESTRIELLE',
    secondMicroActivity: 'SERVICES_BIC' });

const service = await startService();
try {
  must(await service.call('POST', '/_test/clock', { now: '2026-12-21T09:00:00.000Z' }), 200, 'clock');
  const { token, call } = await microOwner(service);
  const seeding = performance.now();
  for (let i = 0; i < ENTRIES; i++) {
    const day = new Date(Date.UTC(2026, 0, 1) + Math.floor((i * 354) / ENTRIES) * 86_400_000).toISOString().slice(0, 10);
    must(await call('POST', '/micro/receipts', {
      kind: 'RECETTE', receivedOn: day, amountCents: 1_000 + (i % 97) * 13, method: 'ESPECES',
      nature: i % 3 ? 'SERVICE' : 'BIEN', clientLabel: `Client ${i % 50}`, invoiceId: null, reference: `Ticket ${i}`, vatBp: null,
    }), 204, 'receipt');
  }
  const seeded = performance.now() - seeding;

  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const read = (path) => new Promise((resolve, reject) => {
    const t0 = performance.now();
    const req = http.get({ host: service.url.hostname, port: service.url.port, path, agent,
      headers: { authorization: `Bearer ${token}` } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, ms: performance.now() - t0, bytes: Buffer.concat(chunks).length }));
    });
    req.on('error', reject);
  });
  const measure = async (path, readings = READINGS, warm = 10) => {
    const times = [];
    let bytes = 0;
    for (let i = 0; i < warm + readings; i++) {
      const r = await read(path);
      if (r.status !== 200) throw new Error(`${path}: ${r.status}`);
      if (i >= warm) times.push(r.ms);
      bytes = r.bytes;
    }
    return { median: median(times), p95: percentile(times, 95), bytes };
  };
  const show = (what, m) =>
    console.log(`${what}: median ${m.median.toFixed(1)} ms, p95 ${m.p95.toFixed(1)} ms (${(m.bytes / 1024).toFixed(0)} KiB)`);
  console.log(`books: ${ENTRIES} entries seeded in ${(seeded / 1000).toFixed(1)} s`);
  show('GET /micro/receipts?year=2026', await measure('/micro/receipts?year=2026'));
  show('GET /micro/declaration (the running quarter)', await measure('/micro/declaration'));
  show('GET /micro/declaration?period=2026-07-01', await measure('/micro/declaration?period=2026-07-01'));
  show('GET /micro/thresholds', await measure('/micro/thresholds'));
  show('GET /micro/receipts/export.pdf?year=2026', await measure('/micro/receipts/export.pdf?year=2026', 5, 1));
  show('GET /micro/receipts/export.csv?year=2026', await measure('/micro/receipts/export.csv?year=2026', 10, 2));
} finally {
  await service.stop();
}
