// The micro-enterprise's books: the thresholds, the receipts ledger and the URSSAF declarations.
import { z } from 'zod';
import { uuidSchema } from '../../values/identifiers';
import { calendarDateSchema, date2000Schema, readableEntries } from '../../values/schemas';
import { normalisedLine } from '../../values/texts';
import { nothing, type JsonObject } from '../answers';
import type { Endpoints } from '../endpoints';
import { given } from '../optional';
import { path, withQuery } from '../paths';
import { PAYMENT_METHODS } from './invoices';

const cents = z.number().int();
const level = z.enum(['OK', 'PROCHE', 'DEPASSE_BASE', 'DEPASSE_MAJORE']);

export const gaugeSchema = z.looseObject({
  family: z.enum(['TVA', 'MICRO']),
  scope: z.enum(['GLOBAL', 'SERVICES']),
  cumulCents: cents,
  baseLimitCents: cents.nullable(),
  majoreLimitCents: cents.nullable(),
  ratioBp: z.number().int().nullable(),
  estimatedOn: calendarDateSchema.nullable(),
  level,
  unavailable: z.enum(['NON_APPLICABLE', 'SEUIL_INCONNU']).nullable(),
});
export type Gauge = z.infer<typeof gaugeSchema>;

export const thresholdsReportSchema = z.looseObject({
  year: z.number().int(),
  chargesVat: z.boolean(),
  // A gauge this program cannot read yet is left out; the others are shown.
  gauges: readableEntries(gaugeSchema),
  thresholds: z.array(z.looseObject({ kind: z.string(), activity: z.string(), amountCents: cents, label: z.string() })),
  lastYearExceeded: z.array(z.looseObject({ family: z.enum(['TVA', 'MICRO']), scope: z.string(), level: z.string() })),
});
export type ThresholdsReport = z.infer<typeof thresholdsReportSchema>;

const totalSchema = z.looseObject({ key: z.string(), amountCents: cents, baseCents: cents });

export const ledgerRowSchema = z.looseObject({
  id: z.string(),
  source: z.enum(['PAIEMENT', 'RECETTE', 'REMBOURSEMENT']),
  date: calendarDateSchema,
  amountCents: cents,
  method: z.enum(PAYMENT_METHODS),
  invoiceId: z.string().nullable(),
  nature: z.enum(['BIEN', 'SERVICE']).nullable(),
  clientLabel: z.string().nullable(),
  reference: z.string().nullable(),
  baseCents: cents,
  byNature: z.looseObject({ BIEN: cents, SERVICE: cents }),
  invoiceNumber: z.string().nullable(),
  cancelsId: z.string().nullable(),
  cancellable: z.boolean(),
});
export type LedgerRow = z.infer<typeof ledgerRowSchema>;

export const receiptsLedgerSchema = z.looseObject({
  year: z.number().int(),
  rows: z.array(ledgerRowSchema),
  months: z.array(totalSchema),
  quarters: z.array(totalSchema),
  total: totalSchema,
});
export type ReceiptsLedger = z.infer<typeof receiptsLedgerSchema>;

export const declarationPeriodSchema = z.looseObject({
  start: calendarDateSchema,
  end: calendarDateSchema,
  dueOn: calendarDateSchema,
});
export type DeclarationPeriod = z.infer<typeof declarationPeriodSchema>;

const figuresSchema = z.looseObject({
  caByActivity: z.array(z.looseObject({ activity: z.string(), exactCents: cents, roundedEuros: z.number().int() })),
  contributions: z.array(
    z.looseObject({
      kind: z.string(),
      activity: z.string(),
      rateBp: z.number().int(),
      baseCents: cents,
      amountCents: cents,
      roundedEuros: z.number().int(),
    }),
  ),
  totalCents: cents,
  totalEuros: z.number().int(),
});
const missingRateSchema = z.looseObject({
  error: z.literal('TAUX_MANQUANT'),
  tax: z.string(),
  activity: z.string(),
  date: calendarDateSchema,
});

export const declarationViewSchema = z.looseObject({
  period: declarationPeriodSchema,
  figures: z.union([missingRateSchema, figuresSchema]),
  firstDelay: z.boolean(),
  ended: z.boolean(),
  declared: z.looseObject({ declaredOn: calendarDateSchema, figures: figuresSchema }).nullable(),
  changedSinceDeclared: z.boolean(),
  undeclared: z.array(declarationPeriodSchema),
});
export type DeclarationView = z.infer<typeof declarationViewSchema>;

/**
 * `ReceiptInput`: a receipt without invoice, or a refund against an invoice. The service checks
 * the same rules (the shared cases of contracts/receipt_inputs.json).
 */
export const receiptInputSchema = z
  .strictObject({
    kind: z.enum(['RECETTE', 'REMBOURSEMENT']),
    receivedOn: date2000Schema,
    amountCents: z.number().int().min(1).max(10_000_000_000),
    method: z.enum(PAYMENT_METHODS),
    nature: z.enum(['BIEN', 'SERVICE']),
    clientLabel: normalisedLine({ max: 120, required: false }),
    invoiceId: uuidSchema.nullable().optional(),
    reference: normalisedLine({ max: 60, required: false }),
    vatBp: z.number().int().min(0).max(10_000).nullable().optional(),
  })
  .superRefine((receipt, ctx) => {
    const invoice = receipt.invoiceId ?? null;
    if (receipt.kind === 'REMBOURSEMENT' && invoice === null)
      ctx.addIssue({ code: 'custom', path: ['invoiceId'], message: 'facture attendue pour un remboursement' });
    if (receipt.kind === 'RECETTE' && invoice !== null)
      ctx.addIssue({ code: 'custom', path: ['invoiceId'], message: 'pas de facture pour une recette sans facture' });
  });
export type ReceiptInput = z.input<typeof receiptInputSchema>;

export function microCalls(at: Endpoints) {
  return {
    microThresholds: async (year?: number | string | null): Promise<ThresholdsReport> =>
      at.get(thresholdsReportSchema, withQuery('/micro/thresholds', { year })),
    microLedger: async (year?: number | string | null): Promise<ReceiptsLedger> =>
      at.get(receiptsLedgerSchema, withQuery('/micro/receipts', { year })),
    addReceipt: async (receipt: ReceiptInput) => at.post(nothing, '/micro/receipts', receipt as JsonObject),
    cancelReceipt: async (receiptId: string) => at.post(nothing, path`/micro/receipts/${receiptId}/cancel`),
    ledgerExport: async (format: string, year: number | string): Promise<Blob | null> =>
      at.download(withQuery(path`/micro/receipts/export.${format}`, { year })),
    microDeclaration: async (period?: string | null): Promise<DeclarationView> =>
      at.get(declarationViewSchema, withQuery('/micro/declaration', { period: given(period) })),
    declare: async (periodStart: string) => at.post(nothing, '/micro/declarations', { periodStart }),
  };
}
