import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { DeviceBacking } from './deviceBacking';
import { ScopeLockedError } from './errors';
import { MemoryBacking } from './memoryBacking';
import { LOCKED_SCOPE_LIFETIME_MS, lockScope, openScope, purgeLockedScopes, unlockScope } from './scopes';
import type { StoreBacking } from './storeBacking';
import { draft, item } from './testing/records';

const backings: [string, () => StoreBacking][] = [
  ['memory', () => new MemoryBacking()],
  ['device', () => new DeviceBacking({ indexedDB: new IDBFactory(), storage: undefined })],
];

describe.each(backings)('scopes on %s backing', (_name, makeBacking) => {
  const seeded = async (organizationId: string | null) => {
    const backing = makeBacking();
    const store = await openScope(backing, 'u-1', organizationId, 100);
    await store.drafts.put(draft('d'));
    await store.outbox.put(item('i'));
    await store.cache.set('me', { role: 'ADMIN' }, 100);
    return backing;
  };

  it('locking empties the cache only; a locked scope refuses to open until unlocked', async () => {
    const backing = await seeded('org-1');
    await lockScope(backing, 'u-1', 500);
    expect(await backing.getScope('u-1')).toEqual({
      userId: 'u-1',
      organizationId: 'org-1',
      lastOpenedAt: 100,
      lockedAt: 500,
    });
    await expect(openScope(backing, 'u-1', 'org-1', 600)).rejects.toBeInstanceOf(ScopeLockedError);
    await unlockScope(backing, 'u-1');
    const store = await openScope(backing, 'u-1', 'org-1', 700);
    expect(await store.drafts.get('d')).not.toBeNull();
    expect(await store.outbox.get('i')).not.toBeNull();
    expect(await store.cache.get('me')).toBeNull();
    expect((await backing.getScope('u-1'))?.lastOpenedAt).toBe(700);
  });

  it.each([
    ['another organisation wipes the former one', 'org-2', 'org-2', false],
    ['the same organisation keeps everything', 'org-1', 'org-1', true],
    ['no organisation keeps the former one', null, 'org-1', true],
  ])('opening for %s', async (_case, given, recorded, kept) => {
    const backing = await seeded('org-1');
    const store = await openScope(backing, 'u-1', given, 200);
    expect((await store.drafts.list()).length).toBe(kept ? 1 : 0);
    expect(await store.outbox.count()).toBe(kept ? 1 : 0);
    expect(await backing.getScope('u-1')).toMatchObject({ organizationId: recorded, lockedAt: null });
  });

  it('purges scopes locked more than 7 days ago, not exactly 7 days ago', async () => {
    const backing = makeBacking();
    const lockedAt = 1_000_000;
    for (const userId of ['exactly', 'older', 'open']) {
      const store = await openScope(backing, userId, null, 1);
      await store.drafts.put(draft(`${userId}-draft`));
    }
    await lockScope(backing, 'exactly', lockedAt + 1);
    await lockScope(backing, 'older', lockedAt);
    await backing.setCurrent({ userId: 'older', organizationId: null });
    await purgeLockedScopes(backing, lockedAt + 1 + LOCKED_SCOPE_LIFETIME_MS);
    expect((await backing.listScopes()).map((s) => s.userId).sort()).toEqual(['exactly', 'open']);
    expect(await backing.getCurrent()).toBeNull();
    expect(await (await backing.openRaw('older')).drafts.list()).toEqual([]);
    expect((await (await backing.openRaw('exactly')).drafts.list()).length).toBe(1);
  });

  it('wipeAll drops every user and the registry', async () => {
    const backing = await seeded('org-1');
    await backing.setCurrent({ userId: 'u-1', organizationId: 'org-1' });
    await backing.wipeAll();
    expect(await backing.listScopes()).toEqual([]);
    expect(await backing.getCurrent()).toBeNull();
    expect(await (await backing.openRaw('u-1')).drafts.list()).toEqual([]);
  });
});
