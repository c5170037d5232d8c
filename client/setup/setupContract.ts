// The answers of the company setup, checked on arrival: the onboarding state, the
// directory lookup, the rate preview and the reading of an old invoice.
import { z } from 'zod';

export const STEPS = ['IDENTITY', 'TRADE_PACK', 'TAXES', 'ACCOUNTANT', 'MEMORY', 'SIGNATURE'] as const;
export type Step = (typeof STEPS)[number];

const territory = z.enum(['FR_METRO', 'REUNION', 'GUADELOUPE', 'MARTINIQUE', 'GUYANE', 'MAYOTTE']);
const microActivity = z.enum(['VENTE', 'SERVICES_BIC', 'LIBERAL_BNC', 'LIBERAL_CIPAV']);
const tradePack = z.enum(['CHANTIER', 'INTERVENTION', 'COMMANDE', 'DOSSIER']);

export const identitySchema = z.object({
  siret: z.string().nullable(),
  legalName: z.string(),
  addressLine1: z.string(),
  addressLine2: z.string().nullable(),
  postalCode: z.string(),
  city: z.string(),
  legalFormCode: z.string(),
  nafCode: z.string().nullable(),
  nafNomenclature: z.enum(['NAFRev2', 'NAF2025']).nullable(),
  source: z.enum(['SIRENE', 'MANUAL']),
});
export type CompanyIdentity = z.infer<typeof identitySchema>;

/** What the directory returned: any subset of the identity fields. */
export const foundIdentitySchema = identitySchema.omit({ source: true }).partial();
export type FoundIdentity = z.infer<typeof foundIdentitySchema>;

export const lookupSchema = z.object({
  status: z.enum(['FOUND', 'MASKED', 'CLOSED', 'NOT_FOUND', 'UNAVAILABLE']),
  identity: foundIdentitySchema.nullable(),
  suggestedActivityStart: z.string().nullable().optional(),
});
export type LookupResult = z.infer<typeof lookupSchema>;

export const taxAnswersSchema = z.object({
  territory,
  isMicro: z.boolean(),
  microActivity: microActivity.nullable(),
  cfpCategory: z.enum(['ARTISAN', 'COMMERCANT', 'LIBERAL']).nullable(),
  vlOption: z.boolean().nullable(),
  activityStart: z.string().nullable(),
  chargesVat: z.enum(['YES', 'NO', 'UNKNOWN']),
  declarationPeriod: z.enum(['MENSUELLE', 'TRIMESTRIELLE']).nullable(),
  secondMicroActivity: microActivity.nullable(),
});
export type TaxAnswers = z.infer<typeof taxAnswersSchema>;

export const rateRowSchema = z.object({
  tax: z.enum(['TVA', 'URSSAF_MICRO', 'CFP_MICRO', 'VL_MICRO']),
  activityType: z.string(),
  period: z.enum(['ALL', 'DOM_P1', 'DOM_P2', 'DOM_P3']),
  rateBp: z.number().int(),
  effectiveFrom: z.string(),
  verifiedOn: z.string(),
  label: z.string(),
  sourceUrl: z.string(),
});
export type RateRow = z.infer<typeof rateRowSchema>;

export const ratePreviewSchema = z.discriminatedUnion('status', [
  z.object({ status: z.literal('OK'), rates: z.array(rateRowSchema), isCorsica: z.boolean() }),
  z.object({
    status: z.literal('CANNOT_CONFIRM'),
    reason: z.enum(['VAT_UNKNOWN', 'NO_RATES_FOR_TERRITORY', 'ACTIVITY_START_REQUIRED']),
    isCorsica: z.boolean(),
  }),
]);
export type RatePreview = z.infer<typeof ratePreviewSchema>;

export const extractionSchema = z.object({
  kind: z.enum(['FACTURE', 'DEVIS']),
  offers: z.array(z.object({ label: z.string(), priceCents: z.number().int().nullable() })),
  clientAddress: z.enum(['VOUS', 'TU']).nullable(),
});
export type Extraction = z.infer<typeof extractionSchema>;

export const proposalSchema = z.union([
  z.object({ ok: z.literal(true), extraction: extractionSchema }),
  z.object({ ok: z.literal(false), reason: z.string() }),
]);
export type Proposal = z.infer<typeof proposalSchema>;

export const onboardingSchema = z.object({
  completed: z.boolean(),
  nextStep: z.enum(STEPS).nullable(),
  identity: identitySchema.nullable(),
  tradePack: tradePack.nullable(),
  taxes: z.object({ answers: taxAnswersSchema, rates: z.array(rateRowSchema), confirmedAt: z.string() }).nullable(),
  taxesStale: z.boolean(),
  taxesIncomplete: z.boolean(),
  hasAccountant: z.boolean().nullable(),
  memory: z.unknown().nullable(),
  memoryImport: z.boolean(),
  signature: z.object({ source: z.enum(['DRAWN', 'PHOTO']), createdAt: z.string() }).nullable(),
});
export type OnboardingState = z.infer<typeof onboardingSchema>;
