// The one failure type of every service call. `status` is 0 when no answer
// arrived; `code` is the service's code word or one of the client's own
// (`RESEAU`, `ARRETE`, `ERREUR`); `retryAfterMs` exists only on usable 429s.
export type ApiErrorInit = {
  status: number;
  code: string;
  retryAfterMs?: number | undefined;
};

export const CLIENT_ERROR_CODES = {
  network: 'RESEAU',
  aborted: 'ARRETE',
  unknown: 'ERREUR',
} as const;

export class ApiError extends Error {
  readonly status: number;
  readonly code: string;
  readonly retryAfterMs?: number;

  constructor({ status, code, retryAfterMs }: ApiErrorInit) {
    super(code);
    this.name = 'ApiError';
    this.status = status;
    this.code = code;
    if (retryAfterMs !== undefined) this.retryAfterMs = retryAfterMs;
  }
}

export function isApiError(value: unknown): value is ApiError {
  return value instanceof ApiError;
}
