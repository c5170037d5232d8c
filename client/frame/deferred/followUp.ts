// What the frame does after a service-side action's grace period ends: an e-mail is
// on its way until the service says it left or failed, read again a few times; the
// lists of documents, folders and received invoices refresh while the service works.
import { z } from 'zod';
import { failureReason } from '../actions/actionTexts';
import type { AwaitedAction } from './awaited';

/** Delays between the readings of an e-mail's action (each counted from the previous one). */
export const SENDING_READINGS: readonly number[] = [2_500, 5_000, 10_000];

/** Delays after the elapse at which the refresh counter is increased. */
export function refreshDelays(awaited: AwaitedAction): readonly number[] {
  switch (awaited.kind) {
    case 'document':
    case 'folder':
      return [2_500, 6_000];
    case 'received':
      return [1_500, 4_000];
    default:
      return [];
  }
}

/** Whether the service is still to say how an e-mail ended: received statuses are not e-mails. */
export const isEmail = (awaited: AwaitedAction): boolean => awaited.kind !== 'received';

export type SendingState = { kind: 'waiting' } | { kind: 'sent' } | { kind: 'failed'; text: string };

const actionState = z.object({
  status: z.string(),
  outcome: z.enum(['REFUSE', 'ERREUR', 'INCERTAIN']).nullable().catch(null),
});

/** How an approved action stands, read from the service's answer; anything unreadable is still waiting. */
export function sendingState(answer: unknown): SendingState {
  const read = actionState.safeParse(answer);
  if (!read.success) return { kind: 'waiting' };
  if (read.data.status === 'DONE') return { kind: 'sent' };
  if (read.data.status === 'FAILED') return { kind: 'failed', text: failureReason(read.data.outcome) };
  return { kind: 'waiting' };
}
