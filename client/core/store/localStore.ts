import { CacheView } from './cacheView';
import { DraftsView } from './draftsView';
import { KeyedQueue } from './keyedQueue';
import { OutboxView } from './outboxView';
import type { RawStore } from './rawStore';

/** One user's device store: the outbox, the drafts and the cache. */
export class LocalStore {
  readonly outbox: OutboxView;
  readonly drafts: DraftsView;
  readonly cache: CacheView;

  constructor(raw: RawStore) {
    const queue = new KeyedQueue();
    this.outbox = new OutboxView(raw, queue);
    this.drafts = new DraftsView(raw, queue);
    this.cache = new CacheView(raw);
  }
}
