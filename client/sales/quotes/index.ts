// Quotes: the list, the editor with its automatic saving, the checking and signing screen,
// the signed quote and its e-mail.
export { quotesArea } from './area';
export { QuotePreview } from './QuotePreview';
export { quoteRecordSchema, quoteSettingsSchema, type QuoteRecord, type QuoteSettings } from './quoteRecord';
export { displayStateText, depositChoices, SIGN_BLOCKER_TEXT } from './quoteTexts';
export { parseValidity } from './quoteInput';
