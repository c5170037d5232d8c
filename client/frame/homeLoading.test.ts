import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { ApiClient } from '../core';
import { gatherHome } from './homeLoading';

// A real loopback server stands in for the service; each case sets its answers.
let answers: Record<string, [number, unknown]> = {};
let server: Server;
let baseUrl = '';

beforeAll(async () => {
  server = createServer((req, res) => {
    const [status, body] = answers[req.url ?? ''] ?? [404, { error: 'INTROUVABLE' }];
    res.writeHead(status, { 'content-type': 'application/json' });
    res.end(JSON.stringify(body));
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  baseUrl = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});
afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

const memoryStorage = (entries: Record<string, string> = {}) => {
  const map = new Map(Object.entries(entries));
  return { getItem: (k: string) => map.get(k) ?? null, setItem: (k: string, v: string) => void map.set(k, v), removeItem: (k: string) => void map.delete(k) };
};

describe('home gathering', () => {
  it('falls back to nothing when no area answers', async () => {
    answers = {};
    const api = new ApiClient({ baseUrl, storage: memoryStorage() });
    expect(await gatherHome(api, memoryStorage())).toEqual({
      actionsToApprove: 0, budget: null, micro: null, toMatch: 0, toReview: 0, einvoiceConnected: null,
      newRequests: 0, refused: null, missingEmail: null, reports: null, home: null,
    });
  });

  it('reads each count and keeps only what the home shows', async () => {
    answers = {
      '/actions': [200, { toApprove: [{ id: 'a', status: 'PENDING_APPROVAL' }, { id: 'b', status: 'APPROVED' }, { id: 'c', status: 'PENDING_APPROVAL' }], failed: [{ id: 'd', status: 'FAILED' }] }],
      '/ai/budget': [200, { month: '2026-01', state: 'DEPASSE' }],
      '/bank/available': [200, { toMatchCount: 4 }],
      '/einvoice/status': [200, { state: 'A_RECONNECTER', toReview: 2 }],
      '/requests/count': [200, { nouvelles: 3 }],
      '/invoices': [200, { invoices: [
        { id: 'i1', state: 'EMISE', einvoice: { label: 'REFUSEE' } },
        { id: 'i2', state: 'ANNULEE_PAR_AVOIR', einvoice: { label: 'REJETEE' } },
        { id: 'i3', state: 'EMISE', einvoice: { label: 'REJETEE' } },
        { id: 'i4', state: 'EMISE', einvoice: null },
      ] }],
      '/reminders/missing-email': [200, { items: [{ clientId: 'c7' }, { clientId: 'c8' }] }],
      '/home': [200, { radarCandidates: [], briefing: false }],
    };
    const api = new ApiClient({ baseUrl, storage: memoryStorage() });
    const home = await gatherHome(api, memoryStorage());
    expect(home).toMatchObject({
      actionsToApprove: 2,
      budget: { month: '2026-01', state: 'DEPASSE' },
      toMatch: 4,
      toReview: 2,
      einvoiceConnected: true,
      newRequests: 3,
      refused: { labels: ['REFUSEE', 'REJETEE'], firstId: 'i1', ids: ['i1', 'i3'] },
      missingEmail: { count: 2, firstClientId: 'c7' },
      home: { radarCandidates: [], briefing: false },
    });
  });

  it.each([
    ['a normal budget is not shown', { month: '2026-01', state: 'NORMAL' }, {}, null],
    ['a dismissed card stays away', { month: '2026-01', state: 'ALERTE' }, { 'pelmar.budgetCard.2026-01.ALERTE': '1' }, null],
    ['a card dismissed in another state comes back', { month: '2026-01', state: 'DEPASSE' }, { 'pelmar.budgetCard.2026-01.ALERTE': '1' }, 'DEPASSE'],
  ] as const)('%s', async (_t, budget, stored, state) => {
    answers = { '/ai/budget': [200, budget] };
    const api = new ApiClient({ baseUrl, storage: memoryStorage() });
    const home = await gatherHome(api, memoryStorage(stored));
    expect(home.budget?.state ?? null).toBe(state);
  });
});
