import { StoreUnavailableError } from './errors';
import type { RawStore, StoreName } from './rawStore';

export const SCHEMA_VERSION = 1;

/**
 * Opens a database at the schema version, creating the missing object stores
 * (no key path, no generator, no index: every write names its key).
 * `onGone` runs when the connection closes itself, so the caller can forget it.
 */
export function openDatabase(
  factory: IDBFactory | undefined,
  name: string,
  stores: readonly string[],
  onGone: () => void,
): Promise<IDBDatabase> {
  if (!factory) return Promise.reject(new StoreUnavailableError());
  return new Promise((resolve, reject) => {
    let request: IDBOpenDBRequest;
    try {
      request = factory.open(name, SCHEMA_VERSION);
    } catch (error) {
      reject(new StoreUnavailableError(error));
      return;
    }
    let settled = false;
    request.onupgradeneeded = () => {
      const db = request.result;
      for (const store of stores) {
        if (!db.objectStoreNames.contains(store)) db.createObjectStore(store);
      }
    };
    request.onsuccess = () => {
      const db = request.result;
      if (settled) {
        // The open was reported blocked already; nobody holds this connection.
        db.close();
        return;
      }
      settled = true;
      db.onversionchange = () => {
        db.close();
        onGone();
      };
      db.onclose = onGone;
      resolve(db);
    };
    request.onerror = () => {
      settled = true;
      reject(new StoreUnavailableError(request.error));
    };
    request.onblocked = () => {
      settled = true;
      reject(new StoreUnavailableError(new Error('bloqué')));
    };
  });
}

/** Deletes a database; a blocked deletion completes once the other connections close. */
export function deleteDatabase(factory: IDBFactory | undefined, name: string): Promise<void> {
  if (!factory) return Promise.reject(new StoreUnavailableError());
  return new Promise((resolve, reject) => {
    const request = factory.deleteDatabase(name);
    request.onsuccess = () => resolve();
    request.onblocked = () => resolve();
    request.onerror = () => reject(request.error ?? new Error('suppression impossible'));
  });
}

/** Raw access over a connection: one transaction per operation. */
export class IndexedRawStore implements RawStore {
  constructor(private readonly connect: () => Promise<IDBDatabase>) {}

  getAll<T>(store: StoreName): Promise<T[]> {
    return this.read(store, (objects) => objects.getAll()) as Promise<T[]>;
  }

  get<T>(store: StoreName, key: string): Promise<T | undefined> {
    return this.read(store, (objects) => objects.get(key)) as Promise<T | undefined>;
  }

  put(store: StoreName, key: string, value: unknown): Promise<void> {
    return this.write(store, (objects) => objects.put(value, key));
  }

  delete(store: StoreName, key: string): Promise<void> {
    return this.write(store, (objects) => objects.delete(key));
  }

  clear(store: StoreName): Promise<void> {
    return this.write(store, (objects) => objects.clear());
  }

  private async read(store: StoreName, request: (objects: IDBObjectStore) => IDBRequest): Promise<unknown> {
    const db = await this.connect();
    return new Promise((resolve, reject) => {
      const tx = db.transaction(store, 'readonly');
      const req = request(tx.objectStore(store));
      req.onsuccess = () => resolve(req.result);
      tx.onerror = () => reject(tx.error ?? req.error);
      tx.onabort = () => reject(tx.error ?? new Error('transaction abandonnée'));
    });
  }

  // Resolves only once the transaction has committed: a write is never
  // reported as saved before it is on disk, and a failed one leaves the
  // earlier record in place.
  private async write(store: StoreName, request: (objects: IDBObjectStore) => IDBRequest): Promise<void> {
    const db = await this.connect();
    return new Promise((resolve, reject) => {
      const tx = db.transaction(store, 'readwrite');
      request(tx.objectStore(store));
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error ?? new Error('écriture impossible'));
      tx.onabort = () => reject(tx.error ?? new Error('transaction abandonnée'));
    });
  }
}
