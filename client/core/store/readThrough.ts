import type { z } from 'zod';
import { isApiError } from '../api/ApiError';
import type { LocalStore } from './localStore';

export type ReadThroughResult<T> = {
  value: T;
  /** When the cached answer was stored; null for a fresh answer. */
  fetchedAt: number | null;
  fromCache: boolean;
};

/** What a read through the cache needs of the user's session. */
export type CacheHolder = { readonly store: LocalStore };

/**
 * One service read that falls back to the last cached answer, but only when
 * the service gave no answer at all: a refusal is never hidden by old data.
 * With `contract`, the cached answer is read again by it: one kept by an older
 * version of the program that no longer fits counts as none.
 */
export async function readThrough<T>(
  session: CacheHolder | null,
  key: string,
  fetch: () => Promise<T>,
  contract?: z.ZodType<T>,
): Promise<ReadThroughResult<T>> {
  try {
    const value = await fetch();
    // The screen shows the answer at once; the device copy follows (a long list takes a
    // while to write, and a failed write only costs the offline fallback).
    if (session) void session.store.cache.set(key, value, Date.now()).catch(() => undefined);
    return { value, fetchedAt: null, fromCache: false };
  } catch (error) {
    if (!session || !isApiError(error) || error.status !== 0) throw error;
    const entry = await session.store.cache.get<unknown>(key).catch(() => null);
    if (!entry) throw error;
    if (!contract) return { value: entry.value as T, fetchedAt: entry.fetchedAt, fromCache: true };
    const read = contract.safeParse(entry.value);
    if (!read.success) throw error;
    return { value: read.data, fetchedAt: entry.fetchedAt, fromCache: true };
  }
}
