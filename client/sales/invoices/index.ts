// Invoices: the list, the invoice and deposit editors, the checking and issuing screen, the
// shared invoice preview, and the invoice openings.
export { invoicesArea } from './area';
export { InvoicePreview } from './InvoicePreview';
export { fullStateText, shortStateText, kindLabel } from './invoiceTexts';
