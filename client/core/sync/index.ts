export {
  classifyStatus,
  DEFAULT_PAUSE_MS,
  GIVEN_UP_CODE,
  MAX_ATTEMPTS,
  MIN_SCHEDULE_DELAY_MS,
  retryDelay,
  SYNC_LOCK_NAME,
  type FailureClass,
} from './failures';
export type { SyncApi } from './syncApi';
export type { CacheWarmingApi, SessionApi, StartupApi } from './sessionApi';
export { SyncEngine, type Outcome, type SyncEngineOptions } from './syncEngine';
export { CLOCK_OFFSET_KEY, openOfflineSession, type OfflineSession } from './offlineSession';
export { decideStartup, endSignIn, scopeOrganization, startOnline, type StartupDecision } from './signIn';
export { countUnsentWork, LOGOUT_DIALOG, logOutAndWipe, logoutWarningText } from './logout';
export { draftStatusText, keepAsNewDraft, saveDraftLocally, type LocalDraftFields } from './localDrafts';
export { retryStuckItem } from './stuckItems';
export { WARMED_DRAFT_QUOTES, WARMED_MISSIONS, warmCache } from './warmCache';
export { OnlineFlag } from './onlineFlag';
