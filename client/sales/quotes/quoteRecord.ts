import { z } from 'zod';
import { calendarDateSchema, centsSchema, instantSchema, rateBpSchema, UNITS, uuidSchema } from '../../core';
import { clientSchema } from '../clients';
import { vatCategorySchema } from '../vat';

// The quote contracts as the service answers them: the list entries, the record,
// and the quote settings new drafts start from.

export const QUOTE_STATUSES = ['BROUILLON', 'SIGNE', 'ACCEPTE', 'REFUSE', 'REMPLACE', 'ANNULE'] as const;
export const DISPLAY_STATES = ['BROUILLON', 'EN_ATTENTE', 'EXPIRE', 'ACCEPTE', 'REFUSE', 'REMPLACE', 'ANNULE'] as const;
export const SIGN_BLOCKERS = [
  'SIGNATURE_MANQUANTE',
  'TAUX_A_CONFIRMER',
  'TVA_INDISPONIBLE',
  'SANS_CLIENT',
  'CLIENT_ANONYMISE',
  'SANS_LIGNE',
  'IDENTITE_MANQUANTE',
  'ASSURANCE_MANQUANTE',
] as const;
export type SignBlocker = (typeof SIGN_BLOCKERS)[number];
export type DisplayState = (typeof DISPLAY_STATES)[number];

export const listedQuoteSchema = z.object({
  id: uuidSchema,
  number: z.string().nullable(),
  status: z.enum(QUOTE_STATUSES),
  displayState: z.enum(DISPLAY_STATES),
  clientName: z.string().nullable(),
  totalTtcCents: centsSchema,
  updatedAt: z.string(),
  signedAt: instantSchema.nullable(),
  validUntil: calendarDateSchema.nullable(),
});
export type ListedQuote = z.infer<typeof listedQuoteSchema>;

const savedQuoteLineSchema = z.object({
  catalogItemId: z.string().nullable(),
  label: z.string(),
  unit: z.enum(UNITS),
  qtyMilli: z.number().int(),
  unitPriceCents: centsSchema,
  vatCategory: vatCategorySchema,
  vatBp: rateBpSchema.nullable(),
  lineTotalCents: centsSchema,
});

export const quoteRecordSchema = z.looseObject({
  id: uuidSchema,
  number: z.string().nullable(),
  status: z.enum(QUOTE_STATUSES),
  displayState: z.enum(DISPLAY_STATES),
  client: clientSchema.nullable(),
  site: z.string().nullable(),
  note: z.string().nullable(),
  validityDays: z.number().int().min(1).max(365),
  depositBp: z.number().int().min(1).max(10_000).nullable(),
  lines: z.array(savedQuoteLineSchema),
  chargesVat: z.boolean(),
  vatKnown: z.boolean(),
  byRate: z.array(z.object({ vatBp: rateBpSchema, baseCents: centsSchema, vatCents: centsSchema })),
  totalHtCents: centsSchema,
  totalVatCents: centsSchema,
  totalTtcCents: centsSchema,
  depositCents: centsSchema.nullable(),
  signedAt: instantSchema.nullable(),
  validUntil: calendarDateSchema.nullable(),
  signBlockers: z.array(z.enum(SIGN_BLOCKERS)),
  updatedAt: z.string(),
  editedAt: z.string(),
  localDraftId: z.string().nullable(),
});
export type QuoteRecord = z.infer<typeof quoteRecordSchema>;

export const quoteSettingsSchema = z.object({
  validityDays: z.number().int().min(1).max(365),
  paymentTerms: z.string(),
  depositBp: z.number().int().min(1).max(10_000).nullable(),
  freeQuote: z.boolean(),
  insurerName: z.string().nullable().optional(),
  insurancePolicy: z.string().nullable().optional(),
  insuranceArea: z.string().nullable().optional(),
});
export type QuoteSettings = z.infer<typeof quoteSettingsSchema>;

/** A record read from the frame's navigation or the cache; null when it breaks the contract. */
export function readQuoteRecord(value: unknown): QuoteRecord | null {
  const read = quoteRecordSchema.safeParse(value);
  return read.success ? read.data : null;
}
