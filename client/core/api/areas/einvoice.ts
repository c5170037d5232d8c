// Electronic invoicing: the connection to the accredited platform, the reports to the tax
// administration, the check and sending of own invoices, and the invoices received.
import { z } from 'zod';
import { calendarDateSchema, instantSchema, readableEntries } from '../../values/schemas';
import { nothing, type JsonObject } from '../answers';
import type { Endpoints } from '../endpoints';
import { path } from '../paths';

export const EINVOICE_STATES = [
  'AUCUN',
  'EN_VERIFICATION',
  'NON_INSCRIT',
  'ACTIF',
  'A_RECONNECTER',
  'DEBRANCHE',
] as const;
export type EinvoiceState = (typeof EINVOICE_STATES)[number];

// A connection state this program does not know yet reads as none: the company then
// counts as not connected, which only hides "Mes déclarations".
export const einvoiceStatusSchema = z.looseObject({
  state: z.enum(EINVOICE_STATES).nullable().catch(null),
  activatedAt: z.string().nullable(),
  lastSyncAt: z.string().nullable(),
  toReview: z.number().int().min(0),
  canActivate: z.boolean(),
  blockedReason: z.string().nullable(),
});
export type EinvoiceStatus = z.infer<typeof einvoiceStatusSchema>;

export const PLATFORM_LABELS = [
  'PAS_ENVOYEE',
  'EN_COURS',
  'A_VERIFIER',
  'DEPOSEE',
  'RECUE',
  'APPROUVEE',
  'REJETEE',
  'REFUSEE',
] as const;
export type PlatformLabel = (typeof PLATFORM_LABELS)[number];

/** The platform's status of an own invoice (its field `einvoice`). */
export const platformStatusSchema = z.looseObject({
  label: z.enum(PLATFORM_LABELS),
  reason: z.string().nullable(),
  note: z.string().nullable(),
  canSend: z.boolean(),
  paymentReported: z.boolean(),
});
export type PlatformStatus = z.infer<typeof platformStatusSchema>;

export const RECEIVED_STATES = ['A_REGARDER', 'VALIDEE', 'PAYEE', 'REFUSEE', 'ANCIENNE'] as const;

export const receivedInvoiceSchema = z.looseObject({
  id: z.string(),
  sellerName: z.string().nullable(),
  number: z.string().nullable(),
  issueDate: z.string().nullable(),
  dueDate: z.string().nullable(),
  totalTtcCents: z.number().int().nullable(),
  isCreditNote: z.boolean(),
  amountsToCheck: z.boolean(),
  state: z.enum(RECEIVED_STATES),
  receivedAt: z.string(),
  request: z
    .looseObject({
      id: z.string(),
      kind: z.enum(['VALIDEE', 'PAYEE', 'REFUSEE']),
      state: z.enum(['EN_ATTENTE', 'ANNULEE', 'ENVOYEE', 'REFUSEE_PAR_PLATEFORME', 'INCERTAINE']),
    })
    .nullable(),
});
export type ReceivedInvoice = z.infer<typeof receivedInvoiceSchema>;

export const receivedInvoiceDetailSchema = receivedInvoiceSchema.extend({
  sellerSiren: z.string().nullable(),
  currency: z.string().nullable(),
  totalHtCents: z.number().int().nullable(),
  totalVatCents: z.number().int().nullable(),
  vat: z.array(z.looseObject({ rateBp: z.number().int(), baseCents: z.number().int(), vatCents: z.number().int() })),
  canUnblock: z.boolean(),
});
export type ReceivedInvoiceDetail = z.infer<typeof receivedInvoiceDetailSchema>;

export const receivedStatusSentSchema = z.looseObject({ requestId: z.string(), executeAt: instantSchema });
export type ReceivedStatusSent = z.infer<typeof receivedStatusSentSchema>;

export const REPORTS_STATES = ['AVANT_DEPART', 'A_JOUR', 'BLOQUE', 'RYTHME_TVA', 'TERRITOIRE', 'NON_BRANCHE'] as const;

export const reportPeriodSchema = z.looseObject({
  start: calendarDateSchema,
  end: calendarDateSchema,
  salesCents: z.number().int(),
  paymentsCents: z.number().int(),
  status: z.enum(['EN_COURS', 'TRANSMISE', 'REFUSEE_ADMINISTRATION']),
  sendWindow: z.looseObject({ from: z.string(), to: z.string() }).nullable(),
  transmittedOn: calendarDateSchema.nullable(),
});

export const reportsStateSchema = z.looseObject({
  state: z.enum(REPORTS_STATES),
  blockedBy: z.string().nullable(),
  startsOn: calendarDateSchema,
  periods: z.array(reportPeriodSchema),
  toReview: z.array(z.looseObject({ invoiceId: z.string(), number: z.string().nullable(), reason: z.string() })),
  refusedReports: z.array(z.looseObject({ id: z.string() })),
});
export type ReportsState = z.infer<typeof reportsStateSchema>;

export const einvoiceCheckSchema = z.looseObject({
  // `PLATEFORME`, `A_VERIFIER`, or any other value: not through the platform.
  route: z.string(),
  problems: z.array(z.string()),
  outsideDirectory: z.boolean(),
});
export type EinvoiceCheck = z.infer<typeof einvoiceCheckSchema>;

// A received invoice this program cannot read yet is left out alone.
const receivedAnswerSchema = z.looseObject({ invoices: readableEntries(receivedInvoiceSchema) });

/** Where the owner proves the company's identity to the platform. */
export const activationSchema = z.looseObject({ url: z.string() });
export type Activation = z.infer<typeof activationSchema>;

export function einvoiceCalls(at: Endpoints) {
  return {
    einvoiceStatus: async (): Promise<EinvoiceStatus> => at.get(einvoiceStatusSchema, '/einvoice/status'),
    einvoiceActivate: async (): Promise<Activation> => at.post(activationSchema, '/einvoice/activation'),
    einvoiceDirectory: async () => at.post(nothing, '/einvoice/directory'),
    einvoiceRefresh: async () => at.post(nothing, '/einvoice/refresh'),
    einvoiceDisconnect: async () => at.post(nothing, '/einvoice/disconnect'),
    einvoiceReports: async (): Promise<ReportsState> => at.get(reportsStateSchema, '/einvoice/reports'),
    retryReport: async (reportId: string) => at.post(nothing, path`/einvoice/reports/${reportId}/retry`),
    setVatPeriod: async (vatPeriod: string) => at.put(nothing, '/settings/vat-period', { vatPeriod }),
    einvoiceCheck: async (invoiceId: string, body: JsonObject): Promise<EinvoiceCheck> =>
      at.post(einvoiceCheckSchema, path`/invoices/${invoiceId}/einvoice-check`, body),
    einvoiceSend: async (invoiceId: string) => at.post(nothing, path`/invoices/${invoiceId}/einvoice/send`),
    async receivedInvoices(): Promise<ReceivedInvoice[]> {
      return (await at.get(receivedAnswerSchema, '/received-invoices')).invoices;
    },
    receivedInvoice: async (id: string): Promise<ReceivedInvoiceDetail> =>
      at.get(receivedInvoiceDetailSchema, path`/received-invoices/${id}`),
    receivedInvoicePdf: async (id: string): Promise<Blob | null> => at.download(path`/received-invoices/${id}/pdf`),
    sendReceivedStatus: async (id: string, status: JsonObject): Promise<ReceivedStatusSent> =>
      at.post(receivedStatusSentSchema, path`/received-invoices/${id}/status`, status),
    cancelReceivedStatus: async (id: string) => at.post(nothing, path`/received-invoices/${id}/status/cancel`),
    unblockReceivedStatus: async (id: string) => at.post(nothing, path`/received-invoices/${id}/status/unblock`),
  };
}
