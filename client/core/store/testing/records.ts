import type { OutboxItem, QuoteDraft } from '../records';

// Small record builders shared by the store and engine tests.
export const item = (id: string, patch: Partial<OutboxItem> = {}): OutboxItem => ({
  id,
  missionId: 'm-1',
  kind: 'PHOTO',
  blob: new Blob(['jpeg bytes'], { type: 'image/jpeg' }),
  capturedAtLocal: 1_000,
  durationMs: null,
  state: 'A_ENVOYER',
  attempts: 0,
  nextTryAt: 0,
  problem: null,
  sentAt: null,
  ...patch,
});

export const draft = (localDraftId: string, patch: Partial<QuoteDraft> = {}): QuoteDraft => ({
  localDraftId,
  quoteId: null,
  input: { clientId: null, site: null, note: null, validityDays: 30, depositBp: null, lines: [] },
  editedAtLocal: 1_000,
  baseEditedAt: null,
  dirty: true,
  state: 'A_SYNCHRONISER',
  problem: null,
  copyOf: null,
  attempts: 0,
  nextTryAt: 0,
  ...patch,
});
