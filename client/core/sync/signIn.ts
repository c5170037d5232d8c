import { isApiError } from '../api/ApiError';
import { lockScope, purgeLockedScopes, ScopeLockedError, type StoreBacking, unlockScope } from '../store';
import { type OfflineSession, openOfflineSession } from './offlineSession';
import type { Me } from '../api/identity';
import type { StartupApi } from './sessionApi';

export type StartupDecision =
  | { kind: 'CONNEXION'; reason: 'SANS_SESSION' | 'SESSION_EXPIREE' | 'HORS_LIGNE_INCONNU' }
  | { kind: 'HORS_LIGNE'; me: Me | null; fetchedAt: number | null; session: OfflineSession }
  | { kind: 'EN_LIGNE'; me: Me; session: OfflineSession };

const ignore = (): void => undefined;

/** The organisation an identity's device data belongs to: only an owner's. */
export const scopeOrganization = (me: Me): string | null =>
  me.role === 'ADMIN' ? (me.organization?.id ?? null) : null;

/**
 * The sign-in has ended (a 401 anywhere): the session closes, the user's
 * cache goes and the drafts and captures wait, locked, for the same user.
 */
export async function endSignIn(backing: StoreBacking, session: OfflineSession | null, userId: string): Promise<void> {
  session?.close();
  await lockScope(backing, userId, Date.now()).catch(ignore);
  await backing.setCurrent(null).catch(ignore);
}

async function endCurrentSignIn(backing: StoreBacking): Promise<void> {
  const current = await backing.getCurrent().catch(() => null);
  if (current) await endSignIn(backing, null, current.userId);
}

/**
 * Opens (or keeps) the session of the user the service just named. The same
 * user keeps the open session; another user's is closed first.
 */
export async function startOnline(
  backing: StoreBacking,
  api: StartupApi,
  onSession: () => void,
  me: Me,
  open: OfflineSession | null,
  now: number,
): Promise<OfflineSession> {
  const userId = me.user.id;
  const organizationId = scopeOrganization(me);
  let session = open && !open.closed && open.userId === userId ? open : null;
  if (!session) {
    open?.close();
    const scope = await backing.getScope(userId).catch(() => null);
    if (scope?.lockedAt != null) await unlockScope(backing, userId);
    await backing.setCurrent({ userId, organizationId }).catch(ignore);
    session = await openOfflineSession(backing, userId, organizationId, api, onSession, () => api.me());
  }
  await session.store.cache.set('me', me, now).catch(ignore);
  return session;
}

export async function decideStartup(
  backing: StoreBacking,
  api: StartupApi,
  onSession: () => void,
  now: number,
): Promise<StartupDecision> {
  await purgeLockedScopes(backing, now).catch(ignore);
  if (!api.hasSession()) {
    await endCurrentSignIn(backing);
    return { kind: 'CONNEXION', reason: 'SANS_SESSION' };
  }
  let me: Me;
  try {
    me = await api.me();
  } catch (error) {
    if (isApiError(error) && error.status === 401) {
      await endCurrentSignIn(backing);
      return { kind: 'CONNEXION', reason: 'SESSION_EXPIREE' };
    }
    return startOffline(backing, api, onSession);
  }
  const session = await startOnline(backing, api, onSession, me, null, now);
  return { kind: 'EN_LIGNE', me, session };
}

async function startOffline(backing: StoreBacking, api: StartupApi, onSession: () => void): Promise<StartupDecision> {
  const current = await backing.getCurrent().catch(() => null);
  if (!current) return { kind: 'CONNEXION', reason: 'HORS_LIGNE_INCONNU' };
  let session: OfflineSession;
  try {
    session = await openOfflineSession(backing, current.userId, current.organizationId, api, onSession, () => api.me());
  } catch (error) {
    if (error instanceof ScopeLockedError) return { kind: 'CONNEXION', reason: 'SESSION_EXPIREE' };
    throw error;
  }
  const entry = await session.store.cache.get<Me>('me').catch(() => null);
  return { kind: 'HORS_LIGNE', me: entry?.value ?? null, fetchedAt: entry?.fetchedAt ?? null, session };
}
