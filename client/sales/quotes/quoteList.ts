import { draftStatusText, type QuoteDraft } from '../../core';
import { foldedText as fold } from '../clients';
import type { ListedQuote } from './quoteRecord';

// The quote list merges what the service holds with drafts that exist only on
// this device: first the device-only drafts, newest first, then every service
// quote in the service's order, each with its device draft when there is one.

export type QuoteRow =
  | { kind: 'local'; draft: QuoteDraft; status: string | null; abandoned: boolean }
  | {
      kind: 'service';
      quote: ListedQuote;
      draft: QuoteDraft | null;
      status: string | null;
      /** The number and client as the search compares them, folded once per list, not per keystroke. */
      searchText: string;
    };

const isAbandoned = (d: QuoteDraft): boolean => d.state === 'PAS_ENREGISTRE' && d.problem === 'BROUILLON_ABANDONNE';

export function mergeQuoteList(quotes: readonly ListedQuote[], drafts: readonly QuoteDraft[]): QuoteRow[] {
  const listed = new Set(quotes.map((q) => q.id));
  const local = drafts
    .filter((d) => (d.dirty || d.state !== 'SYNCHRONISE') && (d.quoteId === null || !listed.has(d.quoteId)))
    .sort((a, b) => b.editedAtLocal - a.editedAtLocal)
    .map((draft): QuoteRow => ({
      kind: 'local',
      draft,
      status: draftStatusText(draft),
      abandoned: isAbandoned(draft),
    }));
  const byQuote = new Map<string, QuoteDraft>();
  for (const d of drafts) if (d.quoteId !== null) byQuote.set(d.quoteId, d);
  const service = quotes.map((quote): QuoteRow => {
    const draft = byQuote.get(quote.id) ?? null;
    return {
      kind: 'service',
      quote,
      draft,
      status: draft ? draftStatusText(draft) : null,
      searchText: fold(`${quote.number ?? 'brouillon'} ${quote.clientName ?? 'sans client'}`),
    };
  });
  return [...local, ...service];
}

/** The state filter of the list: every quote, or one display state. */
export type StateFilter = 'TOUS' | ListedQuote['displayState'];

/**
 * The rows the search and the state filter keep: every word typed is found in the number or
 * the client's name. Device-only drafts have neither, so they stay while nothing is typed and
 * the filter lets drafts through.
 */
export function filterQuoteRows(rows: readonly QuoteRow[], query: string, state: StateFilter): QuoteRow[] {
  const words = fold(query).split(/\s+/).filter(Boolean);
  return rows.filter((row) => {
    if (row.kind === 'local') return words.length === 0 && (state === 'TOUS' || state === 'BROUILLON');
    if (state !== 'TOUS' && row.quote.displayState !== state) return false;
    return words.every((w) => row.searchText.includes(w));
  });
}
