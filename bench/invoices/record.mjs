// GET /invoices/{id} of one issued invoice with 200 lines, 50 payments (every fifth cancelled) and
// 10 credit notes, as the issued invoice's screen reads it after each change. Median and p95 of the
// time from sending the request to its answer's last byte, on one kept-alive connection, after
// warming up (the goal is under 5 ms).
import http from 'node:http';
import { performance } from 'node:perf_hooks';

import { median, percentile, startService } from '../service/service.mjs';
import { must, ownerReadyToInvoice } from './owner.mjs';

const LINES = 200;
const PAYMENTS = Number(process.env.PELMAR_BENCH_PAYMENTS ?? 50);
const CREDIT_NOTES = Number(process.env.PELMAR_BENCH_CREDIT_NOTES ?? 10);
const READINGS = Number(process.env.PELMAR_BENCH_READINGS ?? 200);

const service = await startService();
try {
  const { token, call } = await ownerReadyToInvoice(service);

  const client = must(await call('POST', '/clients', { name: 'Client', addressLine1: '4 place du Marché',
    postalCode: '38000', city: 'Grenoble', kind: 'PARTICULIER' }), 200, 'client').id;
  const lines = [];
  for (let i = 0; i < LINES; i++)
    lines.push({ catalogItemId: null, label: `Pose, pièce ${i + 1}`, unit: 'HEURE', qtyMilli: 2000 + i,
      unitPriceCents: 4000 + i, vatCategory: i % 3 ? 'NORMAL' : 'REDUIT', nature: 'SERVICE' });
  const draft = must(await call('POST', '/invoices', { clientId: client, site: null, operationDate: null,
    purchaseOrder: null, paymentDays: 30, note: null, lines }), 200, 'draft');
  const invoice = must(await call('POST', `/invoices/${draft.id}/issue`,
    { updatedAt: draft.updatedAt, totalTtcCents: draft.totalTtcCents }), 200, 'issue');
  for (let i = 0; i < CREDIT_NOTES; i++)
    must(await call('POST', `/invoices/${invoice.id}/credit-notes`, { mode: 'LIGNES', reason: null,
      lines: [{ lineId: invoice.lines[i].id, qtyMilli: 1000, backToStock: false }] }), 200, 'credit note');
  for (let i = 0; i < PAYMENTS; i++) {
    const paid = must(await call('POST', `/invoices/${invoice.id}/payments`,
      { paidOn: '2026-03-14', method: 'VIREMENT', amountCents: 1000 + i }), 200, 'payment');
    if (i % 5 === 4)
      must(await call('POST', `/invoices/${invoice.id}/payments/${paid.payments.at(-1).id}/cancel`, {}), 200, 'cancel');
  }

  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const read = () => new Promise((resolve, reject) => {
    const t0 = performance.now();
    const req = http.get({ host: service.url.hostname, port: service.url.port, path: `/invoices/${invoice.id}`, agent,
      headers: { authorization: `Bearer ${token}` } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, ms: performance.now() - t0, text: Buffer.concat(chunks).toString() }));
    });
    req.on('error', reject);
  });
  const times = [];
  let record = null;
  let bytes = 0;
  for (let i = 0; i < 20 + READINGS; i++) {
    const r = await read();
    if (r.status !== 200) throw new Error(`record: ${r.status}`);
    if (i >= 20) times.push(r.ms);
    record ??= JSON.parse(r.text);
    bytes = r.text.length;
  }
  agent.destroy();
  console.log(`GET /invoices/{id} (${record.lines.length} lines, ${record.payments.length} payments, ` +
    `${record.creditNotes.length} credit notes, ${(bytes / 1024).toFixed(0)} KiB): median ${median(times).toFixed(2)} ms, ` +
    `p95 ${percentile(times, 95).toFixed(2)} ms over ${READINGS} readings (goal: under 5 ms)`);
} finally {
  await service.stop();
}
