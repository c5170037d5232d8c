// The tax profile: the owner's answers, the rates the service proposes for them, and
// their confirmation.
import { z } from 'zod';
import { nothing } from '../answers';
import type { Endpoints } from '../endpoints';

export const TERRITORIES = ['FR_METRO', 'REUNION', 'GUADELOUPE', 'MARTINIQUE', 'GUYANE', 'MAYOTTE'] as const;
export const MICRO_ACTIVITIES = ['VENTE', 'SERVICES_BIC', 'LIBERAL_BNC', 'LIBERAL_CIPAV'] as const;

const territory = z.enum(TERRITORIES);
const microActivity = z.enum(MICRO_ACTIVITIES);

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

/** The confirmed tax profile as the onboarding state holds it. */
export const confirmedTaxesSchema = z.object({
  answers: taxAnswersSchema,
  rates: z.array(rateRowSchema),
  confirmedAt: z.string(),
});
export type ConfirmedTaxes = z.infer<typeof confirmedTaxesSchema>;

export function taxCalls(at: Endpoints) {
  return {
    previewTaxes: async (answers: TaxAnswers): Promise<RatePreview> =>
      at.post(ratePreviewSchema, '/company/tax-settings/preview', answers),
    confirmTaxes: async (answers: TaxAnswers, rates: readonly RateRow[]) =>
      at.post(nothing, '/company/tax-settings', { answers, rates }),
    deferTaxes: async () => at.post(nothing, '/onboarding/taxes/later'),
  };
}
