import { afterEach, describe, expect, it } from 'vitest';
import { MemoryBacking } from '../store';
import { type OfflineSession, openOfflineSession } from './offlineSession';
import { fail, owner, startupApi } from './testing/scriptedApi';
import { warmCache } from './warmCache';

type Service = ReturnType<typeof startupApi>;

let session: OfflineSession | null = null;
afterEach(() => session?.close());

const ids = (prefix: string, count: number) => Array.from({ length: count }, (_, i) => ({ id: `${prefix}-${i}` }));

async function warmed(setup: (service: Service) => void, role: 'ADMIN' | 'FIELD' = 'ADMIN') {
  const service = startupApi();
  setup(service);
  session = await openOfflineSession(
    new MemoryBacking(),
    'u-1',
    null,
    service.api,
    () => {},
    async () => {},
  );
  await warmCache(session, role === 'ADMIN' ? owner() : { ...owner(), role, user: { id: 'u-1', displayName: 'Sam' } });
  return { reads: service.reads, cache: session.store.cache };
}

describe('warmCache', () => {
  it('for an owner: the lists, the first 30 open missions and the first 20 draft quotes', async () => {
    const { reads, cache } = await warmed(({ api, reads }) => {
      api.missions = async (state) => (reads.push(`missions:${state}`), ids('m', 35));
      api.quotes = async () => (
        reads.push('quotes'),
        ids('q', 30).map((q, i) => ({ ...q, status: i % 3 === 0 ? 'SIGNE' : 'BROUILLON' }))
      );
      api.catalog = () => Promise.reject(fail(500, 'ERREUR'));
    });
    expect(reads.slice(0, 3).sort()).toEqual(['clients', 'quote-settings', 'vat']);
    expect(reads.filter((r) => r.startsWith('mission:'))).toEqual(ids('m', 30).map((m) => `mission:${m.id}`));
    const quoteReads = reads.filter((r) => r.startsWith('quote:'));
    expect(quoteReads).toHaveLength(20);
    expect(quoteReads).not.toContain('quote:q-0');
    expect(await cache.get('mission:m-29')).not.toBeNull();
    expect(await cache.get('mission:m-30')).toBeNull();
    expect(await cache.get('catalog')).toBeNull();
  });

  it("for a field worker: the worker's missions and each of them, one failure not stopping the rest", async () => {
    const { reads, cache } = await warmed(({ api, reads }) => {
      api.fieldMissions = async () => (reads.push('field-missions'), ids('f', 3));
      const one = api.fieldMission;
      api.fieldMission = (id) => (id === 'f-1' ? Promise.reject(fail(0, 'RESEAU')) : one(id));
    }, 'FIELD');
    expect(reads).toEqual(['field-missions', 'field-mission:f-0', 'field-mission:f-2']);
    expect(await cache.get('field-mission:f-2')).toEqual({ value: { id: 'f-2' }, fetchedAt: expect.any(Number) });
  });
});
