// Money and compliance: thresholds, receipts and declarations, bank, expenses, analysis,
// electronic invoicing and received invoices.
export { moneyArea } from './area';
