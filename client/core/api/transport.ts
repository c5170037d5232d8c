import { isInstant } from '../values/calendar';
import { ApiError, CLIENT_ERROR_CODES, type FieldIssue } from './ApiError';
import { retryAfterMs } from './retryAfter';

// The wire to the service: one place for the token, the time-outs, the abort
// rules, the session end on 401 and the clock offset. Each request kind reads
// its answer inside the guarded exchange, so a time-out during a slow body
// still fails as no answer instead of returning a half-read body.

/** The part of the web view's local storage the session needs. */
export type TokenStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

export const SESSION_KEY = 'pelmar.session';

export const TIMEOUTS = {
  json: 120_000,
  download: 120_000,
  pdfUpload: 300_000,
  binaryUpload: 60_000,
} as const;

export type Bytes = Blob | ArrayBuffer | Uint8Array;

export type JsonOptions = {
  body?: unknown;
  timeoutMs?: number;
  signal?: AbortSignal | undefined;
  /** False for sign-out, which ends the session itself without telling the listeners. */
  endsSession?: boolean;
  /**
   * True for the sign-in routes (sign-up, code request and check, pairing): they go out
   * without the session token, so their 401 (a wrong or already used code) can never
   * end the session a first press has just opened.
   */
  withoutSession?: boolean;
};

export type UploadKind = 'pdf' | 'binary' | 'audio';

type Exchange = {
  method: string;
  path: string;
  headers: Record<string, string>;
  body?: BodyInit | undefined;
  timeoutMs: number | null;
  signal?: AbortSignal | undefined;
  withoutSession?: boolean | undefined;
};

type Answered<T> = { response: Response; token: string | null; value: T };

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

// An answer that is not JSON counts as an empty object.
function parseBody(text: string): unknown {
  if (text === '') return {};
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return {};
  }
}

function codeOf(body: unknown): string {
  return isObject(body) && Object.hasOwn(body, 'error') ? String(body.error) : CLIENT_ERROR_CODES.unknown;
}

// The refused fields of a 400 answer; an entry of another shape is left out.
function issuesOf(body: unknown): FieldIssue[] {
  if (!isObject(body) || !Array.isArray(body.issues)) return [];
  return body.issues.flatMap((i: unknown) =>
    isObject(i) && typeof i.path === 'string' && typeof i.message === 'string'
      ? [{ path: i.path, message: i.message }]
      : [],
  );
}

function asBody(bytes: Bytes): BodyInit {
  return bytes instanceof Uint8Array ? new Uint8Array(bytes) : bytes;
}

export type TransportSettings = {
  baseUrl: string;
  storage: TokenStorage;
  fetch?: typeof fetch;
  now?: () => number;
};

export class ServiceTransport {
  private readonly baseUrl: string;
  private readonly storage: TokenStorage;
  private readonly fetcher: typeof fetch;
  private readonly now: () => number;
  private readonly listeners: (() => void)[] = [];
  private readonly reachableListeners = new Set<() => void>();
  // The last exchange got no answer: the next one that gets any tells the listeners.
  private unanswered = false;
  private offset: number | null = null;

  constructor({ baseUrl, storage, fetch: fetcher, now }: TransportSettings) {
    this.baseUrl = baseUrl.replace(/\/+$/, '');
    this.storage = storage;
    this.fetcher = fetcher ?? ((input, init) => globalThis.fetch(input, init));
    this.now = now ?? Date.now;
  }

  token(): string | null {
    try {
      return this.storage.getItem(SESSION_KEY);
    } catch {
      return null;
    }
  }

  storeToken(token: string): void {
    this.storage.setItem(SESSION_KEY, token);
  }

  clearToken(): void {
    this.storage.removeItem(SESSION_KEY);
  }

  clockOffset(): number | null {
    return this.offset;
  }

  onUnauthorized(listener: () => void): () => void {
    const entry = (): void => listener();
    this.listeners.push(entry);
    return () => {
      const at = this.listeners.indexOf(entry);
      if (at >= 0) this.listeners.splice(at, 1);
    };
  }

  /**
   * Called when the service answers again after an exchange that got no answer (whatever
   * the status of that answer): the outbox waits out no back-off once the service is back.
   */
  onReachable(listener: () => void): () => void {
    this.reachableListeners.add(listener);
    return () => this.reachableListeners.delete(listener);
  }

  private answered(): void {
    if (!this.unanswered) return;
    this.unanswered = false;
    for (const listener of [...this.reachableListeners]) {
      try {
        listener();
      } catch {
        // A failing listener must not keep the others from hearing of it.
      }
    }
  }

  /** After a 401: ends the session only when it is still the one the request carried. */
  private endSession(sentToken: string | null): void {
    if (sentToken === null || this.token() !== sentToken) return;
    this.clearToken();
    for (const listener of [...this.listeners]) {
      try {
        listener();
      } catch (error) {
        // One failing listener must not keep the others from hearing of the session end.
        console.error(error);
      }
    }
  }

  private async exchange<T>(request: Exchange, read: (response: Response) => Promise<T>): Promise<Answered<T>> {
    const { signal } = request;
    if (signal?.aborted) throw new ApiError({ status: 0, code: CLIENT_ERROR_CODES.aborted });
    const token = request.withoutSession ? null : this.token();
    const headers = { ...request.headers };
    if (token !== null) headers.authorization = `Bearer ${token}`;
    const controller = new AbortController();
    const abort = (): void => controller.abort();
    signal?.addEventListener('abort', abort, { once: true });
    const timer = request.timeoutMs === null ? undefined : setTimeout(abort, request.timeoutMs);
    try {
      const response = await this.fetcher(this.baseUrl + request.path, {
        method: request.method,
        headers,
        body: request.body ?? null,
        signal: controller.signal,
      });
      const value = await read(response);
      this.answered();
      return { response, token, value };
    } catch {
      if (!signal?.aborted) this.unanswered = true;
      throw new ApiError({
        status: 0,
        code: signal?.aborted ? CLIENT_ERROR_CODES.aborted : CLIENT_ERROR_CODES.network,
      });
    } finally {
      clearTimeout(timer);
      signal?.removeEventListener('abort', abort);
    }
  }

  /** A JSON request: the parsed answer, or undefined for 204. */
  async json(method: string, path: string, options: JsonOptions = {}): Promise<unknown> {
    const hasBody = options.body !== undefined && method !== 'GET' && method !== 'DELETE';
    const { response, token, value } = await this.exchange(
      {
        method,
        path,
        headers: hasBody ? { 'content-type': 'application/json' } : {},
        body: hasBody ? JSON.stringify(options.body) : undefined,
        timeoutMs: options.timeoutMs ?? TIMEOUTS.json,
        signal: options.signal,
        withoutSession: options.withoutSession,
      },
      async (answer) => (answer.status === 204 ? undefined : parseBody(await answer.text())),
    );
    if (response.status === 401 && options.endsSession !== false) this.endSession(token);
    if (response.status === 204) return undefined;
    if (!response.ok) {
      throw new ApiError({
        status: response.status,
        code: codeOf(value),
        retryAfterMs: response.status === 429 ? retryAfterMs(response.headers.get('retry-after')) : undefined,
        issues: response.status === 400 ? issuesOf(value) : undefined,
      });
    }
    this.measureClock(value);
    return value;
  }

  private measureClock(body: unknown): void {
    if (!isObject(body) || typeof body.serverTime !== 'string' || !isInstant(body.serverTime)) return;
    this.offset = Date.parse(body.serverTime) - this.now();
  }

  /** A file download: the bytes with their media type, or null when the file does not exist (yet). */
  async download(path: string, timeoutMs: number = TIMEOUTS.download): Promise<Blob | null> {
    const { response, token, value } = await this.exchange(
      { method: 'GET', path, headers: {}, timeoutMs },
      async (answer) => {
        if (answer.ok) return answer.blob();
        await answer.body?.cancel();
        return null;
      },
    );
    if (response.status === 404 || response.status === 409) return null;
    if (response.status === 401) this.endSession(token);
    if (!response.ok || value === null) {
      throw new ApiError({ status: response.status, code: CLIENT_ERROR_CODES.unknown });
    }
    return value;
  }

  /**
   * An upload of raw bytes. PDF uploads are typed `application/pdf` whatever
   * the caller's headers, and cannot be aborted; binary uploads can, and report
   * `retry-after`; audio uploads have no time-out at all.
   */
  async upload(
    kind: UploadKind,
    path: string,
    bytes: Bytes,
    headers: Record<string, string> = {},
    signal?: AbortSignal,
  ): Promise<unknown> {
    const sent = kind === 'pdf' ? { ...headers, 'content-type': 'application/pdf' } : headers;
    const { response, token, value } = await this.exchange(
      {
        method: 'POST',
        path,
        headers: sent,
        body: asBody(bytes),
        timeoutMs: kind === 'pdf' ? TIMEOUTS.pdfUpload : kind === 'binary' ? TIMEOUTS.binaryUpload : null,
        signal: kind === 'binary' ? signal : undefined,
      },
      async (answer) => parseBody(await answer.text()),
    );
    if (response.status === 401) this.endSession(token);
    if (!response.ok) {
      const retry = kind === 'binary' && response.status === 429;
      throw new ApiError({
        status: response.status,
        code: codeOf(value),
        retryAfterMs: retry ? retryAfterMs(response.headers.get('retry-after')) : undefined,
      });
    }
    return value;
  }
}
