import type { ApiClient } from '../api/ApiClient';

/**
 * The reads that fill the cache after an online start. The cache keeps each answer as
 * read; the warming itself only follows the identifiers of lists (and a quote's status).
 */
export type CacheWarmingApi = {
  clients(): Promise<unknown>;
  vatCategories(): Promise<unknown>;
  catalog(): Promise<unknown>;
  quoteSettings(): Promise<unknown>;
  missions(state: string): Promise<readonly { id: string }[]>;
  mission(missionId: string): Promise<unknown>;
  quotes(): Promise<readonly { id: string; status: string }[]>;
  quote(quoteId: string): Promise<unknown>;
  fieldMissions(): Promise<readonly { id: string }[]>;
  fieldMission(missionId: string): Promise<unknown>;
};

/** The service calls a user's offline session makes. */
export type SessionApi = Pick<ApiClient, 'sendReport' | 'syncQuote' | 'clockOffset'> &
  Partial<Pick<ApiClient, 'onReachable'>> &
  CacheWarmingApi;

/** The calls of start-up and sign-out besides those of the session. */
export type StartupApi = SessionApi & Pick<ApiClient, 'hasSession' | 'me' | 'logout'>;
