import type { RawStore } from './rawStore';
import type { CacheEntry } from './records';

/** Last answers of a few reads, shown when the service cannot be reached. */
export class CacheView {
  constructor(private readonly raw: RawStore) {}

  async get<T = unknown>(key: string): Promise<CacheEntry<T> | null> {
    return (await this.raw.get<CacheEntry<T>>('cache', key)) ?? null;
  }

  set(key: string, value: unknown, fetchedAt: number): Promise<void> {
    const entry: CacheEntry = { value, fetchedAt };
    return this.raw.put('cache', key, entry);
  }

  clear(): Promise<void> {
    return this.raw.clear('cache');
  }
}
