export { StoreFullError, StoreUnavailableError, ScopeLockedError, type StoreFullWhat } from './errors';
export type {
  CacheEntry,
  CurrentScope,
  DraftInput,
  DraftState,
  OutboxItem,
  OutboxKind,
  OutboxState,
  QuoteDraft,
  ScopeRecord,
} from './records';
export { isPendingItem, isUnsentItem, isUnsyncedDraft } from './records';
export type { RawStore, StoreName } from './rawStore';
export type { StoreBacking } from './storeBacking';
export { MAX_UNSENT_ITEMS, MAX_UNSYNCED_DRAFTS } from './limits';
export { LocalStore } from './localStore';
export type { OutboxView } from './outboxView';
export type { DraftsView, DraftChange } from './draftsView';
export type { CacheView } from './cacheView';
export { MemoryBacking } from './memoryBacking';
export { DeviceBacking, type DeviceBackingOptions } from './deviceBacking';
export { LOCKED_SCOPE_LIFETIME_MS, lockScope, openScope, purgeLockedScopes, unlockScope } from './scopes';
export { readThrough, type CacheHolder, type ReadThroughResult } from './readThrough';
