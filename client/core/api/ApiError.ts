// The one failure type of every service call. `status` is 0 when no answer
// arrived; `code` is the service's code word or one of the client's own
// (`RESEAU`, `ARRETE`, `ERREUR`); `retryAfterMs` exists only on usable 429s.
export type ApiErrorInit = {
  status: number;
  code: string;
  retryAfterMs?: number | undefined;
  issues?: readonly FieldIssue[] | undefined;
};

/** One field a 400 answer refuses: its path in the body (`email`, `lines.2.label`) and why. */
export type FieldIssue = { path: string; message: string };

export const CLIENT_ERROR_CODES = {
  network: 'RESEAU',
  aborted: 'ARRETE',
  unknown: 'ERREUR',
} as const;

export class ApiError extends Error {
  readonly status: number;
  readonly code: string;
  readonly retryAfterMs?: number;
  /** The fields a refused body names (400 only); empty otherwise. */
  readonly issues: readonly FieldIssue[];

  constructor({ status, code, retryAfterMs, issues }: ApiErrorInit) {
    super(code);
    this.name = 'ApiError';
    this.status = status;
    this.code = code;
    if (retryAfterMs !== undefined) this.retryAfterMs = retryAfterMs;
    this.issues = issues ?? [];
  }
}

export function isApiError(value: unknown): value is ApiError {
  return value instanceof ApiError;
}

/**
 * The first message for each field a failure names, by path: what a form marks at its
 * fields. Anything but a refused body gives none.
 */
export function fieldIssues(error: unknown): Readonly<Record<string, string>> {
  const found: Record<string, string> = {};
  if (!isApiError(error)) return found;
  for (const { path, message } of error.issues) if (!Object.hasOwn(found, path)) found[path] = message;
  return found;
}
