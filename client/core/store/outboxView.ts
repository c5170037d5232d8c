import { StoreFullError } from './errors';
import type { KeyedQueue } from './keyedQueue';
import { MAX_UNSENT_ITEMS } from './limits';
import type { RawStore } from './rawStore';
import { isPendingItem, isUnsentItem, type OutboxItem } from './records';

/** Field captures waiting for (or done with) their upload. */
export class OutboxView {
  constructor(
    private readonly raw: RawStore,
    private readonly queue: KeyedQueue,
  ) {}

  async put(item: OutboxItem): Promise<void> {
    const all = await this.raw.getAll<OutboxItem>('outbox');
    const exists = all.some((stored) => stored.id === item.id);
    if (!exists && isUnsentItem(item) && all.filter(isUnsentItem).length >= MAX_UNSENT_ITEMS) {
      throw new StoreFullError('OUTBOX');
    }
    await this.raw.put('outbox', item.id, item);
  }

  /** Oldest capture first; equal times ordered by id so the order is stable. */
  async list(): Promise<OutboxItem[]> {
    const all = await this.raw.getAll<OutboxItem>('outbox');
    return all.sort((a, b) => a.capturedAtLocal - b.capturedAtLocal || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  }

  async get(id: string): Promise<OutboxItem | null> {
    return (await this.raw.get<OutboxItem>('outbox', id)) ?? null;
  }

  update(id: string, patch: Partial<OutboxItem>): Promise<OutboxItem | null> {
    return this.queue.run(`outbox/${id}`, async () => {
      const stored = await this.raw.get<OutboxItem>('outbox', id);
      if (!stored) return null;
      const merged: OutboxItem = { ...stored, ...patch, id };
      await this.raw.put('outbox', id, merged);
      return merged;
    });
  }

  remove(id: string): Promise<void> {
    return this.raw.delete('outbox', id);
  }

  async count(): Promise<number> {
    return (await this.raw.getAll<OutboxItem>('outbox')).length;
  }

  async countUnsent(): Promise<number> {
    return (await this.raw.getAll<OutboxItem>('outbox')).filter(isUnsentItem).length;
  }

  async countPending(): Promise<number> {
    return (await this.raw.getAll<OutboxItem>('outbox')).filter(isPendingItem).length;
  }

  /** The sent item stays listed, without its content. */
  markSent(id: string, at: number): Promise<OutboxItem | null> {
    return this.update(id, { state: 'ENVOYE', sentAt: at, blob: null, problem: null });
  }

  /** Captures cut short by a crash or a closed window go back in the queue. */
  async recover(): Promise<void> {
    const all = await this.raw.getAll<OutboxItem>('outbox');
    for (const item of all) {
      if (item.state === 'PROGRAMME' || item.state === 'ENVOI') {
        await this.update(item.id, { state: 'A_ENVOYER' });
      }
    }
  }
}
