// The company setup: the onboarding state, the company identity and its directory
// lookup, the trade pack, the accountant, the working habits with the reading of old
// invoices, and the signature with the stamp the service makes.
import { z } from 'zod';
import { tradePackSchema } from '../../values/missionWords';
import { readableEntries } from '../../values/schemas';
import { nothing, type JsonObject } from '../answers';
import type { Endpoints } from '../endpoints';
import { withQuery } from '../paths';
import { confirmedTaxesSchema } from './taxes';

export const STEPS = ['IDENTITY', 'TRADE_PACK', 'TAXES', 'ACCOUNTANT', 'MEMORY', 'SIGNATURE'] as const;
export type Step = (typeof STEPS)[number];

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

/** The usual services declared in the working habits, each offered for taking over into the catalog. */
export const offerSchema = z.object({
  label: z.string(),
  // A price that is not a whole number of cents counts as none.
  usualPriceCents: z.number().int().nullable().catch(null),
});
export type Offer = z.infer<typeof offerSchema>;

/** The working habits as stored; the client reads their offers, one unreadable offer left out alone. */
export const storedHabitsSchema = z.looseObject({ offers: readableEntries(offerSchema).catch([]) });
export type StoredHabits = z.infer<typeof storedHabitsSchema>;

// The parts the home and the catalog can do without read as none when this program cannot
// read them (a value the service adds later), instead of refusing the whole state, and with
// it the home. The steps themselves come from the service: a step this program does not know
// reads as none too, and the journey then has nothing to show.
export const onboardingSchema = z.object({
  completed: z.boolean(),
  nextStep: z.enum(STEPS).nullable().catch(null),
  identity: identitySchema.nullable().catch(null),
  tradePack: tradePackSchema.nullable().catch(null),
  taxes: confirmedTaxesSchema.nullable().catch(null),
  taxesStale: z.boolean(),
  taxesIncomplete: z.boolean(),
  hasAccountant: z.boolean().nullable(),
  memory: storedHabitsSchema.nullable().catch(null),
  memoryImport: z.boolean(),
  signature: z.object({ source: z.enum(['DRAWN', 'PHOTO']).nullable().catch(null), createdAt: z.string() }).nullable(),
});
export type OnboardingState = z.infer<typeof onboardingSchema>;

export function companyCalls(at: Endpoints) {
  return {
    onboarding: async (): Promise<OnboardingState> => at.get(onboardingSchema, '/onboarding'),
    lookup: async (siret: string): Promise<LookupResult> =>
      at.get(lookupSchema, withQuery('/company/lookup', { siret })),
    saveIdentity: async (identity: JsonObject) => at.put(nothing, '/company/identity', identity),
    saveTradePack: async (tradePack: string | null) => at.put(nothing, '/company/trade-pack', { tradePack }),
    saveAccountant: async (hasAccountant: boolean) => at.put(nothing, '/company/accountant', { hasAccountant }),
    saveMemory: async (memory: JsonObject) => at.put(nothing, '/company/memory', memory),
    deferMemory: async () => at.post(nothing, '/onboarding/memory/later'),
    proposeMemory: async (file: Blob): Promise<Proposal> =>
      at.upload(proposalSchema, 'pdf', '/company/memory/proposal', file),
    saveSignature: async (signature: JsonObject) => at.put(nothing, '/company/signature', signature),
    deferSignature: async () => at.post(nothing, '/onboarding/signature/later'),
    signatureBlob: async (): Promise<Blob | null> => at.download('/company/signature'),
    stampBlob: async (): Promise<Blob | null> => at.download('/company/stamp'),
  };
}
