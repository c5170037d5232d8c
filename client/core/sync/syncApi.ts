import type { DraftInput } from '../store';

/** One capture as uploaded: the capture instant is already on the service clock. */
export type ReportUpload = {
  id: string;
  blob: Blob;
  capturedAt: string;
  durationMs: number | null;
};

/** One draft as saved: POST when `quoteId` is null, else PUT of that quote. */
export type QuoteSync = {
  quoteId: string | null;
  localDraftId: string;
  input: DraftInput;
  editedAt: string;
  baseEditedAt: string | null;
};

/** What the engine reads of the saved quote. */
export type SyncedQuote = { id: string; editedAt: string };

/** The service calls the engine makes. */
export type SyncApi = {
  sendReport(missionId: string, report: ReportUpload, signal?: AbortSignal): Promise<unknown>;
  syncQuote(draft: QuoteSync, signal?: AbortSignal): Promise<SyncedQuote>;
  clockOffset(): number | null;
};
