import { StoreFullError } from './errors';
import type { KeyedQueue } from './keyedQueue';
import { MAX_UNSYNCED_DRAFTS } from './limits';
import type { RawStore } from './rawStore';
import { isUnsyncedDraft, type QuoteDraft } from './records';

export type DraftChange = (stored: QuoteDraft | null) => QuoteDraft | null | Promise<QuoteDraft | null>;

/** Quote drafts kept on the device until the service has them. */
export class DraftsView {
  constructor(
    private readonly raw: RawStore,
    private readonly queue: KeyedQueue,
  ) {}

  /**
   * Stores a draft. `replaces` names a draft that this one takes the place of
   * (a conflict copy, a discarded draft kept as new): the caller deletes it
   * right after, so it does not count towards the limit.
   */
  put(draft: QuoteDraft, replaces?: string): Promise<void> {
    const key = draft.localDraftId;
    return this.queue.run(`drafts/${key}`, async () => {
      await this.admit(draft, replaces);
      await this.raw.put('drafts', key, draft);
    });
  }

  list(): Promise<QuoteDraft[]> {
    return this.raw.getAll<QuoteDraft>('drafts');
  }

  async get(localDraftId: string): Promise<QuoteDraft | null> {
    return (await this.raw.get<QuoteDraft>('drafts', localDraftId)) ?? null;
  }

  remove(localDraftId: string): Promise<void> {
    return this.queue.run(`drafts/${localDraftId}`, () => this.raw.delete('drafts', localDraftId));
  }

  /**
   * Read-modify-write of one draft. `change` may put another draft, never
   * touch its own key through a queued operation (that would wait forever).
   */
  modify(localDraftId: string, change: DraftChange): Promise<QuoteDraft | null> {
    return this.queue.run(`drafts/${localDraftId}`, async () => {
      const stored = (await this.raw.get<QuoteDraft>('drafts', localDraftId)) ?? null;
      const answer = await change(stored);
      if (answer === null) {
        if (stored) await this.raw.delete('drafts', localDraftId);
        return null;
      }
      const next: QuoteDraft = { ...answer, localDraftId };
      if (!stored) await this.admit(next);
      await this.raw.put('drafts', localDraftId, next);
      return next;
    });
  }

  private async admit(draft: QuoteDraft, replaces?: string): Promise<void> {
    if (!isUnsyncedDraft(draft)) return;
    const all = await this.raw.getAll<QuoteDraft>('drafts');
    if (all.some((stored) => stored.localDraftId === draft.localDraftId)) return;
    const unsynced = all.filter((d) => isUnsyncedDraft(d) && d.localDraftId !== replaces).length;
    if (unsynced >= MAX_UNSYNCED_DRAFTS) throw new StoreFullError('DRAFTS');
  }
}
