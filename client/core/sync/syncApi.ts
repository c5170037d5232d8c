import type { ApiClient } from '../api/ApiClient';

/** The service calls the engine makes. */
export type SyncApi = Pick<ApiClient, 'sendReport' | 'syncQuote' | 'clockOffset'>;
