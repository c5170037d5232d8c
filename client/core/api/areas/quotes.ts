// Quotes: the list, the record with its lifecycle, the saving of device drafts,
// signing, the client's answer, the PDF and the e-mail to the client.
import { z } from 'zod';
import { calendarDateSchema, centsSchema, instantSchema, rateBpSchema, readableEntries } from '../../values/schemas';
import { unitSchema } from '../../values/units';
import { uuidSchema } from '../../values/identifiers';
import { nothing, readable, type JsonObject } from '../answers';
import type { Endpoints } from '../endpoints';
import { path } from '../paths';
import { emailDraftFields, preparedSendSchema, type PreparedSend } from './actions';
import { vatCategorySchema } from './catalog';
import { clientSchema } from './clients';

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
// A quote listed in a form this program does not know yet is left out alone.
export const quoteListSchema = readableEntries(listedQuoteSchema);

const savedQuoteLineSchema = z.object({
  catalogItemId: z.string().nullable(),
  label: z.string(),
  unit: unitSchema,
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

export const DEPOSIT_STATES = [
  'BROUILLON',
  'A_PAYER',
  'EN_RETARD',
  'PAYEE',
  'ANNULEE_PAR_AVOIR',
  'A_REMBOURSER',
] as const;

/** The record with what its lifecycle adds: its invoice, deposits and last e-mail. */
export const signedQuoteSchema = quoteRecordSchema.extend({
  hasPdf: z.boolean().optional(),
  replacedByQuoteId: z.string().nullable().optional(),
  invoice: z.object({ id: z.string(), number: z.string().nullable() }).nullable().optional(),
  deposits: z
    .array(
      z.object({
        id: z.string(),
        number: z.string().nullable(),
        totalTtcCents: centsSchema.nullable(),
        state: z.enum(DEPOSIT_STATES),
      }),
    )
    .optional(),
  lastEmail: z.object({ to: z.string(), at: z.string() }).nullable().optional(),
});
export type SignedQuote = z.infer<typeof signedQuoteSchema>;
export type Deposit = NonNullable<SignedQuote['deposits']>[number];

export const acceptanceSchema = z.object({
  alreadyAccepted: z.boolean(),
  reserved: z.array(z.object({ label: z.string(), unit: unitSchema, qtyMilli: z.number().int() })),
  toOrder: z.array(z.object({ label: z.string(), unit: unitSchema, missingMilli: z.number().int() })),
  folderId: z.string().nullable(),
});
export type Acceptance = z.infer<typeof acceptanceSchema>;

export const quoteEmailDraftSchema = z.object({
  quoteNumber: z.string(),
  ...emailDraftFields,
  totalTtcCents: centsSchema,
  attachmentName: z.string(),
});
export type QuoteEmailDraft = z.infer<typeof quoteEmailDraftSchema>;

/** One quote draft as saved: created when it has no `quoteId` yet, else updated. */
export type QuoteSync = {
  quoteId: string | null;
  localDraftId: string;
  input: object;
  editedAt: string;
  baseEditedAt: string | null;
};

// The outbox keeps what it needs of a saved draft: the service's identifier and version.
const syncedQuoteSchema = z.looseObject({ id: z.string(), editedAt: z.string() });
export type SyncedQuote = z.infer<typeof syncedQuoteSchema>;

const quotesAnswerSchema = z.looseObject({ quotes: quoteListSchema });

const TIMEOUT = { syncQuote: 30_000 } as const;

export function quoteCalls(at: Endpoints) {
  return {
    async quotes(): Promise<ListedQuote[]> {
      return (await at.get(quotesAnswerSchema, '/quotes')).quotes;
    },
    quote: async (quoteId: string): Promise<SignedQuote> => at.get(signedQuoteSchema, path`/quotes/${quoteId}`),

    /** Saves a device draft: creates the quote the first time, then updates it. */
    async syncQuote(draft: QuoteSync, signal?: AbortSignal): Promise<SyncedQuote> {
      const sync = { editedAt: draft.editedAt, baseEditedAt: draft.baseEditedAt };
      const options = { timeoutMs: TIMEOUT.syncQuote, signal };
      return draft.quoteId === null
        ? at.post(syncedQuoteSchema, '/quotes', { ...draft.input, ...sync, localDraftId: draft.localDraftId }, options)
        : at.put(syncedQuoteSchema, path`/quotes/${draft.quoteId}`, { ...draft.input, ...sync }, options);
    },

    discardQuote: async (quoteId: string) => at.post(nothing, path`/quotes/${quoteId}/discard`),
    signAndStamp: async (quoteId: string, body: JsonObject): Promise<QuoteRecord> =>
      at.post(quoteRecordSchema, path`/quotes/${quoteId}/sign`, body),
    // Recorded once the service answers: an answer this program cannot read must not say otherwise.
    acceptQuote: async (quoteId: string): Promise<Acceptance | null> =>
      at.post(readable(acceptanceSchema), path`/quotes/${quoteId}/accept`),
    refuseQuote: async (quoteId: string): Promise<SignedQuote> =>
      at.post(signedQuoteSchema, path`/quotes/${quoteId}/refuse`),
    cancelQuote: async (quoteId: string): Promise<SignedQuote> =>
      at.post(signedQuoteSchema, path`/quotes/${quoteId}/cancel`),
    /** The editable copy that replaces a signed quote. */
    correctQuote: async (quoteId: string): Promise<QuoteRecord> =>
      at.post(quoteRecordSchema, path`/quotes/${quoteId}/correct`),
    quotePdf: async (quoteId: string): Promise<Blob | null> => at.download(path`/quotes/${quoteId}/pdf`),
    quoteEmailDraft: async (quoteId: string): Promise<QuoteEmailDraft> =>
      at.get(quoteEmailDraftSchema, path`/quotes/${quoteId}/email-draft`),
    prepareQuoteEmail: async (quoteId: string, body: JsonObject): Promise<PreparedSend> =>
      at.post(preparedSendSchema, path`/quotes/${quoteId}/email`, body),
  };
}
