import type { LocalStore, OutboxItem, QuoteDraft } from '../store';
import { withCrossWindowLock } from './crossWindowLock';
import {
  classifyStatus,
  DEFAULT_PAUSE_MS,
  describeFailure,
  GIVEN_UP_CODE,
  isConflict,
  MAX_ATTEMPTS,
  MIN_SCHEDULE_DELAY_MS,
  retryDelay,
  SYNC_LOCK_NAME,
} from './failures';
import { correctedInstant } from '../api/clock';
import type { SyncApi } from './syncApi';

export type SyncEngineOptions = {
  store: LocalStore;
  api: SyncApi;
  /** Called after each record changes. */
  onChange: () => void;
  /** Called when the service answers 401: the sign-in has ended. */
  onSession: () => void;
  isOnline?: () => boolean;
  now?: () => number;
  newId?: () => string;
  /** False disables every timer (passes then run only through `run`). */
  schedule?: boolean;
};

export type Outcome = 'SUITE' | 'STOP';

/** The bookkeeping of one failed attempt; null when the record keeps its fields. */
type FailureChange = {
  attempts?: number;
  nextTryAt?: number;
  problem: string;
  givenUp: boolean;
} | null;

const platformOnline = (): boolean => (globalThis as { navigator?: { onLine?: boolean } }).navigator?.onLine !== false;

/**
 * Replays the device's captures and drafts to the service, one record at a
 * time and one pass at a time, retrying with back-off and never losing an edit.
 */
export class SyncEngine {
  private readonly store: LocalStore;
  private readonly api: SyncApi;
  private readonly onChange: () => void;
  private readonly onSession: () => void;
  private readonly isOnline: () => boolean;
  private readonly now: () => number;
  private readonly newId: () => string;
  private readonly scheduling: boolean;

  private running: Promise<void> | null = null;
  private stopped = false;
  private pauseUntil = 0;
  private everythingDue = false;
  private kickedDuringPass = false;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private request: AbortController | null = null;

  constructor(options: SyncEngineOptions) {
    this.store = options.store;
    this.api = options.api;
    this.onChange = options.onChange;
    this.onSession = options.onSession;
    this.isOnline = options.isOnline ?? platformOnline;
    this.now = options.now ?? Date.now;
    this.newId = options.newId ?? (() => crypto.randomUUID());
    this.scheduling = options.schedule !== false;
  }

  /** One pass; while a pass is under way every call gets that same pass. */
  run(): Promise<void> {
    if (!this.running) {
      this.running = withCrossWindowLock(SYNC_LOCK_NAME, () => this.pass()).finally(async () => {
        this.running = null;
        await this.scheduleNext().catch(() => undefined);
      });
    }
    return this.running;
  }

  kick(): void {
    // A kick during a pass may concern a record the pass has already read:
    // it runs again right after instead of waiting for the next schedule.
    if (this.running) this.kickedDuringPass = true;
    this.setTimer(0);
  }

  /** Back online: the next pass treats every record as due. */
  resume(): void {
    this.everythingDue = true;
    this.kick();
  }

  stop(): void {
    this.stopped = true;
    this.request?.abort();
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private setTimer(delay: number): void {
    if (!this.scheduling || this.stopped) return;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = null;
      this.run().catch(() => undefined);
    }, delay);
  }

  private async scheduleNext(): Promise<void> {
    if (!this.scheduling || this.stopped) return;
    if (this.kickedDuringPass) {
      this.kickedDuringPass = false;
      this.setTimer(0);
      return;
    }
    const [items, drafts] = await Promise.all([this.store.outbox.list(), this.store.drafts.list()]);
    const waiting = [
      ...items.filter((i) => i.state === 'A_ENVOYER').map((i) => i.nextTryAt),
      ...drafts.filter(isToSave).map((d) => d.nextTryAt),
    ];
    if (waiting.length === 0 || this.stopped) return;
    const target = Math.max(this.pauseUntil, Math.min(...waiting));
    this.setTimer(Math.max(MIN_SCHEDULE_DELAY_MS, target - this.now()));
  }

  private async pass(): Promise<void> {
    this.kickedDuringPass = false;
    if (this.stopped || this.now() < this.pauseUntil || !this.isOnline()) return;
    const everythingDue = this.everythingDue;
    this.everythingDue = false;
    const startedAt = this.now();
    const due = (record: { nextTryAt: number }) => everythingDue || record.nextTryAt <= startedAt;

    for (const item of await this.store.outbox.list()) {
      if (item.state !== 'A_ENVOYER' || !due(item)) continue;
      if (this.stopped || (await this.sendItem(item)) === 'STOP') return;
    }

    const queue = (await this.store.drafts.list())
      .filter((d) => isToSave(d) && due(d))
      .sort((a, b) => a.editedAtLocal - b.editedAtLocal);
    // Conflict copies are appended while the loop runs, so that they are
    // created on the service within the same pass.
    const copies = new Set<string>();
    for (let i = 0; i < queue.length; i++) {
      if (this.stopped || (await this.saveDraft(queue[i]!, queue, copies)) === 'STOP') return;
    }
  }

  private async sendItem(read: OutboxItem): Promise<Outcome> {
    if (read.blob === null) return 'SUITE';
    const item = await this.store.outbox.update(read.id, { state: 'ENVOI' });
    if (!item || item.blob === null) return 'SUITE'; // deleted meanwhile
    try {
      await this.api.sendReport(
        item.missionId,
        {
          id: item.id,
          blob: item.blob,
          capturedAt: correctedInstant(item.capturedAtLocal, this.api.clockOffset()),
          durationMs: item.durationMs,
        },
        this.signal(),
      );
    } catch (error) {
      const { outcome, change } = this.failure(item, error);
      if (this.stopped) return 'STOP';
      await this.store.outbox.update(item.id, {
        ...(change && { attempts: change.attempts, nextTryAt: change.nextTryAt, problem: change.problem }),
        state: change?.givenUp ? 'PAS_ENVOYE' : 'A_ENVOYER',
      });
      this.onChange();
      return outcome;
    } finally {
      this.request = null;
    }
    await this.store.outbox.markSent(item.id, this.now());
    this.onChange();
    return 'SUITE';
  }

  private async saveDraft(sent: QuoteDraft, queue: QuoteDraft[], copies: Set<string>): Promise<Outcome> {
    let saved;
    try {
      saved = await this.api.syncQuote(
        {
          quoteId: sent.quoteId,
          localDraftId: sent.localDraftId,
          input: sent.input,
          editedAt: correctedInstant(sent.editedAtLocal, this.api.clockOffset()),
          baseEditedAt: sent.baseEditedAt,
        },
        this.signal(),
      );
    } catch (error) {
      return this.draftFailed(sent, error, queue, copies);
    } finally {
      this.request = null;
    }
    // A draft deleted while its request was on the wire stays deleted: the
    // engine only ever changes drafts that are still stored.
    await this.store.drafts.modify(sent.localDraftId, (stored) => {
      if (!stored) return null;
      const editedMeanwhile = stored.editedAtLocal !== sent.editedAtLocal;
      return {
        ...stored,
        quoteId: saved.id,
        baseEditedAt: saved.editedAt,
        attempts: 0,
        nextTryAt: 0,
        problem: stored.copyOf !== null ? stored.problem : null,
        dirty: editedMeanwhile,
        state: editedMeanwhile ? 'A_SYNCHRONISER' : 'SYNCHRONISE',
      };
    });
    this.onChange();
    return 'SUITE';
  }

  private async draftFailed(
    sent: QuoteDraft,
    error: unknown,
    queue: QuoteDraft[],
    copies: Set<string>,
  ): Promise<Outcome> {
    if (this.stopped) return 'STOP';
    const { status, code } = describeFailure(error);
    // A draft without quote id meets a conflict when its creation reached the
    // service but the answer was lost: it is copied like any other. A copy made
    // in this pass has an id the service has never seen, so a conflict on it
    // is final rather than copied again and again.
    if (isConflict(status, code) && !copies.has(sent.localDraftId)) {
      const made: QuoteDraft[] = [];
      await this.store.drafts.modify(sent.localDraftId, async (stored) => {
        if (!stored) return null;
        const copy: QuoteDraft = {
          ...stored,
          localDraftId: this.newId(),
          quoteId: null,
          baseEditedAt: null,
          // The quote it was copied from; when its id never reached the device,
          // the draft it was copied from, so that the editor still follows it.
          copyOf: stored.quoteId ?? stored.localDraftId,
          problem: code,
          dirty: true,
          state: 'A_SYNCHRONISER',
          attempts: 0,
          nextTryAt: 0,
        };
        // The copy is stored before the former draft goes.
        await this.store.drafts.put(copy, stored.localDraftId);
        made.push(copy);
        return null;
      });
      for (const copy of made) copies.add(copy.localDraftId);
      queue.push(...made);
      this.onChange();
      return 'SUITE';
    }
    // Attempts count on the draft as stored: an edit made during the request
    // has reset them.
    let verdict: { outcome: Outcome; change: FailureChange } | undefined;
    await this.store.drafts.modify(sent.localDraftId, (stored) => {
      if (!stored) return null;
      verdict = this.failure(stored, error);
      if (!verdict.change) return stored;
      const { givenUp, ...fields } = verdict.change;
      return { ...stored, ...fields, state: givenUp ? 'PAS_ENREGISTRE' : 'A_SYNCHRONISER' };
    });
    // A deleted draft changes nothing, but a 401 or 429 still applies.
    verdict ??= this.failure(sent, error);
    this.onChange();
    return verdict.outcome;
  }

  /** Classifies one failure; calls the session end or sets the pause as needed. */
  private failure(record: { attempts: number }, error: unknown): { outcome: Outcome; change: FailureChange } {
    if (this.stopped) return { outcome: 'STOP', change: null };
    const { status, code, retryAfterMs } = describeFailure(error);
    switch (classifyStatus(status)) {
      case 'SESSION':
        this.onSession();
        return { outcome: 'STOP', change: null };
      case 'PAUSE':
        this.pauseUntil = this.now() + (retryAfterMs || DEFAULT_PAUSE_MS);
        return { outcome: 'STOP', change: null };
      case 'DEFINITIF':
        return { outcome: 'SUITE', change: { problem: code, givenUp: true } };
      case 'REESSAYER': {
        const attempts = record.attempts + 1;
        if (attempts >= MAX_ATTEMPTS) {
          return { outcome: 'SUITE', change: { attempts, problem: GIVEN_UP_CODE, givenUp: true } };
        }
        return {
          outcome: 'SUITE',
          change: { attempts, nextTryAt: this.now() + retryDelay(attempts), problem: code, givenUp: false },
        };
      }
    }
  }

  private signal(): AbortSignal {
    this.request = new AbortController();
    return this.request.signal;
  }
}

const isToSave = (draft: QuoteDraft): boolean => draft.dirty && draft.state === 'A_SYNCHRONISER';
