import { deleteDatabase, IndexedRawStore, openDatabase } from './indexedDatabase';
import { StoreUnavailableError } from './errors';
import { LocalStore } from './localStore';
import { CURRENT_KEY, REGISTRY_DATABASE, REGISTRY_STORES, USER_STORES, userDatabaseName } from './rawStore';
import type { CurrentScope, ScopeRecord } from './records';
import type { StoreBacking } from './storeBacking';

type PersistentStorage = { persist?: () => Promise<boolean> };

export type DeviceBackingOptions = {
  /** The indexed database of the platform; absent when it offers none. */
  indexedDB?: IDBFactory | undefined;
  /** The platform's storage manager, asked once to keep the data. */
  storage?: PersistentStorage | undefined;
};

const platformStorage = (): PersistentStorage | undefined =>
  (globalThis as { navigator?: { storage?: PersistentStorage } }).navigator?.storage;

/** The store kept in the web view's persistent indexed database. */
export class DeviceBacking implements StoreBacking {
  private readonly factory: IDBFactory | undefined;
  private readonly storage: PersistentStorage | undefined;
  // One pending-or-open connection per user, and one for the registry.
  private readonly connections = new Map<string, Promise<IDBDatabase>>();
  private registryConnection: Promise<IDBDatabase> | null = null;
  private readonly stores = new Map<string, LocalStore>();
  private persistenceAsked = false;
  private readonly registry: IndexedRawStore;

  constructor(options: DeviceBackingOptions = {}) {
    this.factory = 'indexedDB' in options ? options.indexedDB : globalThis.indexedDB;
    this.storage = 'storage' in options ? options.storage : platformStorage();
    this.registry = new IndexedRawStore((): Promise<IDBDatabase> => this.openRegistry());
  }

  async openRaw(userId: string): Promise<LocalStore> {
    this.askPersistence();
    await this.connection(userId);
    let store = this.stores.get(userId);
    if (!store) {
      const own: LocalStore = new LocalStore(
        new IndexedRawStore((): Promise<IDBDatabase> =>
          // A store handed out before a wipe must not bring the deleted
          // database back (a pass still running at logout, for instance).
          this.stores.get(userId) === own ? this.connection(userId) : Promise.reject(new StoreUnavailableError()),
        ),
      );
      store = own;
      this.stores.set(userId, own);
    }
    return store;
  }

  async wipe(userId: string): Promise<void> {
    await this.dropDatabase(userId);
    await this.registry.delete('scopes', userId);
    const current = await this.registry.get<CurrentScope>('meta', CURRENT_KEY);
    if (current?.userId === userId) await this.registry.delete('meta', CURRENT_KEY);
  }

  async wipeAll(): Promise<void> {
    const scopes = await this.listScopes().catch(() => [] as ScopeRecord[]);
    for (const scope of scopes) await this.dropDatabase(scope.userId);
    await this.registry.clear('scopes');
    await this.registry.clear('meta');
  }

  listScopes(): Promise<ScopeRecord[]> {
    return this.registry.getAll<ScopeRecord>('scopes');
  }

  async getScope(userId: string): Promise<ScopeRecord | null> {
    return (await this.registry.get<ScopeRecord>('scopes', userId)) ?? null;
  }

  putScope(record: ScopeRecord): Promise<void> {
    return this.registry.put('scopes', record.userId, record);
  }

  async getCurrent(): Promise<CurrentScope | null> {
    return (await this.registry.get<CurrentScope>('meta', CURRENT_KEY)) ?? null;
  }

  setCurrent(record: CurrentScope | null): Promise<void> {
    return record ? this.registry.put('meta', CURRENT_KEY, record) : this.registry.delete('meta', CURRENT_KEY);
  }

  private connection(userId: string): Promise<IDBDatabase> {
    let pending = this.connections.get(userId);
    if (!pending) {
      const attempt = openDatabase(this.factory, userDatabaseName(userId), USER_STORES, () => {
        if (this.connections.get(userId) === attempt) this.connections.delete(userId);
      });
      pending = attempt;
      this.connections.set(userId, attempt);
      // A failed open is forgotten so that the next call tries again.
      attempt.catch(() => {
        if (this.connections.get(userId) === attempt) this.connections.delete(userId);
      });
    }
    return pending;
  }

  private openRegistry(): Promise<IDBDatabase> {
    if (!this.registryConnection) {
      const attempt = openDatabase(this.factory, REGISTRY_DATABASE, REGISTRY_STORES, () => {
        if (this.registryConnection === attempt) this.registryConnection = null;
      });
      this.registryConnection = attempt;
      attempt.catch(() => {
        if (this.registryConnection === attempt) this.registryConnection = null;
      });
    }
    return this.registryConnection;
  }

  private async dropDatabase(userId: string): Promise<void> {
    const pending = this.connections.get(userId);
    this.connections.delete(userId);
    this.stores.delete(userId);
    if (pending) {
      const db = await pending.catch(() => null);
      db?.close();
    }
    await deleteDatabase(this.factory, userDatabaseName(userId));
  }

  // Asked once, never awaited: the web view may lack the request (WebKitGTK
  // does) or refuse it, and the store works the same without it.
  private askPersistence(): void {
    if (this.persistenceAsked) return;
    this.persistenceAsked = true;
    try {
      void this.storage?.persist?.().catch(() => undefined);
    } catch {
      /* no persistence on this platform */
    }
  }
}
