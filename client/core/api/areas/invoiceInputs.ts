// The bodies the program sends to the invoice routes, as contracts: an invoice draft, a
// deposit draft, a credit note, a payment and the issue request. The service checks the same rules;
// `inputIssue` reads a refusal the way the service words its first issue.
import { z } from 'zod';
import { uuidSchema } from '../../values/identifiers';
import { isInstant } from '../../values/calendar';
import { date2000Schema } from '../../values/schemas';
import { normalisedBlock, normalisedLine } from '../../values/texts';
import { allowsFractions, unitSchema } from '../../values/units';
import { vatCategorySchema } from './catalog';

export const MAX_INVOICE_LINES = 200;
const MAX_QTY_MILLI = 1_000_000_000;
const MAX_PRICE_CENTS = 100_000_000;
const MAX_DEPOSIT_CENTS = 10_000_000_000;
const MAX_PERCENT_BP = 10_000;
const MAX_PAYMENT_CENTS = 10_000_000_000;

export const PAYMENT_METHODS = ['VIREMENT', 'CHEQUE', 'ESPECES', 'CARTE', 'AUTRE'] as const;

const paymentDays = z.number().int().min(0).max(60);
const operationDate = date2000Schema.nullable();
const note = normalisedBlock({ max: 1000, required: false });

const invoiceLineInputSchema = z
  .strictObject({
    catalogItemId: uuidSchema.nullable(),
    label: normalisedBlock({ max: 200 }),
    unit: unitSchema,
    qtyMilli: z.number().int().min(1).max(MAX_QTY_MILLI),
    unitPriceCents: z.number().int().min(0).max(MAX_PRICE_CENTS),
    vatCategory: vatCategorySchema,
    nature: z.enum(['BIEN', 'SERVICE']),
  })
  .superRefine((line, ctx) => {
    if (!allowsFractions(line.unit) && line.qtyMilli % 1000 !== 0)
      ctx.addIssue({ code: 'custom', path: ['qtyMilli'], message: 'nombre entier attendu pour cette unité' });
  });

export const invoiceInputSchema = z.strictObject({
  clientId: uuidSchema.nullable(),
  quoteId: uuidSchema.nullable().optional(),
  site: normalisedBlock({ max: 300, required: false }),
  operationDate,
  purchaseOrder: normalisedLine({ max: 60, required: false }),
  paymentDays,
  note,
  lines: z.array(invoiceLineInputSchema).max(MAX_INVOICE_LINES, `${MAX_INVOICE_LINES} lignes au plus`),
});
export type InvoiceInputBody = z.input<typeof invoiceInputSchema>;

export const depositInputSchema = z
  .strictObject({
    mode: z.enum(['DEVIS', 'POURCENTAGE', 'MONTANT']),
    value: z.number().int().min(1).max(MAX_DEPOSIT_CENTS).nullable().optional(),
    operationDate,
    paymentDays,
    note,
  })
  .superRefine((deposit, ctx) => {
    const value = deposit.value ?? null;
    if ((deposit.mode === 'DEVIS') !== (value === null))
      ctx.addIssue({ code: 'custom', path: ['value'], message: 'valeur attendue selon le mode' });
    else if (deposit.mode === 'POURCENTAGE' && value !== null && value > MAX_PERCENT_BP)
      ctx.addIssue({ code: 'custom', path: ['value'], message: 'pourcentage entre 0,01 % et 100 %' });
  });
export type DepositInputBody = z.input<typeof depositInputSchema>;

const creditedLineSchema = z.strictObject({
  lineId: uuidSchema,
  qtyMilli: z.number().int().min(1).max(MAX_QTY_MILLI),
  backToStock: z.boolean(),
});

export const creditNoteInputSchema = z
  .strictObject({
    mode: z.enum(['TOUT', 'LIGNES']),
    lines: z.array(creditedLineSchema).optional(),
    backToStock: z.boolean().optional(),
    reason: normalisedLine({ max: 300, required: false }),
  })
  .superRefine((credit, ctx) => {
    if (credit.mode === 'TOUT') {
      if (credit.lines !== undefined)
        ctx.addIssue({ code: 'custom', path: ['lines'], message: 'seulement avec LIGNES' });
      return;
    }
    if (credit.backToStock !== undefined)
      ctx.addIssue({ code: 'custom', path: ['backToStock'], message: 'seulement avec TOUT' });
    const lines = credit.lines ?? [];
    if (lines.length === 0) ctx.addIssue({ code: 'custom', path: ['lines'], message: 'au moins une ligne' });
    lines.forEach((line, i) => {
      if (lines.findIndex((other) => other.lineId === line.lineId) < i)
        ctx.addIssue({ code: 'custom', path: ['lines', i, 'lineId'], message: 'ligne en double' });
    });
  });
export type CreditNoteInputBody = z.input<typeof creditNoteInputSchema>;

export const paymentInputSchema = z.strictObject({
  paidOn: date2000Schema,
  method: z.enum(PAYMENT_METHODS),
  amountCents: z.number().int().min(1).max(MAX_PAYMENT_CENTS),
});
export type PaymentInputBody = z.input<typeof paymentInputSchema>;

export const issueRequestSchema = z.strictObject({
  updatedAt: z.string().refine(isInstant, 'date et heure invalides'),
  totalTtcCents: z.number().int().min(-Number.MAX_SAFE_INTEGER).max(Number.MAX_SAFE_INTEGER),
});
export type IssueRequestBody = z.input<typeof issueRequestSchema>;

/** The service's wording of an issue Zod reports in its own terms. */
function serviceWording(issue: z.core.$ZodRawIssue): string {
  if (issue.input === undefined && issue.code !== 'unrecognized_keys' && issue.code !== 'custom') return 'obligatoire';
  switch (issue.code) {
    case 'invalid_type':
      if (issue.expected === 'string') return 'texte attendu';
      if (issue.expected === 'array') return 'liste attendue';
      if (issue.expected === 'boolean') return 'booléen attendu';
      if (issue.expected === 'object') return 'objet attendu';
      return 'nombre entier attendu';
    case 'too_big':
    case 'too_small':
      return 'hors limites';
    case 'invalid_value':
      return 'valeur inconnue';
    case 'unrecognized_keys':
      return 'champ inconnu';
    default:
      return 'valeur invalide';
  }
}

/** The first issue of a body as the service would report it, or null when the body is accepted. */
export function inputIssue(schema: z.ZodType, body: unknown): { path: string; message: string } | null {
  const read = schema.safeParse(body, { error: (issue) => serviceWording(issue) });
  if (read.success) return null;
  const issue = read.error.issues[0]!;
  const keys = issue.code === 'unrecognized_keys' ? issue.keys.slice(0, 1) : [];
  return { path: [...issue.path, ...keys].join('.'), message: issue.message };
}
