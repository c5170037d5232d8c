import type { LocalStore } from './localStore';
import type { CurrentScope, ScopeRecord } from './records';

/** Where the per-user stores and the registry of users are kept. */
export interface StoreBacking {
  openRaw(userId: string): Promise<LocalStore>;
  wipe(userId: string): Promise<void>;
  wipeAll(): Promise<void>;
  listScopes(): Promise<ScopeRecord[]>;
  getScope(userId: string): Promise<ScopeRecord | null>;
  putScope(record: ScopeRecord): Promise<void>;
  getCurrent(): Promise<CurrentScope | null>;
  setCurrent(record: CurrentScope | null): Promise<void>;
}
