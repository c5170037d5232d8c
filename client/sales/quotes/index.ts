// Quotes: the list, the editor with its automatic saving, the checking and signing screen.
export { QuotesScreen } from './QuotesScreen';
export { QuoteEditorScreen } from './QuoteEditorScreen';
export { QuoteCheckScreen } from './QuoteCheckScreen';
export { QuotePreview } from './QuotePreview';
export { quoteRecordSchema, quoteSettingsSchema, readQuoteRecord, type QuoteRecord, type QuoteSettings } from './quoteRecord';
export { displayStateText, depositChoices, SIGN_BLOCKER_TEXT } from './quoteTexts';
