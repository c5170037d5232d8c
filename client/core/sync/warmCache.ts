import { readThrough } from '../store';
import type { OfflineSession } from './offlineSession';
import type { Me } from '../api/identity';

export const WARMED_MISSIONS = 30;
export const WARMED_DRAFT_QUOTES = 20;

const settle = (work: Promise<unknown>): Promise<void> =>
  work.then(
    () => undefined,
    () => undefined,
  );

/**
 * Fills the cache with what the user needs to keep working offline. Each read
 * may fail on its own; the others go on.
 */
export async function warmCache(session: OfflineSession, me: Me): Promise<void> {
  const { api } = session;
  const read = <T>(key: string, fetch: () => Promise<T>) => readThrough(session, key, fetch);

  if (me.role !== 'ADMIN') {
    const missions = await read('field-missions', () => api.fieldMissions()).catch(() => null);
    for (const mission of missions?.value ?? []) {
      await settle(read(`field-mission:${mission.id}`, () => api.fieldMission(mission.id)));
    }
    return;
  }

  await Promise.all([
    settle(read('clients', () => api.clients())),
    settle(read('vat', () => api.vatCategories())),
    settle(read('catalog', () => api.catalog())),
    settle(read('quote-settings', () => api.quoteSettings())),
  ]);
  const missions = await read('missions:OPEN', () => api.missions('OPEN')).catch(() => null);
  for (const mission of (missions?.value ?? []).slice(0, WARMED_MISSIONS)) {
    await settle(read(`mission:${mission.id}`, () => api.mission(mission.id)));
  }
  const quotes = await read('quotes', () => api.quotes()).catch(() => null);
  const drafts = (quotes?.value ?? []).filter((q) => q.status === 'BROUILLON').slice(0, WARMED_DRAFT_QUOTES);
  for (const quote of drafts) {
    await settle(read(`quote:${quote.id}`, () => api.quote(quote.id)));
  }
}
