import { ApiError } from '../../api/ApiError';
import type { ReportUpload } from '../../api/areas/fieldReports';
import type { QuoteSync, SyncedQuote } from '../../api/areas/quotes';
import type { Me } from '../../api/identity';
import type { StartupApi } from '../sessionApi';
import type { SyncApi } from '../syncApi';

/** An answer that comes only when the test releases it. */
export class Held {
  constructor(readonly hold: Promise<Answer>) {}
}

/** One answer of the service: a saved quote, an error answer, or a wait for release. */
export type Answer = SyncedQuote | ApiError | Held;

export type Call =
  | { kind: 'report'; missionId: string; report: ReportUpload; signal: AbortSignal | undefined }
  | { kind: 'quote'; draft: QuoteSync; signal: AbortSignal | undefined };

export const fail = (status: number, code: string, retryAfterMs?: number): ApiError =>
  new ApiError({ status, code, retryAfterMs });

/**
 * The service side of the engine's calls, answering from a script: each call
 * takes the next answer, and an empty script answers success.
 */
export function scriptedApi(answers: Answer[] = [], offset: number | null = null) {
  const calls: Call[] = [];
  let next = 1;
  const answer = async (signal: AbortSignal | undefined): Promise<SyncedQuote> => {
    let current: Answer | undefined = answers.shift();
    while (current instanceof Held) {
      const held: Promise<Answer> = current.hold;
      current = await new Promise<Answer>((resolve, reject) => {
        signal?.addEventListener('abort', () => reject(fail(0, 'ARRETE')));
        held.then(resolve);
      });
    }
    if (current instanceof ApiError) throw current;
    return current ?? { id: `q-${next++}`, editedAt: `2026-01-01T00:00:0${next}.000Z` };
  };
  const api: SyncApi & { offset: number | null } = {
    offset,
    async sendReport(missionId, report, signal) {
      calls.push({ kind: 'report', missionId, report, signal });
      await answer(signal);
    },
    syncQuote(draft, signal) {
      calls.push({ kind: 'quote', draft, signal });
      return answer(signal);
    },
    clockOffset() {
      return api.offset;
    },
  };
  return { api, calls, answers };
}

/** A deferred answer that the test releases when it likes. */
export function held(): { answer: Answer; release: (answer: Answer) => void } {
  let release!: (answer: Answer) => void;
  const hold = new Promise<Answer>((resolve) => (release = resolve));
  return { answer: new Held(hold), release };
}

export const owner = (userId = 'u-1', organizationId = 'org-1'): Me => ({
  role: 'ADMIN',
  user: { id: userId, displayName: 'Léa', email: 'lea@example.fr' },
  organization: { id: organizationId, name: 'Atelier', tradePack: null, timeZone: 'Europe/Paris' },
  serverTime: '2026-01-10T09:00:00.000Z',
});

/**
 * The calls of start-up, sign-out and cache warming, answering from plain
 * functions that a test replaces; the engine's calls come from the script.
 */
export function startupApi(answers: Answer[] = []) {
  const { api: sync, calls } = scriptedApi(answers);
  const reads: string[] = [];
  const read =
    <T>(name: string, value: T) =>
    async () => (reads.push(name), value);
  const api: StartupApi & { token: boolean } = {
    ...sync,
    clockOffset: () => sync.clockOffset(),
    token: true,
    me: async (): Promise<Me> => owner(),
    hasSession: () => api.token,
    logout: async () => {
      api.token = false;
    },
    clients: read('clients', [] as unknown[]),
    vatCategories: read('vat', [] as unknown),
    catalog: read('catalog', [] as unknown[]),
    quoteSettings: read('quote-settings', {} as unknown),
    missions: async (state: string) => (reads.push(`missions:${state}`), [] as { id: string }[]),
    mission: async (id: string) => (reads.push(`mission:${id}`), { id }),
    quotes: async () => (reads.push('quotes'), [] as { id: string; status: string }[]),
    quote: async (id: string) => (reads.push(`quote:${id}`), { id }),
    fieldMissions: async () => (reads.push('field-missions'), [] as { id: string }[]),
    fieldMission: async (id: string) => (reads.push(`field-mission:${id}`), { id }),
  };
  return { api, sync, calls, reads };
}
