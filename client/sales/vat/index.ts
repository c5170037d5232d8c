// VAT categories and the rate options the service offers: read by the line editor, the
// catalog items and the quote records alike.
export * from './vatOptions';
export { useVatOptions } from './useVatOptions';
