import { useEffect, useRef, useState } from 'react';
import type { z } from 'zod';
import { readThrough, type OfflineSession } from '../../core';
import { useCall, useFrame } from '../../frame';

export type CachedRead<T> = { value: T | null; fetchedAt: number | null; error: string | null };

/**
 * A reading through the device cache under `key`: read again when the application's refresh
 * counter moves, and when the device or the service comes back while the cached copy is shown.
 * `key` names what is read: a new key drops what the former one showed.
 */
export function useCachedRead<T>(key: string, fetch: () => Promise<T>, contract: z.ZodType<T>): CachedRead<T> {
  const { frame, state, offline } = useFrame();
  const call = useCall('missions');
  const [shown, setShown] = useState<{ key: string; value: T; fetchedAt: number | null } | null>(null);
  const fromCache = useRef(false);
  // The key last asked: a late answer for a former one (the other tab) is dropped.
  const asked = useRef(key);
  // Back online, or out of the frame's offline mode (the service answers again), while a cached copy shows.
  const reconnected = !offline && fromCache.current ? 1 : 0;

  useEffect(() => {
    const session = state.session as OfflineSession | null;
    asked.current = key;
    call.setError(null);
    void call.read(() => readThrough(session, key, fetch, contract), {
      done: (answer) => {
        if (asked.current !== key) return;
        fromCache.current = answer.fromCache;
        setShown({ key, value: answer.value, fetchedAt: answer.fetchedAt });
      },
      failure: (failure) => (asked.current === key ? frame.core.errorMessage(failure, 'missions') : null),
    });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, state.session, state.refresh, reconnected]);

  const current = shown?.key === key ? shown : null;
  return { value: current?.value ?? null, fetchedAt: current?.fetchedAt ?? null, error: call.error };
}
