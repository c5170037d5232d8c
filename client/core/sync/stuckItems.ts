import type { LocalStore } from '../store';
import { GIVEN_UP_CODE } from './failures';

/**
 * "Réessayer" on a capture given up after too many failed attempts. Captures
 * refused by the service for a reason of its own stay as they are.
 */
export async function retryStuckItem(store: LocalStore, id: string): Promise<boolean> {
  const item = await store.outbox.get(id);
  if (!item || item.state !== 'PAS_ENVOYE' || item.problem !== GIVEN_UP_CODE || item.blob === null) return false;
  const queued = await store.outbox.update(id, { state: 'A_ENVOYER', attempts: 0, nextTryAt: 0, problem: null });
  return queued !== null;
}
