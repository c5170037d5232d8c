import { LocalStore } from './localStore';
import type { RawStore, StoreName } from './rawStore';
import type { CurrentScope, ScopeRecord } from './records';
import type { StoreBacking } from './storeBacking';

// Records go in and out as deep copies, made by the same structured clone as the
// device database's, so that no caller shares an object with the store, down to
// the lines of a draft, and what the device database refuses is refused here too.
const copy = <T>(value: T): T => structuredClone(value);

class MemoryRawStore implements RawStore {
  private readonly stores = new Map<StoreName, Map<string, unknown>>();

  private store(name: StoreName): Map<string, unknown> {
    let store = this.stores.get(name);
    if (!store) {
      store = new Map();
      this.stores.set(name, store);
    }
    return store;
  }

  async getAll<T>(name: StoreName): Promise<T[]> {
    return [...this.store(name).values()].map((value) => copy(value) as T);
  }

  async get<T>(name: StoreName, key: string): Promise<T | undefined> {
    const store = this.store(name);
    return store.has(key) ? (copy(store.get(key)) as T) : undefined;
  }

  async put(name: StoreName, key: string, value: unknown): Promise<void> {
    this.store(name).set(key, copy(value));
  }

  async delete(name: StoreName, key: string): Promise<void> {
    this.store(name).delete(key);
  }

  async clear(name: StoreName): Promise<void> {
    this.store(name).clear();
  }
}

/** The store kept in memory: used when the device database cannot be opened. */
export class MemoryBacking implements StoreBacking {
  private readonly users = new Map<string, LocalStore>();
  private readonly scopes = new Map<string, ScopeRecord>();
  private current: CurrentScope | null = null;

  async openRaw(userId: string): Promise<LocalStore> {
    let store = this.users.get(userId);
    if (!store) {
      store = new LocalStore(new MemoryRawStore());
      this.users.set(userId, store);
    }
    return store;
  }

  async wipe(userId: string): Promise<void> {
    this.users.delete(userId);
    this.scopes.delete(userId);
    if (this.current?.userId === userId) this.current = null;
  }

  async wipeAll(): Promise<void> {
    this.users.clear();
    this.scopes.clear();
    this.current = null;
  }

  async listScopes(): Promise<ScopeRecord[]> {
    return [...this.scopes.values()].map(copy);
  }

  async getScope(userId: string): Promise<ScopeRecord | null> {
    const record = this.scopes.get(userId);
    return record ? copy(record) : null;
  }

  async putScope(record: ScopeRecord): Promise<void> {
    this.scopes.set(record.userId, copy(record));
  }

  async getCurrent(): Promise<CurrentScope | null> {
    return this.current ? copy(this.current) : null;
  }

  async setCurrent(record: CurrentScope | null): Promise<void> {
    this.current = record ? copy(record) : null;
  }
}
