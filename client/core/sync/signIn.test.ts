import { IDBFactory } from 'fake-indexeddb';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DeviceBacking, lockScope, MemoryBacking, openScope, type StoreBacking } from '../store';
import { draft, item } from '../store/testing/records';
import { countUnsentWork, logOutAndWipe, logoutWarningText } from './logout';
import { CLOCK_OFFSET_KEY, type OfflineSession, openOfflineSession } from './offlineSession';
import { decideStartup, endSignIn, startOnline } from './signIn';
import { fail, owner, startupApi } from './testing/scriptedApi';

const NOW = Date.UTC(2026, 0, 10, 9, 0, 0);
const sessions: OfflineSession[] = [];
// Sessions opened by a test are closed after it, so that no engine timer outlives it.
const keep = <T>(decision: T): T => {
  const session = (decision as { session?: OfflineSession }).session;
  if (session) sessions.push(session);
  return decision;
};
const track = (session: OfflineSession): OfflineSession => (sessions.push(session), session);
afterEach(() => {
  for (const session of sessions.splice(0)) session.close();
});

/** A device where user u-1 of org-1 left a draft, a capture and a cached identity. */
async function knownDevice(backing: StoreBacking = new MemoryBacking()) {
  const store = await openScope(backing, 'u-1', 'org-1', NOW - 1000);
  await store.drafts.put(draft('d'));
  await store.outbox.put(item('i', { state: 'ENVOI' }));
  await store.cache.set('me', owner(), NOW - 500);
  await backing.setCurrent({ userId: 'u-1', organizationId: 'org-1' });
  return backing;
}

describe('decideStartup', () => {
  it('without a token locks the last user and asks to sign in', async () => {
    const backing = await knownDevice();
    const { api } = startupApi();
    api.token = false;
    expect(await decideStartup(backing, api, vi.fn(), NOW)).toEqual({ kind: 'CONNEXION', reason: 'SANS_SESSION' });
    expect((await backing.getScope('u-1'))?.lockedAt).not.toBeNull();
    expect(await backing.getCurrent()).toBeNull();
  });

  it('on a 401 locks the last user; the same user signing in again finds drafts and captures', async () => {
    const backing = await knownDevice();
    const { api } = startupApi();
    api.me = () => Promise.reject(fail(401, 'SESSION_EXPIREE'));
    expect(await decideStartup(backing, api, vi.fn(), NOW)).toEqual({ kind: 'CONNEXION', reason: 'SESSION_EXPIREE' });
    api.me = async () => owner();
    const online = keep(await decideStartup(backing, api, vi.fn(), NOW));
    expect(online).toMatchObject({ kind: 'EN_LIGNE', me: owner() });
    const store = online.kind === 'EN_LIGNE' ? online.session.store : null;
    expect(await store?.drafts.get('d')).not.toBeNull();
    expect(await store?.outbox.get('i')).toMatchObject({ state: 'A_ENVOYER' }); // recovered at open
    expect(await store?.cache.get('me')).toEqual({ value: owner(), fetchedAt: NOW });
    expect(await backing.getCurrent()).toEqual({ userId: 'u-1', organizationId: 'org-1' });
    expect((await backing.getScope('u-1'))?.lockedAt).toBeNull();
  });

  it('a sign-in of the same user for another organisation wipes the former data', async () => {
    const backing = await knownDevice();
    await lockScope(backing, 'u-1', NOW);
    const { api } = startupApi();
    api.me = async () => owner('u-1', 'org-2');
    const decision = keep(await decideStartup(backing, api, vi.fn(), NOW));
    expect(decision.kind === 'EN_LIGNE' && (await decision.session.store.drafts.list())).toEqual([]);
  });

  it('without an answer works offline on the last user with the cached identity', async () => {
    const backing = await knownDevice();
    const { api } = startupApi();
    api.me = () => Promise.reject(fail(0, 'RESEAU'));
    const decision = keep(await decideStartup(backing, api, vi.fn(), NOW));
    expect(decision).toMatchObject({ kind: 'HORS_LIGNE', me: owner(), fetchedAt: NOW - 500 });
  });

  it.each([
    ['no known user', async () => new MemoryBacking(), 'HORS_LIGNE_INCONNU'],
    [
      'a locked user',
      async () => {
        const backing = await knownDevice();
        await lockScope(backing, 'u-1', NOW);
        await backing.setCurrent({ userId: 'u-1', organizationId: 'org-1' });
        return backing;
      },
      'SESSION_EXPIREE',
    ],
  ] as const)('without an answer and %s asks to sign in', async (_case, makeBacking, reason) => {
    const { api } = startupApi();
    api.me = () => Promise.reject(fail(503, 'ERREUR'));
    expect(await decideStartup(await makeBacking(), api, vi.fn(), NOW)).toEqual({ kind: 'CONNEXION', reason });
  });

  it('purges users locked for more than 7 days first', async () => {
    const backing = await knownDevice();
    await lockScope(backing, 'gone', NOW - 7 * 86_400_000 - 1);
    const { api } = startupApi();
    keep(await decideStartup(backing, api, vi.fn(), NOW));
    expect((await backing.listScopes()).map((s) => s.userId)).toEqual(['u-1']);
  });
});

describe('offline session', () => {
  it('falls back to a volatile memory store when the device database cannot be opened', async () => {
    const { api } = startupApi();
    const backing = new DeviceBacking({ indexedDB: undefined, storage: undefined });
    const session = track(await openOfflineSession(backing, 'u-1', null, api, vi.fn(), vi.fn()));
    expect(session.volatile).toBe(true);
    await session.store.drafts.put(draft('d'));
    expect((await session.store.drafts.list()).length).toBe(1);
  });

  it('serves the cached clock offset until the transport measures one, then caches the new one', async () => {
    const backing = await knownDevice();
    await (await backing.openRaw('u-1')).cache.set(CLOCK_OFFSET_KEY, 1234, 1);
    const { api, sync } = startupApi();
    const session = track(await openOfflineSession(backing, 'u-1', 'org-1', api, vi.fn(), vi.fn()));
    expect(session.clockOffset()).toBe(1234);
    sync.offset = -600_000;
    expect(session.clockOffset()).toBe(-600_000);
    await vi.waitFor(async () => expect((await session.store.cache.get(CLOCK_OFFSET_KEY))?.value).toBe(-600_000));
  });

  it.each([
    ['the service answers', async () => owner(), false],
    ['the service is still away', () => Promise.reject(fail(0, 'RESEAU')), false],
    ['the sign-in has ended', () => Promise.reject(fail(401, 'SESSION_EXPIREE')), true],
  ] as const)('reconnecting when %s', async (_case, refresh, ended) => {
    const backing = await knownDevice();
    const { api, calls } = startupApi();
    const onSession = vi.fn();
    const session = track(await openOfflineSession(backing, 'u-1', 'org-1', api, onSession, refresh));
    await session.engine.run(); // the opening kick's pass sends both records
    await session.store.drafts.put(draft('later', { nextTryAt: Date.now() + 600_000 }));
    calls.length = 0;
    const heard = vi.fn();
    session.subscribe(heard);
    await session.reconnect();
    await session.engine.run();
    // Unless the sign-in ended, every record is due again, even one waiting for its back-off.
    expect(onSession).toHaveBeenCalledTimes(ended ? 1 : 0);
    expect(calls.length).toBe(ended ? 0 : 1);
    expect(heard).toHaveBeenCalledTimes(ended ? 0 : 1);
  });
});

describe('sign-in end and logout', () => {
  it('endSignIn closes the session, locks the user keeping drafts and clears the current user', async () => {
    const backing = await knownDevice();
    const { api } = startupApi();
    const session = await startOnline(backing, api, vi.fn(), owner(), null, NOW);
    await endSignIn(backing, session, 'u-1');
    expect(session.closed).toBe(true);
    expect(await backing.getCurrent()).toBeNull();
    const store = await backing.openRaw('u-1');
    expect(await store.cache.get('me')).toBeNull();
    expect(await store.drafts.get('d')).not.toBeNull();
  });

  it("startOnline keeps the open session of the same user and replaces another user's", async () => {
    const backing = new MemoryBacking();
    const { api } = startupApi();
    const first = await startOnline(backing, api, vi.fn(), owner('u-1'), null, NOW);
    expect(await startOnline(backing, api, vi.fn(), owner('u-1'), first, NOW)).toBe(first);
    const second = track(await startOnline(backing, api, vi.fn(), owner('u-2'), first, NOW));
    expect(first.closed).toBe(true);
    expect(second.userId).toBe('u-2');
  });

  it('counts what logging out would lose and words the warning', async () => {
    const store = await new MemoryBacking().openRaw('u-1');
    await store.outbox.put(item('unsent'));
    await store.outbox.put(item('sent', { state: 'ENVOYE', blob: null }));
    await store.drafts.put(draft('dirty'));
    await store.drafts.put(draft('given-up', { dirty: false, state: 'PAS_ENREGISTRE' }));
    await store.drafts.put(draft('clean', { dirty: false, state: 'SYNCHRONISE' }));
    expect(await countUnsentWork(store)).toBe(3);
    expect(logoutWarningText(1)).toBe('1 envoi pas encore parti. Si vous vous déconnectez, ils seront perdus.');
    expect(logoutWarningText(3)).toBe('3 envois pas encore partis. Si vous vous déconnectez, ils seront perdus.');
  });

  it('logOutAndWipe erases the user even when the service cannot be reached', async () => {
    const factory = new IDBFactory();
    const backing = await knownDevice(new DeviceBacking({ indexedDB: factory, storage: undefined }));
    const { api } = startupApi();
    api.logout = () => Promise.reject(fail(0, 'RESEAU'));
    const session = await startOnline(backing, api, vi.fn(), owner(), null, NOW);
    await logOutAndWipe(backing, api, session);
    expect(session.closed).toBe(true);
    expect(await backing.getCurrent()).toBeNull();
    expect(await backing.listScopes()).toEqual([]);
    expect((await factory.databases()).map((d) => d.name)).toEqual(['pelmar-scopes']);
  });
});
