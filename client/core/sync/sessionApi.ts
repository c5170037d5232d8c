import type { ApiClient } from '../api/ApiClient';

/** The reads that fill the cache after an online start. */
export type CacheWarmingApi = Pick<
  ApiClient,
  | 'clients'
  | 'vatCategories'
  | 'catalog'
  | 'quoteSettings'
  | 'missions'
  | 'mission'
  | 'quotes'
  | 'quote'
  | 'fieldMissions'
  | 'fieldMission'
>;

/** The service calls a user's offline session makes. */
export type SessionApi = Pick<ApiClient, 'sendReport' | 'syncQuote' | 'clockOffset'> & CacheWarmingApi;

/** The calls of start-up and sign-out besides those of the session. */
export type StartupApi = SessionApi & Pick<ApiClient, 'hasSession' | 'me' | 'logout'>;
