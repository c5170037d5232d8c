// Records kept on the device, per user, and in the registry of users.

export type ScopeRecord = {
  userId: string;
  organizationId: string | null;
  /** Device clock, milliseconds since the epoch. */
  lastOpenedAt: number;
  /** Set when the sign-in ended without logout; null while usable. */
  lockedAt: number | null;
};

export type CurrentScope = {
  userId: string;
  organizationId: string | null;
};

export type OutboxKind = 'PHOTO' | 'VOCAL';

export type OutboxState = 'PROGRAMME' | 'A_ENVOYER' | 'ENVOI' | 'ENVOYE' | 'PAS_ENVOYE';

export type OutboxItem = {
  id: string;
  missionId: string;
  kind: OutboxKind;
  /** The capture's content; dropped once the service has it. */
  blob: Blob | null;
  capturedAtLocal: number;
  durationMs: number | null;
  state: OutboxState;
  attempts: number;
  /** Earliest next attempt, device clock; 0 means at once. */
  nextTryAt: number;
  problem: string | null;
  sentAt: number | null;
};

export type DraftState = 'A_SYNCHRONISER' | 'SYNCHRONISE' | 'PAS_ENREGISTRE';

/** The quote input a draft holds; its fields belong to the quote editor. */
export type DraftInput = { readonly [field: string]: unknown };

export type QuoteDraft = {
  localDraftId: string;
  quoteId: string | null;
  input: DraftInput;
  /** Device clock; strictly increases with each edit of the same draft. */
  editedAtLocal: number;
  /** The service's `editedAt` of the version this draft is based on. */
  baseEditedAt: string | null;
  dirty: boolean;
  state: DraftState;
  problem: string | null;
  /**
   * Set on a conflict copy: the quote it was copied from, or the draft it was copied from when
   * that draft's quote id never reached the device (its creation's answer was lost).
   */
  copyOf: string | null;
  attempts: number;
  nextTryAt: number;
};

export type CacheEntry<T = unknown> = {
  value: T;
  fetchedAt: number;
};

export const isUnsentItem = (item: OutboxItem): boolean => item.state !== 'ENVOYE';

export const isPendingItem = (item: OutboxItem): boolean =>
  item.state === 'PROGRAMME' || item.state === 'A_ENVOYER' || item.state === 'ENVOI';

export const isUnsyncedDraft = (draft: QuoteDraft): boolean => draft.state !== 'SYNCHRONISE';
