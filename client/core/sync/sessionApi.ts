import type { SyncApi } from './syncApi';

/** What the device side needs of the answer of `me`. */
export type SignedInIdentity = {
  role: string;
  user: { id: string };
  organization?: { id?: string | undefined } | null | undefined;
};

/** The reads that fill the cache after an online start. */
export type CacheWarmingApi = {
  clients(): Promise<unknown>;
  vatCategories(): Promise<unknown>;
  catalog(): Promise<unknown>;
  quoteSettings(): Promise<unknown>;
  missions(state: string): Promise<readonly { id: string }[]>;
  mission(id: string): Promise<unknown>;
  quotes(): Promise<readonly { id: string; status: string }[]>;
  quote(id: string): Promise<unknown>;
  fieldMissions(): Promise<readonly { id: string }[]>;
  fieldMission(id: string): Promise<unknown>;
};

/** The service calls a user's offline session makes. */
export type SessionApi = SyncApi & CacheWarmingApi;

/** The calls of start-up and sign-out besides those of the session. */
export type StartupApi<M extends SignedInIdentity = SignedInIdentity> = SessionApi & {
  hasSession(): boolean;
  me(): Promise<M>;
  logout(): Promise<void>;
};
