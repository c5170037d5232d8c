// Key/value access to one database: a user's, or the registry of users.

export type UserStoreName = 'outbox' | 'drafts' | 'cache' | 'meta';
export type RegistryStoreName = 'scopes' | 'meta';
export type StoreName = UserStoreName | RegistryStoreName;

export const USER_STORES: readonly UserStoreName[] = ['outbox', 'drafts', 'cache', 'meta'];
export const REGISTRY_STORES: readonly RegistryStoreName[] = ['scopes', 'meta'];

export const REGISTRY_DATABASE = 'pelmar-scopes';
export const userDatabaseName = (userId: string): string => `pelmar-${userId}`;

/** Key of the registry's record naming the user opened at start without network. */
export const CURRENT_KEY = 'current';

export interface RawStore {
  getAll<T>(store: StoreName): Promise<T[]>;
  get<T>(store: StoreName, key: string): Promise<T | undefined>;
  put(store: StoreName, key: string, value: unknown): Promise<void>;
  delete(store: StoreName, key: string): Promise<void>;
  clear(store: StoreName): Promise<void>;
}
