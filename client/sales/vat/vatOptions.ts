import { z } from 'zod';
import { rateBpSchema } from '../../core';

// VAT categories and the rate options the service offers for the organisation's
// territory. The interface holds no rate of its own: every rate comes from here
// (or from the `vatBp` of a saved line).

export const VAT_CATEGORIES = ['NORMAL', 'INTERMEDIAIRE', 'REDUIT', 'PARTICULIER', 'DOM_1_75', 'DOM_1_05'] as const;
export const vatCategorySchema = z.enum(VAT_CATEGORIES);
export type VatCategory = z.infer<typeof vatCategorySchema>;

export const vatOptionSchema = z.object({ category: vatCategorySchema, rateBp: rateBpSchema, label: z.string() });
export type VatOption = z.infer<typeof vatOptionSchema>;

export const vatOptionsSchema = z.object({
  confirmed: z.boolean(),
  chargesVat: z.boolean(),
  options: z.array(vatOptionSchema),
});
export type VatOptions = z.infer<typeof vatOptionsSchema>;

/** Where the rate options stand in an editor: still coming, arrived, or out of reach. */
export type VatState = { status: 'loading' } | { status: 'ready'; vat: VatOptions } | { status: 'failed' };

export function optionOf(vat: VatState, category: VatCategory): VatOption | undefined {
  return vat.status === 'ready' ? vat.vat.options.find((o) => o.category === category) : undefined;
}

/** The category a new line or item starts with: NORMAL when offered, else the first offered. */
export function defaultCategory(vat: VatState): VatCategory {
  if (vat.status !== 'ready' || optionOf(vat, 'NORMAL')) return 'NORMAL';
  return vat.vat.options[0]?.category ?? 'NORMAL';
}
