// The public door of the interface core: screens import from here only.
export * from './api/ApiError';
export { ApiClient, type ApiClientSettings } from './api/ApiClient';
export * from './api/areas';
export type { JsonObject } from './api/answers';
export { correctedInstant } from './api/clock';
export { meSchema, adminIdentitySchema, fieldIdentitySchema, type Me, type Role } from './api/identity';
export { SESSION_KEY, TIMEOUTS, type TokenStorage } from './api/transport';
export * from './messages/errorMessage';
export * from './values';
export * from './platform';
export * from './pendingSaves';
export * from './buildSettings';
export * from './store';
export * from './sync';
