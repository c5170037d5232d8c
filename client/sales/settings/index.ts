// Quote and invoice settings.
export { QuoteSettingsScreen } from './QuoteSettingsScreen';
export { InvoiceSettingsScreen } from './InvoiceSettingsScreen';
