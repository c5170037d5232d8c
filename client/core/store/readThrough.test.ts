import { describe, expect, it, vi } from 'vitest';
import { z } from 'zod';
import { ApiError } from '../api/ApiError';
import { MemoryBacking } from './memoryBacking';
import { readThrough } from './readThrough';

const session = async (cached?: unknown) => {
  const store = await new MemoryBacking().openRaw('u-1');
  if (cached !== undefined) await store.cache.set('clients', cached, 1234);
  return { store };
};
const failing = (status: number, code: string) => () => Promise.reject(new ApiError({ status, code }));

describe('readThrough', () => {
  it('stores a fresh answer under its key', async () => {
    const s = await session();
    expect(await readThrough(s, 'clients', async () => ['a'])).toEqual({
      value: ['a'],
      fetchedAt: null,
      fromCache: false,
    });
    await expect.poll(async () => (await s.store.cache.get('clients'))?.value).toEqual(['a']);
  });

  it('gives the fresh answer without waiting for the device copy', async () => {
    const s = await session();
    // A write that never ends, as a long list on a slow device store feels.
    vi.spyOn(s.store.cache, 'set').mockReturnValue(new Promise<void>(() => undefined));
    expect(await readThrough(s, 'clients', async () => ['a'])).toMatchObject({ value: ['a'], fromCache: false });
  });

  it('falls back to the cached answer only when the service gave no answer', async () => {
    const s = await session(['old']);
    expect(await readThrough(s, 'clients', failing(0, 'RESEAU'))).toEqual({
      value: ['old'],
      fetchedAt: 1234,
      fromCache: true,
    });
  });

  it.each([
    ['a refusal with a cached answer', 400, 'INVALIDE', ['old']],
    ['a server error with a cached answer', 500, 'ERREUR', ['old']],
    ['no answer and nothing cached', 0, 'RESEAU', undefined],
  ])('reports the service failure for %s', async (_case, status, code, cached) => {
    const s = await session(cached);
    await expect(readThrough(s, 'clients', failing(status, code))).rejects.toMatchObject({ status, code });
  });

  // A cache written by an older version of the program may hold another shape.
  it.each([
    ['is read again by its contract', ['old'], { value: ['old'], fetchedAt: 1234, fromCache: true }],
    ['that no longer fits counts as none', [{ name: 'old' }], null],
  ])('a cached answer %s', async (_case, cached, expected) => {
    const s = await session(cached);
    const reading = readThrough(s, 'clients', failing(0, 'RESEAU') as () => Promise<string[]>, z.array(z.string()));
    if (expected) expect(await reading).toEqual(expected);
    else await expect(reading).rejects.toMatchObject({ status: 0, code: 'RESEAU' });
  });

  it('without a session neither stores nor falls back', async () => {
    await expect(readThrough(null, 'clients', failing(0, 'RESEAU'))).rejects.toMatchObject({ code: 'RESEAU' });
    expect(await readThrough(null, 'clients', async () => 1)).toMatchObject({ value: 1, fromCache: false });
  });
});
