// What the frame does after a service-side action's grace period ends: read the
// quote or invoice until its new e-mail shows, or refresh the lists a few times
// while the service finishes the sending.
import type { AwaitedAction } from './awaited';

export type FollowUp =
  /** Delays between successive readings (each counted from the previous one). */
  | { kind: 'read'; delays: readonly number[] }
  /** Delays after the elapse at which the refresh counter is increased. */
  | { kind: 'refresh'; delays: readonly number[] };

export function followUpDelays(awaited: AwaitedAction): FollowUp | null {
  switch (awaited.kind) {
    case 'quote':
    case 'invoice':
      return { kind: 'read', delays: [2_500, 5_000, 10_000] };
    case 'document':
    case 'folder':
      return { kind: 'refresh', delays: [2_500, 6_000] };
    case 'received':
      return { kind: 'refresh', delays: [1_500, 4_000] };
    case 'approved':
      return null;
  }
}
