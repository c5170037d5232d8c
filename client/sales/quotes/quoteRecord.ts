import { quoteRecordSchema, type QuoteRecord } from '../../core';

// The quote contracts are core's (the list entries, the record, and the quote settings new
// drafts start from); the quote screens take them from here.
export {
  DISPLAY_STATES,
  QUOTE_STATUSES,
  SIGN_BLOCKERS,
  listedQuoteSchema,
  quoteListSchema,
  quoteRecordSchema,
  quoteSettingsSchema,
  type DisplayState,
  type ListedQuote,
  type QuoteRecord,
  type QuoteSettings,
  type SignBlocker,
} from '../../core';

/** A record read from the frame's navigation or the cache; null when it breaks the contract. */
export function readQuoteRecord(value: unknown): QuoteRecord | null {
  const read = quoteRecordSchema.safeParse(value);
  return read.success ? read.data : null;
}
