// Service-side actions the frame awaits during their grace period: what each one
// belongs to, so that a cancel can reopen its form and an elapse can follow it up.
import type { Folder, Invoice, JsonObject, SignedDocument, SignedQuote } from '../../core';
import { DEFAULT_LABEL } from './texts';

export type AwaitedAction =
  /** An action approved from the list to approve. */
  | { kind: 'approved' }
  /** An e-mail about a quote, an invoice, a document or a folder; `form` is the sending form as the owner left it. */
  | { kind: 'quote'; quote: SignedQuote; form: JsonObject | null }
  | { kind: 'invoice'; invoice: Invoice; form: JsonObject | null }
  | { kind: 'document'; doc: SignedDocument; form: JsonObject | null }
  | { kind: 'folder'; folder: Folder; form: JsonObject | null }
  /** A received-invoice status: `receivedId` is the received invoice, `status` the choice sent. */
  | { kind: 'received'; receivedId: string; status: string };

/** The strip entry of a received-invoice status is keyed by the request the service answered. */
export const receivedStatusEntryId = (requestId: string): string => `recue-${requestId}`;

export function awaitedLabel(awaited: AwaitedAction): string {
  switch (awaited.kind) {
    case 'approved':
      return DEFAULT_LABEL;
    case 'quote':
      return 'Envoi du devis programmé';
    case 'invoice':
      return awaited.invoice.kind === 'AVOIR' ? "Envoi de l'avoir programmé" : 'Envoi de la facture programmé';
    case 'document':
      return 'Envoi du document programmé';
    case 'folder':
      return 'Envoi du lien programmé';
    case 'received':
      if (awaited.status === 'VALIDEE') return 'Validation envoyée dans 5 secondes';
      if (awaited.status === 'PAYEE') return 'Paiement envoyé dans 5 secondes';
      return 'Refus envoyé dans 5 secondes';
  }
}

/** The identifier of the quote or invoice an e-mail is about, for the pending texts. */
export function subjectOf(
  awaited: AwaitedAction,
): { type: 'quote' | 'invoice' | 'document' | 'folder'; id: string } | null {
  switch (awaited.kind) {
    case 'quote':
      return { type: 'quote', id: awaited.quote.id };
    case 'invoice':
      return { type: 'invoice', id: awaited.invoice.id };
    case 'document':
      return { type: 'document', id: awaited.doc.id };
    case 'folder':
      return { type: 'folder', id: awaited.folder.id };
    default:
      return null;
  }
}
