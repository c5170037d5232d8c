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
