import { isApiError } from '../api/ApiError';

/** What a failed replay means for the record and the engine. */
export type FailureClass = 'SESSION' | 'PAUSE' | 'DEFINITIF' | 'REESSAYER';

const DEFINITIVE_STATUSES = new Set([400, 403, 404, 409, 410, 413, 415, 422]);

export function classifyStatus(status: number): FailureClass {
  if (status === 401) return 'SESSION';
  if (status === 429) return 'PAUSE';
  if (DEFINITIVE_STATUSES.has(status)) return 'DEFINITIF';
  return 'REESSAYER';
}

export const MAX_ATTEMPTS = 20;
export const GIVEN_UP_CODE = 'TOUJOURS_PAS_PARTI';
export const DEFAULT_PAUSE_MS = 60_000;
export const MIN_SCHEDULE_DELAY_MS = 30_000;
export const SYNC_LOCK_NAME = 'pelmar-sync';

const FIRST_DELAY_MS = 30_000;
const LONGEST_DELAY_MS = 300_000;

/** Back-off after the n-th failed attempt: 30 s doubling, at most 5 min. */
export function retryDelay(attempt: number): number {
  const n = Math.max(1, Math.trunc(Number.isFinite(attempt) ? attempt : 1));
  return n >= 5 ? LONGEST_DELAY_MS : FIRST_DELAY_MS * 2 ** (n - 1);
}

/** The code word and status of any failure; anything but an ApiError reads as no answer. */
export function describeFailure(error: unknown): { status: number; code: string; retryAfterMs?: number } {
  if (isApiError(error)) {
    return error.retryAfterMs === undefined
      ? { status: error.status, code: error.code }
      : { status: error.status, code: error.code, retryAfterMs: error.retryAfterMs };
  }
  return { status: 0, code: 'RESEAU' };
}

export const isConflict = (status: number, code: string): boolean =>
  status === 409 && (code === 'VERSION_PLUS_RECENTE' || code === 'PAS_UN_BROUILLON');
