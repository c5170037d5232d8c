// Invoices, deposit invoices and credit notes: drafts, issuing, payments, credit notes,
// corrections, the PDF, the e-mail to the client and the payment reminders.
import { z } from 'zod';
import { calendarDateSchema, centsSchema, instantSchema, rateBpSchema, readableEntries } from '../../values/schemas';
import { unitSchema } from '../../values/units';
import { nothing, readable, type JsonObject } from '../answers';
import type { Endpoints } from '../endpoints';
import { path } from '../paths';
import { emailDraftFields, preparedSendSchema, type PreparedSend } from './actions';
import { vatCategorySchema } from './catalog';
import { clientSchema } from './clients';
import { platformStatusSchema } from './einvoice';
import {
  PAYMENT_METHODS,
  type CreditNoteInputBody,
  type DepositInputBody,
  type InvoiceInputBody,
  type IssueRequestBody,
  type PaymentInputBody,
} from './invoiceInputs';

export const INVOICE_KINDS = ['FACTURE', 'AVOIR', 'ACOMPTE'] as const;
export const INVOICE_STATUSES = ['BROUILLON', 'EMISE'] as const;
export const PAYMENT_STATES = ['A_PAYER', 'EN_RETARD', 'PAYEE', 'ANNULEE_PAR_AVOIR', 'A_REMBOURSER'] as const;
export type InvoiceKind = (typeof INVOICE_KINDS)[number];
export type PaymentState = (typeof PAYMENT_STATES)[number];
export { PAYMENT_METHODS };
export type PaymentMethod = (typeof PAYMENT_METHODS)[number];
/** How each payment method is shown. */
export const PAYMENT_METHOD_LABELS: Record<PaymentMethod, string> = {
  VIREMENT: 'Virement',
  CHEQUE: 'Chèque',
  ESPECES: 'Espèces',
  CARTE: 'Carte',
  AUTRE: 'Autre',
};

const reference = z.looseObject({ id: z.string(), number: z.string().nullable() });
// An e-invoicing status this program cannot read yet reads as none: the document stays listed.
const platformField = platformStatusSchema.nullable().catch(null);
// A payment state this program does not know yet reads as none, as a draft's does.
const paymentState = z.enum(PAYMENT_STATES).nullable().catch(null);

export const invoiceLineSchema = z.looseObject({
  id: z.string(),
  catalogItemId: z.string().nullable(),
  creditedLineId: z.string().nullable(),
  label: z.string(),
  unit: unitSchema,
  qtyMilli: z.number().int(),
  unitPriceCents: centsSchema,
  vatCategory: vatCategorySchema,
  nature: z.enum(['BIEN', 'SERVICE']),
  backToStock: z.boolean(),
  vatBp: rateBpSchema.nullable(),
  lineTotalCents: centsSchema,
  creditableQtyMilli: z.number().int().nullable(),
  stocked: z.boolean(),
});

export const paymentSchema = z.looseObject({
  id: z.string(),
  paidOn: calendarDateSchema,
  method: z.enum(PAYMENT_METHODS),
  amountCents: centsSchema,
  note: z.string().nullable(),
  cancelled: z.boolean(),
  createdAt: instantSchema,
});
export type Payment = z.infer<typeof paymentSchema>;

const byRateSchema = z.array(z.looseObject({ vatBp: rateBpSchema, baseCents: centsSchema, vatCents: centsSchema }));

export const invoiceSchema = z.looseObject({
  id: z.string(),
  kind: z.enum(INVOICE_KINDS),
  status: z.enum(INVOICE_STATUSES),
  state: paymentState,
  number: z.string().nullable(),
  client: clientSchema.nullable(),
  quote: reference.nullable(),
  creditedInvoice: reference.nullable(),
  correctsInvoice: reference.nullable(),
  site: z.string().nullable(),
  operationDate: calendarDateSchema.nullable(),
  purchaseOrder: z.string().nullable(),
  paymentDays: z.number().int().min(0).max(60),
  note: z.string().nullable(),
  lines: z.array(invoiceLineSchema),
  deposit: z
    .looseObject({
      mode: z.enum(['DEVIS', 'POURCENTAGE', 'MONTANT']),
      value: z.number().int().nullable(),
      quoteDepositBp: z.number().int().nullable(),
      quoteTotalTtcCents: centsSchema,
      alreadyRequestedCents: centsSchema,
      remainingCents: centsSchema,
    })
    .nullable(),
  deductions: z.array(
    z.looseObject({
      invoiceId: z.string(),
      number: z.string().nullable(),
      issuedOn: calendarDateSchema.nullable(),
      totalHtCents: centsSchema,
      totalVatCents: centsSchema,
      totalTtcCents: centsSchema,
      paid: z.boolean(),
    }),
  ),
  worksTotals: z
    .looseObject({
      byRate: byRateSchema,
      totalHtCents: centsSchema,
      totalVatCents: centsSchema,
      totalTtcCents: centsSchema,
    })
    .nullable(),
  chargesVat: z.boolean(),
  vatKnown: z.boolean(),
  byRate: byRateSchema,
  totalHtCents: centsSchema,
  totalVatCents: centsSchema,
  totalTtcCents: centsSchema,
  issuedOn: calendarDateSchema.nullable(),
  dueOn: calendarDateSchema.nullable(),
  operationNature: z.enum(['BIENS', 'SERVICES', 'BIENS_ET_SERVICES']).nullable(),
  // Codes: the screens show the ones they know.
  issueBlockers: z.array(z.string()),
  reminders: z.array(z.string()),
  creditedTtcCents: centsSchema,
  paidCents: centsSchema,
  balanceCents: centsSchema,
  payments: z.array(paymentSchema),
  creditNotes: z.array(
    z.looseObject({
      id: z.string(),
      number: z.string().nullable(),
      issuedOn: calendarDateSchema.nullable(),
      totalTtcCents: centsSchema,
    }),
  ),
  hasPdf: z.boolean(),
  lastEmail: z.looseObject({ to: z.string(), at: z.string() }).nullable(),
  einvoice: platformField,
  paymentReminders: z.array(
    z.looseObject({
      step: z.number().int().min(1).max(3),
      status: z.enum(['A_VALIDER', 'ENVOYEE', 'ECARTEE', 'IGNOREE', 'PAS_PARTIE', 'NON_CONFIRMEE']),
      at: instantSchema,
    }),
  ),
  remindersStopped: z.boolean(),
  updatedAt: z.string(),
});
export type Invoice = z.infer<typeof invoiceSchema>;

export const listedInvoiceSchema = z.looseObject({
  id: z.string(),
  kind: z.enum(INVOICE_KINDS),
  status: z.enum(INVOICE_STATUSES),
  number: z.string().nullable(),
  state: paymentState,
  clientName: z.string().nullable(),
  totalTtcCents: centsSchema,
  issuedOn: calendarDateSchema.nullable(),
  dueOn: calendarDateSchema.nullable(),
  paidOn: calendarDateSchema.nullable(),
  creditedInvoiceNumber: z.string().nullable(),
  isBalance: z.boolean(),
  cancelledBy: z.string().nullable(),
  einvoice: platformField,
  updatedAt: z.string(),
});
export type ListedInvoice = z.infer<typeof listedInvoiceSchema>;

export const invoiceEmailDraftSchema = z.looseObject({
  invoiceNumber: z.string(),
  ...emailDraftFields,
  totalTtcCents: centsSchema,
  attachmentName: z.string(),
});
export type InvoiceEmailDraft = z.infer<typeof invoiceEmailDraftSchema>;

export const missingEmailSchema = z.looseObject({
  invoiceId: z.string(),
  number: z.string().nullable(),
  clientId: z.string(),
});
export type MissingEmail = z.infer<typeof missingEmailSchema>;

// The issuing, payments, credit notes and corrections run at the end of their grace period:
// recorded once the service answers, so an answer this program cannot read gives none
// rather than a failure (the screens then read the document again).
const recordedInvoice = readable(invoiceSchema);

// A document or a reminder this program cannot read yet is left out alone.
const invoicesAnswerSchema = z.looseObject({ invoices: readableEntries(listedInvoiceSchema) });
const missingEmailsAnswerSchema = z.looseObject({ items: readableEntries(missingEmailSchema) });

export function invoiceCalls(at: Endpoints) {
  return {
    async invoices(): Promise<ListedInvoice[]> {
      return (await at.get(invoicesAnswerSchema, '/invoices')).invoices;
    },
    invoice: async (invoiceId: string): Promise<Invoice> => at.get(invoiceSchema, path`/invoices/${invoiceId}`),
    createInvoice: async (invoice: InvoiceInputBody): Promise<Invoice> => at.post(invoiceSchema, '/invoices', invoice),
    invoiceFromQuote: async (quoteId: string): Promise<Invoice> =>
      at.post(invoiceSchema, path`/quotes/${quoteId}/invoice`),
    depositFromQuote: async (quoteId: string): Promise<Invoice> =>
      at.post(invoiceSchema, path`/quotes/${quoteId}/deposit-invoice`),
    saveInvoice: async (invoiceId: string, invoice: InvoiceInputBody) =>
      at.put(nothing, path`/invoices/${invoiceId}`, invoice),
    saveDeposit: async (invoiceId: string, deposit: DepositInputBody) =>
      at.put(nothing, path`/invoices/${invoiceId}`, deposit),
    discardInvoice: async (invoiceId: string) => at.post(nothing, path`/invoices/${invoiceId}/discard`),
    issueInvoice: async (invoiceId: string, body: IssueRequestBody): Promise<Invoice | null> =>
      at.post(recordedInvoice, path`/invoices/${invoiceId}/issue`, body),
    /** The credit note. */
    creditNote: async (invoiceId: string, body: CreditNoteInputBody): Promise<Invoice | null> =>
      at.post(recordedInvoice, path`/invoices/${invoiceId}/credit-notes`, body),
    /** The copy to correct, a draft. */
    correctInvoice: async (invoiceId: string): Promise<Invoice | null> =>
      at.post(recordedInvoice, path`/invoices/${invoiceId}/correct`),
    recordPayment: async (invoiceId: string, payment: PaymentInputBody): Promise<Invoice | null> =>
      at.post(recordedInvoice, path`/invoices/${invoiceId}/payments`, payment),
    cancelPayment: async (invoiceId: string, paymentId: string): Promise<Invoice> =>
      at.post(invoiceSchema, path`/invoices/${invoiceId}/payments/${paymentId}/cancel`),
    setRemindersStopped: async (invoiceId: string, stopped: boolean) =>
      at.put(nothing, path`/invoices/${invoiceId}/reminders`, { stopped }),
    async remindersMissingEmail(): Promise<MissingEmail[]> {
      return (await at.get(missingEmailsAnswerSchema, '/reminders/missing-email')).items;
    },
    invoicePdf: async (invoiceId: string): Promise<Blob | null> => at.download(path`/invoices/${invoiceId}/pdf`),
    invoiceEmailDraft: async (invoiceId: string): Promise<InvoiceEmailDraft> =>
      at.get(invoiceEmailDraftSchema, path`/invoices/${invoiceId}/email-draft`),
    prepareInvoiceEmail: async (invoiceId: string, body: JsonObject): Promise<PreparedSend> =>
      at.post(preparedSendSchema, path`/invoices/${invoiceId}/email`, body),
  };
}
