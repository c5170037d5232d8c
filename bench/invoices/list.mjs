// GET /invoices over 2 000 invoices of one organisation: 1 200 issued, 200 credit notes and 600
// drafts (priced on each reading), three lines each, 50 clients. Median and p95 of the time from
// sending the request to its answer's last byte, on one kept-alive connection, after warming up
// (the goal is under 25 ms); the time the caller then takes to parse that answer is shown apart.
import http from 'node:http';
import { performance } from 'node:perf_hooks';

import { median, percentile, startService } from '../service/service.mjs';

const ISSUED = Number(process.env.PELMAR_BENCH_ISSUED ?? 1200);
const CREDITED = Number(process.env.PELMAR_BENCH_CREDITED ?? 200);
const DRAFTS = Number(process.env.PELMAR_BENCH_DRAFTS ?? 600);
const READINGS = 100;

const must = (r, status, what) => {
  if (r.status !== status) throw new Error(`${what}: ${r.status} ${JSON.stringify(r.body)}`);
  return r.body;
};

const service = await startService();
try {
  const email = 'banc@exemple.fr';
  must(await service.call('POST', '/auth/signup', { organizationName: 'Banc', displayName: 'Camille', email }), 204, 'sign-up');
  const mail = must(await service.call('GET', `/_test/mail/last?to=${encodeURIComponent(email)}`), 200, 'mail');
  const code = /\b\d{6}\b/.exec(mail.text)[0];
  const token = must(await service.call('POST', '/auth/login/verify', { email, code }), 200, 'sign-in').token;
  const call = (method, path, body) => service.call(method, path, body, token);

  must(await call('PUT', '/company/identity', {
    siret: '73282932000074', legalName: 'Atelier Banc', addressLine1: '3 rue Haute', addressLine2: null,
    postalCode: '69003', city: 'Lyon', legalFormCode: '1000', nafCode: null, nafNomenclature: null, source: 'MANUAL',
  }), 204, 'identity');
  const answers = { territory: 'FR_METRO', isMicro: false, microActivity: null, cfpCategory: null, vlOption: null,
    activityStart: null, chargesVat: 'YES', declarationPeriod: null, secondMicroActivity: null };
  const preview = must(await call('POST', '/company/tax-settings/preview', answers), 200, 'preview');
  must(await call('POST', '/company/tax-settings', { answers, rates: preview.rates }), 204, 'taxes');
  const settings = must(await call('GET', '/invoice-settings'), 200, 'settings');
  for (const k of ['proposedVatNumber', 'counterStartOpen', 'counterYear']) delete settings[k];
  must(await call('PUT', '/invoice-settings', { ...settings, vatNumber: 'FR40732829320' }), 204, 'VAT number');

  const clients = [];
  for (let i = 0; i < 50; i++)
    clients.push(must(await call('POST', '/clients', { name: `Client ${i}`, addressLine1: '4 place du Marché',
      postalCode: '38000', city: 'Grenoble', kind: i % 2 ? 'PROFESSIONNEL' : 'PARTICULIER' }), 200, 'client').id);
  const body = (i) => ({
    clientId: clients[i % clients.length], site: null, operationDate: null, purchaseOrder: null, paymentDays: 30, note: null,
    lines: [
      { catalogItemId: null, label: 'Pose', unit: 'HEURE', qtyMilli: 1500 + i, unitPriceCents: 4000, vatCategory: 'NORMAL', nature: 'SERVICE' },
      { catalogItemId: null, label: 'Fournitures', unit: 'FORFAIT', qtyMilli: 1000, unitPriceCents: 999, vatCategory: 'REDUIT', nature: 'BIEN' },
      { catalogItemId: null, label: 'Déplacement', unit: 'FORFAIT', qtyMilli: 1000, unitPriceCents: 3000, vatCategory: 'INTERMEDIAIRE', nature: 'SERVICE' },
    ],
  });
  const seeding = performance.now();
  for (let i = 0; i < ISSUED; i++) {
    const draft = must(await call('POST', '/invoices', body(i)), 200, 'draft');
    const issued = must(await call('POST', `/invoices/${draft.id}/issue`,
      { updatedAt: draft.updatedAt, totalTtcCents: draft.totalTtcCents }), 200, 'issue');
    if (i < CREDITED) must(await call('POST', `/invoices/${issued.id}/credit-notes`, { mode: 'TOUT' }), 200, 'credit note');
  }
  for (let i = 0; i < DRAFTS; i++) must(await call('POST', '/invoices', body(i)), 200, 'draft');
  const seeded = performance.now() - seeding;

  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const read = () => new Promise((resolve, reject) => {
    const t0 = performance.now();
    const req = http.get({ host: service.url.hostname, port: service.url.port, path: '/invoices', agent,
      headers: { authorization: `Bearer ${token}` } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, ms: performance.now() - t0, text: Buffer.concat(chunks).toString() }));
    });
    req.on('error', reject);
  });
  const times = [];
  const parses = [];
  let count = 0;
  let bytes = 0;
  for (let i = 0; i < 20 + READINGS; i++) {
    const r = await read();
    if (r.status !== 200) throw new Error(`list: ${r.status}`);
    const t0 = performance.now();
    count = JSON.parse(r.text).invoices.length;
    const parsed = performance.now() - t0;
    bytes = r.text.length;
    if (i >= 20) {
      times.push(r.ms);
      parses.push(parsed);
    }
  }
  agent.destroy();
  console.log(`seeded ${count} invoices in ${(seeded / 1000).toFixed(1)} s`);
  console.log(`GET /invoices (${count} entries, ${(bytes / 1024).toFixed(0)} KiB): median ${median(times).toFixed(2)} ms, ` +
    `p95 ${percentile(times, 95).toFixed(2)} ms over ${READINGS} readings (goal: under 25 ms); ` +
    `parsing it then takes ${median(parses).toFixed(2)} ms`);
} finally {
  await service.stop();
}
