import { ScopeLockedError } from './errors';
import type { LocalStore } from './localStore';
import type { StoreBacking } from './storeBacking';

/** A scope locked for longer than this is wiped at the next start. */
export const LOCKED_SCOPE_LIFETIME_MS = 7 * 24 * 60 * 60 * 1000;

export async function openScope(
  backing: StoreBacking,
  userId: string,
  organizationId: string | null,
  now: number,
): Promise<LocalStore> {
  const record = await backing.getScope(userId);
  if (record?.lockedAt != null) throw new ScopeLockedError();
  // The user now works for another organisation: nothing of the former survives.
  if (record?.organizationId && organizationId && record.organizationId !== organizationId) {
    await backing.wipe(userId);
  }
  await backing.putScope({
    userId,
    organizationId: organizationId ?? record?.organizationId ?? null,
    lastOpenedAt: now,
    lockedAt: null,
  });
  return backing.openRaw(userId);
}

/** The sign-in ended: the cache goes, drafts and captures wait for the same user. */
export async function lockScope(backing: StoreBacking, userId: string, now: number): Promise<void> {
  const record = await backing.getScope(userId);
  const store = await backing.openRaw(userId);
  await store.cache.clear();
  await backing.putScope({
    userId,
    organizationId: record?.organizationId ?? null,
    lastOpenedAt: record?.lastOpenedAt ?? now,
    lockedAt: now,
  });
}

export async function unlockScope(backing: StoreBacking, userId: string): Promise<void> {
  const record = await backing.getScope(userId);
  if (record) await backing.putScope({ ...record, lockedAt: null });
}

export async function purgeLockedScopes(backing: StoreBacking, now: number): Promise<void> {
  for (const scope of await backing.listScopes()) {
    if (scope.lockedAt != null && now - scope.lockedAt > LOCKED_SCOPE_LIFETIME_MS) {
      await backing.wipe(scope.userId);
    }
  }
}
