// Sending a quote or an invoice to its client: the one e-mail form both use, and the name
// their PDF is saved under.
export { SalesEmailScreen, type SalesEmailProps } from './SalesEmailScreen';
export { checkEmailForm, EMAIL_FORM_TEXTS, formFromDraft, type SalesEmailDraft } from './emailForm';
export { pdfFileName } from './pdfFileName';
