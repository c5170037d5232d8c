import { isApiError } from '../api/ApiError';
import { type LocalStore, MemoryBacking, openScope, ScopeLockedError, type StoreBacking } from '../store';
import type { SessionApi } from './sessionApi';
import { platformWindow, type PlatformEvents } from './platformEvents';
import { SyncEngine } from './syncEngine';

export const CLOCK_OFFSET_KEY = 'clock-offset';

export type OfflineSession = {
  readonly userId: string;
  readonly store: LocalStore;
  readonly engine: SyncEngine;
  /** True when the device database failed and the data lasts only while the program runs. */
  readonly volatile: boolean;
  readonly api: SessionApi;
  readonly closed: boolean;
  subscribe(listener: () => void): () => void;
  notify(): void;
  reconnect(): Promise<void>;
  close(): void;
  /** Service time minus device time, live from the transport or last cached; null when never known. */
  clockOffset(): number | null;
};

type VisibleDocument = PlatformEvents & { visibilityState?: string };

const platformDocument = (): VisibleDocument | undefined => (globalThis as { document?: VisibleDocument }).document;

export async function openOfflineSession(
  backing: StoreBacking,
  userId: string,
  organizationId: string | null,
  api: SessionApi,
  onSession: () => void,
  refresh: () => Promise<unknown>,
): Promise<OfflineSession> {
  let store: LocalStore;
  let volatile = false;
  try {
    store = await openScope(backing, userId, organizationId, Date.now());
    await store.outbox.recover();
  } catch (error) {
    if (error instanceof ScopeLockedError) throw error;
    volatile = true;
    store = await openScope(new MemoryBacking(), userId, organizationId, Date.now());
  }
  const cached = await store.cache.get<number>(CLOCK_OFFSET_KEY).catch(() => null);
  let knownOffset: number | null = typeof cached?.value === 'number' ? cached.value : null;

  const listeners = new Set<() => void>();
  let closed = false;

  const clockOffset = (): number | null => {
    const live = api.clockOffset();
    if (live === null) return knownOffset;
    if (live !== knownOffset) {
      knownOffset = live;
      store.cache.set(CLOCK_OFFSET_KEY, live, Date.now()).catch(() => undefined);
    }
    return live;
  };
  clockOffset();

  const notify = (): void => {
    for (const listener of [...listeners]) listener();
  };

  const engine = new SyncEngine({
    store,
    api: {
      sendReport: (missionId, report, signal) => api.sendReport(missionId, report, signal),
      syncQuote: (draft, signal) => api.syncQuote(draft, signal),
      clockOffset,
    },
    onChange: notify,
    onSession,
  });

  const reconnect = async (): Promise<void> => {
    try {
      await refresh();
    } catch (error) {
      if (isApiError(error) && error.status === 401) {
        onSession();
        return;
      }
    }
    clockOffset();
    if (!closed) engine.resume();
  };

  const onOnline = (): void => void reconnect();
  // Any answer of the service after it was out of reach (the frame's periodic check, a screen's
  // reading): what waits in the outbox goes at once instead of after its back-off.
  const stopReachable = api.onReachable?.(() => {
    if (!closed) engine.resume();
  });
  const onVisibility = (): void => {
    if (platformDocument()?.visibilityState === 'visible') engine.kick();
  };
  const win = platformWindow();
  const doc = platformDocument();
  win?.addEventListener('online', onOnline);
  doc?.addEventListener('visibilitychange', onVisibility);

  const session: OfflineSession = {
    userId,
    store,
    engine,
    volatile,
    api,
    get closed() {
      return closed;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    notify,
    reconnect,
    close() {
      closed = true;
      engine.stop();
      listeners.clear();
      stopReachable?.();
      win?.removeEventListener('online', onOnline);
      doc?.removeEventListener('visibilitychange', onVisibility);
    },
    clockOffset,
  };
  engine.kick();
  return session;
}
