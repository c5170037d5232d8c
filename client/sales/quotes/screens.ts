// The records of the quote screens.
import type { JsonObject, QuoteDraft, SignedQuote } from '../../core';
import type { NoFields, Screen } from '../../frame';
import type { QuoteRecord } from './quoteRecord';
import type { Acceptance } from './signed/signedQuote';

declare module '../../frame' {
  interface ScreenRecords {
    devis: NoFields;
    /** The service's quote (null for a draft never sent) and the draft kept on the device, if any. */
    'devis-brouillon': { quote: QuoteRecord | null; local: QuoteDraft | null; fromDictation?: boolean };
    'devis-dictee': { initialText?: string; suggestionId?: string; back?: Screen };
    'devis-apercu': { id: string };
    /** The quote as last read (the frame hands over its follow-up reading after an e-mail). */
    'devis-signe': { quote: SignedQuote; result?: Acceptance };
    /** The form comes back from the frame's cancel strip as it was kept: read on arrival. */
    'devis-envoi': { quote: SignedQuote; initial: JsonObject | null };
  }
}
