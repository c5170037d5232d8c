// The archive of a full folder (20 PDFs of 10 MiB, about 200 MiB) downloaded whole, and the
// service's memory meanwhile: its peak resident size during the download against what it held
// just before (the peak is reset first, through /proc/{pid}/clear_refs). Goal: within 32 MiB.
// Usage: node bench/folders/zip-memory.mjs   (PELMAR_SERVICE_BIN overrides the binary)
import { randomBytes } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import { performance } from 'node:perf_hooks';

import { ownerWithIdentity, startService } from '../service/service.mjs';

const FILES = 20;
const FILE_BYTES = 10_485_760 - 4_096;

const service = await startService();
const ok = async (method, path, body, token, status = 200) => {
  const r = await service.call(method, path, body, token);
  if (r.status !== status) throw new Error(`${method} ${path} answered ${r.status} ${JSON.stringify(r.body)}`);
  return r.body;
};
const mib = (kb) => (kb / 1024).toFixed(1);
const status = (key) =>
  Number(new RegExp(`^${key}:\\s+(\\d+)`, 'm').exec(readFileSync(`/proc/${service.child.pid}/status`, 'utf8'))[1]);

/** A one-page PDF padded to about `size` bytes by an unused stream of random bytes. */
function bigPdf(size) {
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>',
  ];
  let head = '%PDF-1.4\n';
  const offsets = [];
  for (const [i, body] of objects.entries()) {
    offsets.push(head.length);
    head += `${i + 1} 0 obj\n${body}\nendobj\n`;
  }
  offsets.push(head.length);
  const padding = size - head.length - 400;
  head += `4 0 obj\n<< /Length ${padding} >>\nstream\n`;
  const body = Buffer.concat([Buffer.from(head, 'latin1'), randomBytes(padding), Buffer.from('\nendstream\nendobj\n')]);
  let table = `xref\n0 5\n0000000000 65535 f \n`;
  for (const o of offsets) table += `${String(o).padStart(10, '0')} 00000 n \n`;
  table += `trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n${body.length}\n%%EOF\n`;
  return Buffer.concat([body, Buffer.from(table, 'latin1')]);
}

const token = await ownerWithIdentity(service, 'banc-dossier@exemple.fr');
const client = await ok('POST', '/clients', { name: 'Léa Martin', email: 'lea@exemple.fr' }, token);
const item = (n) => ({ label: `Plan ${n}`, instructions: '', accept: 'PDF', checks: ['LISIBLE'] });
const list = await ok('POST', '/piece-lists', { name: 'Plans', items: [item(1), item(2)], catalogItemIds: [] }, token);
const { id } = await ok('POST', '/folders', { clientId: client.id, listIds: [list.id] }, token);
await ok('POST', `/folders/${id}/link`, {}, token, 204);
const { url } = await ok('GET', `/folders/${id}/link`, undefined, token);
const { pieces } = await ok('GET', `/folders/${id}`, undefined, token);

for (let i = 0; i < FILES; i++) {
  const form = new FormData();
  form.append('file', new Blob([bigPdf(FILE_BYTES)], { type: 'application/pdf' }), `plan-${i}.pdf`);
  const res = await fetch(`${url}/pieces/${pieces[i % 2].id}`, { method: 'POST', body: form, redirect: 'manual' });
  if (res.status !== 303) throw new Error(`deposit ${i} answered ${res.status}`);
}

const before = status('VmRSS');
writeFileSync(`/proc/${service.child.pid}/clear_refs`, '5');
const t0 = performance.now();
const received = await new Promise((resolve, reject) => {
  const req = http.get(`${service.url.origin}/folders/${id}/zip`, { headers: { authorization: `Bearer ${token}` } }, (res) => {
    if (res.statusCode !== 200) reject(new Error(`zip answered ${res.statusCode}`));
    let n = 0;
    res.on('data', (chunk) => (n += chunk.length));
    res.on('end', () => resolve(n));
  });
  req.on('error', reject);
});
const seconds = (performance.now() - t0) / 1000;
const peak = status('VmHWM');

console.log(`folder archive: ${FILES} PDFs, ${(received / 1048576).toFixed(1)} MiB answered in ${seconds.toFixed(2)} s`);
console.log(`service RSS before: ${mib(before)} MiB, peak during: ${mib(peak)} MiB, growth: ${mib(peak - before)} MiB (goal 32)`);
await service.stop();
